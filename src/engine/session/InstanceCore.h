// The workings of a LOCAL instance behind LocalInstance: the creation and seeding of a new file,
// the sequence cache with its companion file, and the shared state of the dynamic views.
// Sessions hold the instance through this class; the rest of the program sees LocalInstance.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <mutex>

struct sqlite3;

namespace engine {

class SessionRegistry;

class InstanceCore
{
public:
    explicit InstanceCore(const QString &path);
    ~InstanceCore();
    InstanceCore(const InstanceCore &) = delete;
    InstanceCore &operator=(const InstanceCore &) = delete;

    QString path() const { return m_path; }

    // Opens the file, creating its catalog and running the seed scripts when it is new, then
    // the sequence file and the shared state of the dynamic views.
    void open();

    // NEXTVAL of a sequence (key "OWNER.NAME") read from the catalog through db.
    double nextValue(sqlite3 *db, const QString &key);
    void dropSequenceCache(const QString &key);
    QVariant lastNumber(const QString &key); // the next number a fresh cache would start at
    static QStringList splitSeedScript(const QString &script);

    // The shared state behind the dynamic views; null when the companion file cannot be opened.
    SessionRegistry *registry() const { return m_registry.get(); }

private:
    void create();
    void openSequences();
    void seed();

    QString m_path;
    std::mutex m_seqLock;
    sqlite3 *m_seqDb = nullptr;
    struct Cached
    {
        double next = 0, last = 0; // next value to hand out, last value of the cached block
        bool valid = false;
    };
    QHash<QString, Cached> m_seqCache;
    std::unique_ptr<SessionRegistry> m_registry;
};

} // namespace engine
