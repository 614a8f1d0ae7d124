// The values of the PL/SQL interpreter. A scalar is a QVariant as the engine's binds and cursors
// carry it (qint64 or double numbers, QString texts, QDateTime dates, bool, QByteArray raws;
// invalid for NULL); records, collections and cursors are composites held by pointer and
// copied whole where PL/SQL assigns them by value.
#pragma once

#include "engine/LocalEngine.h"
#include "engine/plsql/PlsqlAst.h"

#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine::plsql {

struct Composite;

struct Value
{
    QVariant v;
    std::shared_ptr<Composite> c;

    bool isNull() const { return !c && (!v.isValid() || v.isNull()); }
};

// An open cursor: its rows, read at OPEN (the cursor sees the data as it was then), and where
// FETCH stands. A large result waits in a spool: rows holds a batch of it, and refill replaces
// it with the next (false when none are left).
struct CursorState
{
    bool open = false;
    QList<ResultColumn> columns;
    std::vector<std::vector<QVariant>> rows;
    std::function<bool(std::vector<std::vector<QVariant>> *)> refill;
    size_t next = 0;
    qint64 rowcount = 0;
    int found = -1; // -1 before the first fetch, else 0/1
};

struct Composite
{
    enum Kind { Record, Collection, Cursor };
    Kind kind = Record;
    TypePtr type;
    // Record
    QStringList names;
    std::vector<Value> fields;
    // Collection: integer keys, or text keys for INDEX BY VARCHAR2
    bool atomicNull = false;
    std::map<qint64, Value> items;
    std::map<QString, Value> textItems;
    // Cursor: its declaration (explicit cursors) and state; a REF CURSOR shares its state
    const Decl *decl = nullptr;
    std::shared_ptr<CursorState> cursor;

    std::shared_ptr<Composite> clone() const;
};

} // namespace engine::plsql
