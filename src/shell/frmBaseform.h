// The base of every pane the schema browser shows (the list of a kind, the detail pane of a
// table, a sequence, a user ...) and the pane list the browser keeps them in. The browser knows
// panes only through this class: it docks one into its object panel, sets the kind it serves and
// the popup of its nodes, and asks it to load an object by name and schema.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class OraSession;
class QMenu;

// The captions of the object kinds 0 to 21, "Tables" to "Constraints"; empty for any other code.
QString ObjectKindCaption(int kind);

class TBaseform : public QWidget
{
    Q_OBJECT
public:
    explicit TBaseform(QWidget *parent = nullptr);
    ~TBaseform() override;

    quint8 ObjectKind = 0; // the kind this pane serves
    QMenu *KindPopup = nullptr; // the popup of this pane's nodes; not owned, may be none

    // The caption of ObjectKind ("Tables", "Views", ...).
    QString ObjectKindName() const { return ObjectKindCaption(ObjectKind); }

    // The session the pane reads with: the browser's own, shared by its panes.
    void SetSession(std::shared_ptr<OraSession> session) { m_session = std::move(session); }
    OraSession *Session() const { return m_session.get(); }

    // Loads and shows the named object of the schema. Nothing here; every pane overrides it.
    virtual void LoadObject(const QString &objectName, const QString &schemaName);

private:
    std::shared_ptr<OraSession> m_session;
};

// The pane list: Add creates a pane of the class without an owner and appends it; destroying
// the list closes and frees every pane in it, first to last. A pane that was freed elsewhere
// meanwhile (its docking parent went first) is simply skipped.
class TDBObjects
{
public:
    TDBObjects() = default;
    ~TDBObjects();
    TDBObjects(const TDBObjects &) = delete;
    TDBObjects &operator=(const TDBObjects &) = delete;

    template<typename TPane>
    TPane *Add()
    {
        auto *pane = new TPane;
        m_items.append(QPointer<TBaseform>(pane));
        return pane;
    }
    TBaseform *Items(int index) const; // nullptr outside the list or for a pane freed elsewhere
    int Count() const { return int(m_items.size()); }
    void Clear(); // closes and frees every pane, as destroying the list does

private:
    QList<QPointer<TBaseform>> m_items;
};
