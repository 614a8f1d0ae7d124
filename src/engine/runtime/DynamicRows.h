// What the producers of the dynamic views share (private to runtime/): the conversion of values
// into row cells, the fixed addresses and numbers of the instance's structures, and the list the
// views are appended to, in the order the catalog creates them.
#pragma once

#include "engine/runtime/LocalDynamicViews.h"
#include "engine/runtime/LocalSessions.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace engine::dynamic {

constexpr qint64 kMB = 1024 * 1024;
constexpr qint64 kBlockSize = 8192;
constexpr qint64 kGranule = 16 * kMB;

inline QVariant raw(qint64 v)
{
    QByteArray b(8, '\0');
    for (int i = 7; i >= 0; --i) {
        b[i] = char(v & 0xff);
        v >>= 8;
    }
    return b;
}

inline QVariant text(const QString &s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

inline QVariant text(const char *s)
{
    return text(QString::fromLatin1(s));
}

inline QVariant num(qint64 v)
{
    return v;
}

inline qint64 nowMs(const Snapshot &snap)
{
    return snap.now.toMSecsSinceEpoch();
}

// Addresses of the fixed structures a client passes back: the same for the same session,
// process or transaction in every process.
inline qint64 sessionAddr(qint64 sid)
{
    return 0x00000000A1000000LL + sid * 0x1000;
}

inline qint64 processAddr(qint64 pid)
{
    return 0x00000000A4000000LL + pid * 0x400;
}

inline qint64 transactionAddr(qint64 sid)
{
    return 0x00000000A7000000LL + sid * 0x200;
}

inline qint64 stableHash(const QString &s)
{
    if (s.isEmpty())
        return 0;
    qint64 h = 0;
    SessionRegistry::sqlIdOf(s, &h);
    return h;
}

// The Oracle process number of a session's dedicated server, after the background processes.
inline qint64 serverPid(qint64 sid)
{
    return sid + 20;
}

// The instance's background processes: name, description, SID, Oracle PID.
struct Background
{
    const char *name;
    const char *description;
    qint64 sid, pid;
};
inline constexpr Background kBackground[] = {
    {"PMON", "process cleanup", 2, 2},
    {"VKTM", "Virtual Keeper of TiMe process", 3, 3},
    {"DBW0", "db writer process 0", 10, 10},
    {"LGWR", "Redo etc.", 11, 11},
    {"CKPT", "checkpoint", 12, 12},
    {"SMON", "System Monitor Process", 13, 13},
    {"RECO", "distributed recovery", 14, 14},
    {"MMON", "Manageability Monitor Process", 15, 15},
};

inline qint64 systemStat(const Snapshot &snap, Stat s)
{
    return snap.system[size_t(s)];
}

// The shared pool's parts: the SQL area is what the statements of V$SQL hold, free memory the
// rest.
inline qint64 sharableMem(const SnapSql &q)
{
    return 8192 + qint64(q.text.size()) * 24 + qint64(q.objects.size()) * 2048;
}

// The undo segment and slot of a session's transaction.
inline qint64 undoSegment(const SnapSession &s)
{
    return 1 + s.sid % 10;
}

using RowsProducer = std::function<void(const DynamicContext &, DynamicRows &)>;

// Appends a view: add("SESSION", "SADDR RAW(8), ...", sessionRows, true).
struct ViewList
{
    std::vector<DynamicView> &views;
    void operator()(const char *name, const char *columns, RowsProducer rows, bool global = false) const
    {
        views.push_back({QString::fromLatin1(name), QString::fromLatin1(columns), std::move(rows), global});
    }
};

// The views of fixed and derived figures (InstanceFigures.cpp): parameters, instance, memory,
// latches, undo, segments, files, redo and control files, after the live ones.
void addInstanceFigureViews(const ViewList &add);

} // namespace engine::dynamic
