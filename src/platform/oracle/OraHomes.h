// Oracle homes and known servers, as the login offers them: the homes installed on this machine
// (ORACLE_HOME and /etc/oratab) with the default one, the TNS aliases a home's tnsnames.ora
// defines, and the host:port:SID entries remembered from direct connections. Everything read
// from the system comes through OraEnvironment, so tests point it at a temporary folder; the
// functions without one read the real environment.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct OraHome
{
    QString name; // the last folder of the path, lengthened by parent folders when two homes share it
    QString path;
};

struct OraEnvironment
{
    QString oratabPath; // /etc/oratab
    QString oracleHome; // $ORACLE_HOME; empty when unset
    QString tnsAdmin; // $TNS_ADMIN; empty when unset
    QString homeDir; // the user's home folder, for ~/.tnsnames.ora
    QString serversIniPath; // the remembered direct servers: ~/.config/velmora/servers.ini

    // An empty field reads nothing and writes nothing, so a default-built environment never
    // touches the machine's own files.
    static OraEnvironment fromSystem();
};

// The installed homes: ORACLE_HOME's first, then oratab's in file order, one per distinct path.
QList<OraHome> OracleHomes(const OraEnvironment &env);
QList<OraHome> OracleHomes();
// ORACLE_HOME's home when set, else the first oratab home, else empty.
QString DefaultHomeName(const OraEnvironment &env);
QString DefaultHomeName();

// "LOCAL" first; then the TNS aliases of the home (sorted without regard to case, upper-cased,
// each once) or, when direct, the remembered direct servers, most recent first. A home name
// that names no installed home stands for the default home.
QStringList KnownServers(const OraEnvironment &env, const QString &homeName, bool direct);
QStringList KnownServers(const QString &homeName, bool direct);

// The tnsnames.ora the home's aliases come from: $TNS_ADMIN's when TNS_ADMIN is set, else the
// home's network/admin one, else ~/.tnsnames.ora. Empty when that file does not exist.
QString TnsNamesPath(const OraEnvironment &env, const QString &homeName);

// The aliases a tnsnames.ora text defines, in file order and as written. IFILE entries are
// read in place; a relative IFILE path is taken from the folder of fileName (the file the text
// came from, or the current folder when empty). Each file is read at most once, so include
// loops end. Malformed text gives the aliases that could be read.
QStringList ParseTnsAliases(const QString &tnsnamesText, const QString &fileName = QString());
QStringList ReadTnsAliases(const QString &tnsnamesPath); // empty when the file cannot be read

constexpr int MaxDirectServers = 20;

// Puts a host:port:SID text at the top of the remembered direct servers; an equal entry (without
// regard to case) gives way to it and the oldest beyond MaxDirectServers are dropped.
void RememberDirectServer(const OraEnvironment &env, const QString &hostPortSid);
void RememberDirectServer(const QString &hostPortSid);
QStringList DirectServers(const OraEnvironment &env); // most recent first
QStringList DirectServers();
