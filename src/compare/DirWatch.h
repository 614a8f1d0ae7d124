// TDirectoryWatch: tells the folder view when something changes in a folder. The waiting is done
// by a TWatchThread of the lowest priority that sleeps on the kernel's change notifications
// (inotify) and on a wake-up of its own; a burst of changes gives one OnChange, raised in the
// user-interface thread. The thread only waits and posts; all work happens on the UI thread.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>

enum TNotifyFilter : unsigned {
    nfFilename = 0x1,
    nfDirname = 0x2,
    nfAttrib = 0x4,
    nfSize = 0x8,
    nfLastWrite = 0x10,
    nfSecurity = 0x100,
};
using TNotifyFilters = unsigned;

class TDirWatchError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    QString Message() const { return QString::fromUtf8(what()); }
};

class TWatchThread : public QThread
{
    Q_OBJECT

public:
    TWatchThread(QObject *target, const QString &directory, TNotifyFilters filters, bool subTree);
    ~TWatchThread() override;

    // Hands a new folder to the thread and wakes it (only when the folder differs).
    void SetDirectory(const QString &directory);
    // Asks the thread to end and waits until it has.
    void Stop();
    bool Finished() const { return m_finished.load(); }

protected:
    void run() override;

private:
    int OpenNotification(const QString &directory) const;
    bool WaitForWake(int timeoutMs);
    void DrainWake();
    QString Directory() const;

    QObject *m_target;
    mutable std::mutex m_lock; // guards m_directory only
    QString m_directory;
    TNotifyFilters m_filters;
    bool m_subTree;
    int m_wakeFd = -1;
    int m_initialFd = -1; // the first notification, opened before the thread starts
    std::atomic<bool> m_terminated {false};
    std::atomic<bool> m_finished {false};
};

class TDirectoryWatch : public QObject
{
    Q_OBJECT

public:
    explicit TDirectoryWatch(QObject *parent = nullptr);
    ~TDirectoryWatch() override;

    // Always kept with a trailing separator; empty stops the watch. A folder that does not exist
    // throws TDirWatchError "Invalid Directory: " + folder and leaves everything as it was.
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString &directory);
    TNotifyFilters NotifyFilters() const { return m_filters; }
    void SetNotifyFilters(TNotifyFilters filters);
    bool WatchSubDirs() const { return m_subDirs; }
    void SetWatchSubDirs(bool value);
    bool Active() const { return m_thread != nullptr; }
    void SetActive(bool value); // throws TDirWatchError like SetDirectory

Q_SIGNALS:
    void OnChange();

private:
    friend class TWatchThread;
    void Start();
    void Stop();
    void Restart();
    void Notified(quint64 generation);

    QString m_directory;
    TNotifyFilters m_filters = nfFilename | nfDirname | nfLastWrite;
    bool m_subDirs = false;
    std::unique_ptr<TWatchThread> m_thread;
    std::atomic<quint64> m_generation {0}; // changes posted by a stopped thread are dropped
};
