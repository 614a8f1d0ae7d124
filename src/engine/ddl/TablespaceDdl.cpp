// Tablespaces and their data and temp files (see StorageDdl.h): CREATE [BIGFILE] [TEMPORARY |
// UNDO] TABLESPACE, ALTER TABLESPACE, DROP TABLESPACE and ALTER DATABASE DATAFILE / TEMPFILE,
// recorded in vm$tablespaces and vm$datafiles. Files are not created on disk: their sizes,
// extension and status are what the dictionary shows.
#include "engine/ddl/StorageDdlInternal.h"

#include "engine/functions/SqlFunctions.h"

#include <QList>
#include <QPair>

#include <algorithm>
#include <iterator>

namespace engine {
namespace storageddl {

namespace {

// Sizes in vm$datafiles are held in bytes, except increment_by, which counts blocks of this size.
// It is also the one BLOCKSIZE that CREATE TABLESPACE accepts, and a file needs at least two such
// blocks, 16384 bytes.
constexpr qint64 kBlockSize = 8192;
constexpr qint64 kManagedFileSize = 100LL * 1024 * 1024;
// MAXBYTES of an AUTOEXTEND ... MAXSIZE UNLIMITED file: 4194302 blocks, or 2^32 - 2 for a bigfile.
constexpr qint64 kUnlimitedBlocks = 4194302;
constexpr qint64 kUnlimitedBigBlocks = 4294967293LL;
// Ends in a slash, so addFile() can append "datafile" or "tempfile" directly.
const char *const kOraData = "/u01/app/oracle/oradata/LOCAL/";

} // namespace

// ---------------------------------------------------------------- parser

bool StorageParser::tablespace(StorageStatement &s)
{
    // CREATE is handed over before TABLESPACE is looked for, because BIGFILE, TEMPORARY or UNDO
    // may stand in front of that word.
    if (s.verb == StorageStatement::Create)
        return createTablespace(s);
    // A false result means the statement is not about tablespaces or their files. Both this test
    // and alterDatabase() leave the words unread in that case.
    if (!acceptWord("TABLESPACE"))
        return s.verb == StorageStatement::Alter && alterDatabase(s);
    s.object = StorageStatement::Tablespace;
    s.name = objectName(2216, "tablespace name expected", 30);
    if (s.verb == StorageStatement::Alter)
        alterTablespace(s);
    else
        dropTablespace(s);
    return true;
}

// Fills only the fields that are written out. A missing NEXT or MAXSIZE stays unset, which
// execution takes as one block and as unlimited; MAXSIZE UNLIMITED is kept as -1, with the same
// effect as leaving it out.
void StorageParser::autoextend(FileSpec &f)
{
    // AUTOEXTEND has been read.
    if (acceptWord("OFF")) {
        f.autoextend = false;
        return;
    }
    expect("ON");
    f.autoextend = true;
    if (acceptWord("NEXT"))
        f.next = size();
    if (acceptWord("MAXSIZE"))
        f.maxSize = acceptWord("UNLIMITED") ? -1 : size();
}

// withSize is false where the statement names a file that already exists, in DROP and RENAME. SIZE
// and REUSE are then left unread, and the caller's next expect() or end() meets them.
FileSpec StorageParser::fileSpec(bool withSize)
{
    FileSpec f;
    f.name = stringLiteral();
    // Blank names are refused here, so an empty name reaching addFile() can only come from a
    // default FileSpec, which asks for a managed file.
    if (f.name.trimmed().isEmpty())
        fail(2236, QStringLiteral("invalid file name"));
    if (withSize && acceptWord("SIZE"))
        f.size = size();
    if (withSize && acceptWord("REUSE"))
        f.reuse = true;
    if (acceptWord("AUTOEXTEND"))
        autoextend(f);
    return f;
}

void StorageParser::fileList(StorageStatement &s)
{
    // At least one file is required, and a comma must be followed by another one.
    do
        s.files.push_back(fileSpec(true));
    while (acceptOp(","));
}

// DEFAULT [COMPRESS | NOCOMPRESS] [STORAGE (...)], DEFAULT read; CREATE TABLESPACE also takes
// COMPRESS FOR and the words of its kinds of compression.
void StorageParser::defaultClause(StorageStatement &s, bool compressFor)
{
    if (acceptWord("COMPRESS")) {
        s.compression = QStringLiteral("ENABLED");
        static const char *const kinds[]
            = {"OLTP", "ALL", "DIRECT_LOAD", "OPERATIONS", "QUERY", "ARCHIVE", "LOW", "HIGH", "BASIC"};
        // FOR is tried only for CREATE TABLESPACE. ALTER TABLESPACE takes the other branch, where
        // just BASIC may follow.
        if (compressFor && acceptWord("FOR")) {
            // The words of the kind are skipped and not recorded. COMPRESS FOR QUERY HIGH, for
            // example, reads QUERY and HIGH in two turns and leaves the compression as plain
            // ENABLED.
            while (std::any_of(std::begin(kinds), std::end(kinds), [&](const char *w) { return word(w); }))
                next();
        } else {
            acceptWord("BASIC");
        }
    } else if (acceptWord("NOCOMPRESS")) {
        s.compression = QStringLiteral("DISABLED");
    }
    // STORAGE may follow the compression or stand alone, but DEFAULT with neither of them is an
    // error.
    if (acceptWord("STORAGE"))
        s.storage = storageClause();
    else if (s.compression.isEmpty())
        bad();
}

// Decides by looking ahead and consumes nothing until TABLESPACE is found, so that a false result
// leaves other CREATE statements intact for another parser. The options that follow depend on the
// contents: permanent, temporary and undo tablespaces each allow a different set and have their
// own error for a bad one.
bool StorageParser::createTablespace(StorageStatement &s)
{
    // k counts the modifiers seen so far. For BIGFILE UNDO TABLESPACE it is 1 after BIGFILE and 2
    // after UNDO; TABLESPACE is then found at offset 2 and skip(3) passes all three words.
    int k = 0;
    // SMALLFILE is only stepped over: it leaves bigfile false, just as when neither word is given.
    const bool big = word("BIGFILE"), small = word("SMALLFILE");
    if (big || small)
        ++k;
    QString contents = QStringLiteral("PERMANENT");
    if (word("TEMPORARY", k)) {
        contents = QStringLiteral("TEMPORARY");
        ++k;
    } else if (word("UNDO", k)) {
        contents = QStringLiteral("UNDO");
        ++k;
    }
    if (!word("TABLESPACE", k))
        return false;
    skip(k + 1);
    s.object = StorageStatement::Tablespace;
    s.bigfile = big;
    s.contents = contents;
    s.name = objectName(2216, "tablespace name expected", 30);
    // The error for a bad option is chosen before the first option is read, since the loop below
    // reports through bad().
    const bool temp = contents == QLatin1String("TEMPORARY"), undo = contents == QLatin1String("UNDO");
    if (temp)
        setBad(25139, "invalid option for CREATE TEMPORARY TABLESPACE");
    else if (undo)
        setBad(30024, "Invalid specification for CREATE UNDO TABLESPACE");
    else
        setBad(2180, "invalid option for CREATE TABLESPACE");
    // The file clause is optional and must directly follow the name. The wrong kind, such as
    // DATAFILE for a temporary tablespace, is not consumed here and ends in bad() in the loop
    // below.
    if (temp ? acceptWord("TEMPFILE") : acceptWord("DATAFILE")) {
        s.tempFiles = temp;
        fileList(s);
    }
    // Options may come in any order, and a repeated one overwrites the earlier value. Each turn
    // must consume a word or raise an error, otherwise the loop would not end.
    while (!atStatementEnd()) {
        if (!temp && !undo && acceptWord("BLOCKSIZE")) {
            s.blockSize = size();
        } else if (!temp && !undo && (word("LOGGING") || word("NOLOGGING"))) {
            // word() only looks at the token, so next() still returns the keyword itself as the
            // value to store.
            s.logging = next().str();
        } else if (!temp && !undo && acceptWord("FORCE")) {
            expect("LOGGING");
            s.forceLogging = true;
        } else if (!temp && !undo && acceptWord("DEFAULT")) {
            defaultClause(s, true);
        } else if (!temp && !undo && (word("ONLINE") || word("OFFLINE"))) {
            s.status = next().str();
        } else if (!temp && !undo && acceptWord("PERMANENT")) {
        } else if (!temp && !undo && acceptWord("MINIMUM")) {
            // The size is checked for syntax and then dropped; min_extlen is later derived from
            // the extent allocation instead.
            expect("EXTENT");
            size();
        } else if (acceptWord("EXTENT")) {
            expect("MANAGEMENT");
            if (acceptWord("DICTIONARY")) {
                // Only a permanent tablespace may spell out DICTIONARY here. It is recorded rather
                // than refused, because createTablespace() in the runner picks between two errors
                // for it.
                if (temp || undo)
                    bad();
                s.extentManagement = QStringLiteral("DICTIONARY");
                // DICTIONARY takes no allocation words, so the AUTOALLOCATE and UNIFORM part is
                // passed over.
                continue;
            }
            expect("LOCAL");
            s.extentManagement = QStringLiteral("LOCAL");
            // A temporary tablespace may not say AUTOALLOCATE and an undo tablespace may not say
            // UNIFORM. The refused word stays unread, and the next turn of the loop raises the
            // error for it.
            if (!temp && acceptWord("AUTOALLOCATE")) {
                s.allocationType = QStringLiteral("SYSTEM");
            } else if (!undo && acceptWord("UNIFORM")) {
                s.allocationType = QStringLiteral("UNIFORM");
                // Without SIZE the uniform size stays unset and execution uses 1 MB.
                if (acceptWord("SIZE"))
                    s.uniformSize = size();
            }
        } else if (!temp && !undo && acceptWord("SEGMENT")) {
            expect("SPACE");
            expect("MANAGEMENT");
            if (!word("AUTO") && !word("MANUAL"))
                bad();
            s.segmentSpace = next().str();
        } else if (undo && acceptWord("RETENTION")) {
            if (!word("GUARANTEE") && !word("NOGUARANTEE"))
                bad();
            s.retention = next().str();
        } else if (temp && acceptWord("TABLESPACE")) {
            expect("GROUP");
            // The group may be an identifier or a string literal. It is read past and not kept in
            // the statement.
            if (isName(peek()) || peek().type == Token::String)
                next();
        } else {
            bad();
        }
    }
    return true;
}

// The rest of the statement, the name read by tablespace().
void StorageParser::alterTablespace(StorageStatement &s)
{
    // Takes exactly one option, as end() follows the chain. An option sets either an action or a
    // plain field such as status or logging; the runner tests the actions first and then the
    // fields, so a new option needs a branch in both places.
    setBad(2142, "missing or invalid ALTER TABLESPACE option");
    if (acceptWord("ADD")) {
        if (acceptWord("TEMPFILE"))
            s.tempFiles = true;
        else
            expect("DATAFILE");
        s.action = QStringLiteral("ADD FILE");
        fileList(s);
    } else if (acceptWord("DROP")) {
        if (acceptWord("TEMPFILE"))
            s.tempFiles = true;
        else
            expect("DATAFILE");
        s.action = QStringLiteral("DROP FILE");
        // Only one file can be dropped per statement: a comma after it is caught by end().
        s.files.push_back(fileSpec(false));
    } else if (acceptWord("ONLINE")) {
        s.status = QStringLiteral("ONLINE");
    } else if (acceptWord("OFFLINE")) {
        s.status = QStringLiteral("OFFLINE");
        // NORMAL, TEMPORARY and IMMEDIATE are optional and make no difference to the result. The
        // short circuit lets at most one of them be read.
        if (!acceptWord("NORMAL") && !acceptWord("TEMPORARY"))
            acceptWord("IMMEDIATE");
    } else if (acceptWord("READ")) {
        if (acceptWord("ONLY"))
            s.status = QStringLiteral("READ ONLY");
        else {
            expect("WRITE");
            s.status = QStringLiteral("READ WRITE");
        }
    } else if (word("LOGGING") || word("NOLOGGING")) {
        s.logging = next().str();
    } else if (acceptWord("FORCE")) {
        expect("LOGGING");
        s.forceLogging = true;
    } else if (acceptWord("NO")) {
        expect("FORCE");
        expect("LOGGING");
        // An explicit false differs from unset: the runner tests whether forceLogging holds a
        // value at all, and without one NO FORCE LOGGING would match no branch there.
        s.forceLogging = false;
    } else if (acceptWord("RENAME")) {
        if (acceptWord("DATAFILE")) {
            // RENAME DATAFILE 'old' TO 'new'
            s.action = QStringLiteral("RENAME FILE");
            // The old name goes into files and the new one into path, which is where the runner's
            // RENAME FILE branch looks for them.
            s.files.push_back(fileSpec(false));
            expect("TO");
            s.path = stringLiteral();
        } else {
            expect("TO");
            s.action = QStringLiteral("RENAME");
            s.newName = objectName(2216, "tablespace name expected", 30);
        }
    } else if (acceptWord("BEGIN") || word("END")) {
        // acceptWord() has consumed BEGIN, whereas word() has only looked at END. The token last
        // read therefore tells the two apart, and END still has to be skipped.
        const bool begin = previous().isWord("BEGIN");
        if (!begin)
            skip();
        expect("BACKUP");
        s.action = begin ? QStringLiteral("BEGIN BACKUP") : QStringLiteral("END BACKUP");
    } else if (acceptWord("COALESCE")) {
        s.action = QStringLiteral("COALESCE");
    } else if (acceptWord("RETENTION")) {
        if (!word("GUARANTEE") && !word("NOGUARANTEE"))
            bad();
        s.retention = next().str();
    } else if (acceptWord("DEFAULT")) {
        defaultClause(s, false);
    } else if (acceptWord("MINIMUM")) {
        expect("EXTENT");
        // The size is not kept. The action is set so that the runner can recognise the option,
        // refuse it for temporary tablespaces and otherwise change nothing.
        size();
        s.action = QStringLiteral("MINIMUM EXTENT");
    } else {
        bad();
    }
    end();
}

bool StorageParser::alterDatabase(StorageStatement &s)
{
    // Both words are tested before either is consumed, so other ALTER DATABASE statements can
    // still be parsed elsewhere after a false result.
    if (!word("DATABASE") || !(word("DATAFILE", 1) || word("TEMPFILE", 1)))
        return false;
    skip();
    s.object = StorageStatement::DataFile;
    s.tempFiles = next().isWord("TEMPFILE");
    setBad(2231, "missing or invalid option to ALTER DATABASE");
    do {
        FileSpec f;
        // A file may be given by number or by name. Both are kept as text in name, and dataFile()
        // tells them apart by whether the text converts to an integer.
        if (peek().type == Token::Number)
            f.name = next().str(); // a file number
        else
            f.name = stringLiteral();
        s.files.push_back(f);
    } while (acceptOp(","));
    if (acceptWord("RESIZE")) {
        s.action = QStringLiteral("RESIZE");
        // The option is written once for the whole list, so its values are stored in the first
        // entry only. dataFile() reads them from there for every file; the other entries carry
        // just a name.
        s.files.front().size = size();
    } else if (acceptWord("AUTOEXTEND")) {
        s.action = QStringLiteral("AUTOEXTEND");
        autoextend(s.files.front());
    } else if (acceptWord("ONLINE")) {
        s.status = QStringLiteral("ONLINE");
    } else if (acceptWord("OFFLINE")) {
        s.status = QStringLiteral("OFFLINE");
        // OFFLINE FOR DROP and OFFLINE DROP mean the same here. The status stays OFFLINE and
        // selects the branch in dataFile(), while the DROP action only lifts the ban on taking a
        // data file offline.
        if (acceptWord("FOR")) {
            expect("DROP");
            s.action = QStringLiteral("DROP");
        } else if (acceptWord("DROP")) {
            s.action = QStringLiteral("DROP");
        }
    } else if (s.tempFiles && acceptWord("DROP")) {
        // Reached for temp files only; DATAFILE ... DROP without OFFLINE falls through to bad().
        // INCLUDING DATAFILES is accepted and changes nothing.
        s.action = QStringLiteral("DROP FILE");
        if (acceptWord("INCLUDING"))
            expect("DATAFILES");
    } else if (acceptWord("END")) {
        expect("BACKUP");
        s.action = QStringLiteral("END BACKUP");
    } else {
        bad();
    }
    end();
    return true;
}

// The rest of the statement, the name read by tablespace().
void StorageParser::dropTablespace(StorageStatement &s)
{
    setBad(933, "SQL command not properly ended");
    // AND DATAFILES, KEEP DATAFILES and CASCADE CONSTRAINTS are valid only after INCLUDING
    // CONTENTS, and in this order. Without INCLUDING, such words are left for end() to reject. The
    // rows in vm$datafiles are deleted whichever form is used.
    if (acceptWord("INCLUDING")) {
        expect("CONTENTS");
        s.includingContents = true;
        if (acceptWord("AND")) {
            expect("DATAFILES");
            s.andDatafiles = true;
        } else if (acceptWord("KEEP")) {
            expect("DATAFILES");
        }
        if (acceptWord("CASCADE")) {
            expect("CONSTRAINTS");
            s.cascadeConstraints = true;
        }
    }
    end();
}

// ---------------------------------------------------------------- execution

void StorageRunner::addFile(const QString &tablespace, const FileSpec &given, bool temp, bool bigfile)
{
    // Works on a copy because a managed file gets its name, size and extension filled in. All
    // checks run before the insert, so a refused file leaves no row behind.
    FileSpec f = given;
    // The number in the generated name lies between 10000000 and 99999998 and is written in base
    // 36, which gives five or six characters. The result still goes through the duplicate check
    // below.
    if (f.name.isEmpty()) {
        // A managed file: named by the instance, 100M, extending without limit.
        f.name = QStringLiteral("%1%2/o1_mf_%3_%4_.%5")
                     .arg(QLatin1String(kOraData),
                         temp ? QStringLiteral("tempfile") : QStringLiteral("datafile"), tablespace.toLower(),
                         QString::number(
                             value(QStringLiteral("SELECT abs(random()) % 89999999 + 10000000")).toLongLong(),
                             36),
                         temp ? QStringLiteral("tmp") : QStringLiteral("dbf"));
        f.size = kManagedFileSize;
        f.autoextend = true;
        f.maxSize = -1;
    }
    // Data and temp files are compared together, since other statements here update and delete
    // rows by file_name alone.
    if (value(QStringLiteral("SELECT 1 FROM \"vm$datafiles\" WHERE file_name = ?"), {f.name}).isValid())
        fail(1537, QStringLiteral("cannot add file '%1' - file already part of database").arg(f.name));
    // Tests whether a size was given, not its value: SIZE 0 passes here and fails the minimum
    // check below. Reading *f.size afterwards relies on fail() not returning.
    if (!f.size) {
        // Without SIZE an existing file is reused (REUSE); a new one needs its size.
        fail(1119, QStringLiteral("error in creating database file '%1'").arg(f.name));
    }
    const qint64 bytes = *f.size;
    if (bytes < 2 * kBlockSize)
        fail(3214, QStringLiteral("File Size specified is smaller than minimum required"));
    // Without AUTOEXTEND the file does not extend, and maxbytes and increment_by stay 0. These are
    // the same values that ALTER DATABASE ... AUTOEXTEND OFF writes.
    const bool autoext = f.autoextend.value_or(false);
    qint64 maxBytes = 0, increment = 0;
    if (autoext) {
        // The limit is a number of blocks turned into bytes: 4194302 * 8192 = 34359721984 for a
        // smallfile tablespace, just under 32 GB.
        const qint64 unlimited = (bigfile ? kUnlimitedBigBlocks : kUnlimitedBlocks) * kBlockSize;
        // A missing or negative MAXSIZE means unlimited, and a larger one is cut to the limit
        // without an error: MAXSIZE 40G on a smallfile is stored as 34359721984.
        maxBytes = !f.maxSize || *f.maxSize < 0 ? unlimited : std::min(*f.maxSize, unlimited);
        // The file may not start out larger than its maximum. SIZE 100M with MAXSIZE 50M fails,
        // and the message gives the maximum in blocks, 52428800 / 8192 = 6400.
        if (maxBytes < bytes)
            fail(3206,
                QStringLiteral("maximum file size (%1) in AUTOEXTEND clause is out of range")
                    .arg(maxBytes / kBlockSize));
        // Converted to whole blocks, rounded down but never below one: NEXT 1M gives 128, while
        // NEXT 4K gives 0 and is raised to 1.
        increment = f.next ? std::max<qint64>(1, *f.next / kBlockSize) : 1;
    }
    const QString type = temp ? QStringLiteral("TEMP") : QStringLiteral("DATA");
    // Data and temp files are numbered separately, each from 1, so a file_id identifies a file
    // only together with its file_type. dataFile() filters on both for this reason.
    const qint64 id = value(
        QStringLiteral("SELECT coalesce(max(file_id), 0) + 1 FROM \"vm$datafiles\" WHERE file_type = ?"),
        {type})
                          .toLongLong();
    // A new file holds its header and the space management blocks: about a megabyte is in use.
    const qint64 used = temp ? 0 : std::min<qint64>(bytes / 2, 1024 * 1024);
    // maxbytes is stored in bytes but increment_by in blocks. The file is always inserted as
    // ONLINE; createTablespace() corrects that afterwards for an OFFLINE tablespace.
    exec(QStringLiteral("INSERT INTO \"vm$datafiles\" (file_id, file_type, file_name, tablespace_name, "
                        "bytes, used_bytes, status, "
                        "online_status, autoextensible, maxbytes, increment_by, created) VALUES "
                        "(?,?,?,?,?,?,?,?,?,?,?,?)"),
        {id, type, f.name, tablespace, bytes, used,
            temp ? QStringLiteral("ONLINE") : QStringLiteral("AVAILABLE"), QStringLiteral("ONLINE"),
            autoext ? QStringLiteral("YES") : QStringLiteral("NO"), maxBytes, increment, catalogTime()});
}

void StorageRunner::tablespace(const StorageStatement &s)
{
    if (s.verb == StorageStatement::Create)
        createTablespace(s);
    else if (s.verb == StorageStatement::Alter)
        alterTablespace(s);
    else
        dropTablespace(s);
}

// Checks the statement, inserts the tablespace row, then adds what hangs on it: storage defaults,
// files and, for undo, the rollback segments. The order matters, because the later steps use the
// new ts_no and the files just added.
void StorageRunner::createTablespace(const StorageStatement &s)
{
    need("CREATE TABLESPACE");
    if (value(QStringLiteral("SELECT 1 FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {s.name})
            .isValid())
        fail(1543, QStringLiteral("tablespace '%1' already exists").arg(s.name));
    const bool temp = s.contents == QLatin1String("TEMPORARY"), undo = s.contents == QLatin1String("UNDO");
    if (s.blockSize && *s.blockSize != kBlockSize)
        fail(29339,
            QStringLiteral("tablespace block size %1 does not match configured block sizes")
                .arg(*s.blockSize));
    if (s.bigfile && s.files.size() > 1)
        fail(32774, QStringLiteral("more than one file was specified for bigfile tablespace %1").arg(s.name));
    // The combination with AUTO has its own error and must be tested first, since every dictionary
    // managed tablespace is refused right after it. From there on extent management can be taken
    // as LOCAL.
    const bool dictionary = s.extentManagement == QLatin1String("DICTIONARY");
    if (dictionary && s.segmentSpace == QLatin1String("AUTO"))
        fail(30572,
            QStringLiteral("AUTO segment space management not valid with DICTIONARY extent management"));
    if (dictionary)
        fail(12913, QStringLiteral("Cannot create dictionary managed tablespace"));
    // A temporary tablespace is uniform even when the statement does not say so; others are
    // uniform only on request.
    const bool uniform = temp || s.allocationType == QLatin1String("UNIFORM");
    const qint64 uniformSize = s.uniformSize.value_or(1024 * 1024);
    // Five blocks are 40960 bytes, so UNIFORM SIZE 32K is refused and 40K is accepted. The default
    // of 1 MB passes.
    if (uniform && uniformSize < 5 * kBlockSize)
        fail(3249,
            QStringLiteral(
                "Uniform size for auto segment space managed tablespace should have atleast 5 blocks"));
    // Numbering starts at 0: in an empty table max() is null, coalesce() makes it -1, and adding 1
    // gives 0.
    const qint64 ts
        = value(QStringLiteral("SELECT coalesce(max(ts_no), -1) + 1 FROM \"vm$tablespaces\"")).toLongLong();
    // AUTO is the default for permanent tablespaces. Temporary and undo tablespaces are set to
    // MANUAL below.
    QString segment = s.segmentSpace.isEmpty() ? QStringLiteral("AUTO") : s.segmentSpace;
    if (temp || undo)
        segment = QStringLiteral("MANUAL");
    // The bound values must keep the order of the columns; backup is the exception, filled by the
    // literal 'NO' just before created. With uniform extents of 1 MB, initial_extent, next_extent
    // and min_extlen are all 1048576 and pct_increase is 0. With system allocation the first and
    // last are 65536, and next_extent and pct_increase are null.
    exec(QStringLiteral("INSERT INTO \"vm$tablespaces\" (ts_no, tablespace_name, block_size, initial_extent, "
                        "next_extent, min_extents, "
                        "max_extents, max_size, pct_increase, min_extlen, status, contents, logging, "
                        "force_logging, extent_management, "
                        "allocation_type, segment_space_management, def_tab_compression, retention, bigfile, "
                        "backup, created) "
                        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'NO',?)"),
        {ts, s.name, kBlockSize, uniform ? uniformSize : 65536, uniform ? QVariant(uniformSize) : QVariant(),
            1, temp ? QVariant() : QVariant(2147483645), 2147483645, uniform ? QVariant(0) : QVariant(),
            uniform ? uniformSize : 65536, s.status.isEmpty() ? QStringLiteral("ONLINE") : s.status,
            s.contents,
            temp                      ? QStringLiteral("NOLOGGING")
                : s.logging.isEmpty() ? QStringLiteral("LOGGING")
                                      : s.logging,
            s.forceLogging.value_or(false) ? QStringLiteral("YES") : QStringLiteral("NO"),
            QStringLiteral("LOCAL"), uniform ? QStringLiteral("UNIFORM") : QStringLiteral("SYSTEM"), segment,
            s.compression.isEmpty() ? QStringLiteral("DISABLED") : s.compression,
            undo ? (s.retention.isEmpty() ? QStringLiteral("NOGUARANTEE") : s.retention)
                 : QStringLiteral("NOT APPLY"),
            s.bigfile ? QStringLiteral("YES") : QStringLiteral("NO"), catalogTime()});
    if (s.storage) {
        // DEFAULT STORAGE is kept for the segments created here without their own.
        const StorageClause &c = *s.storage;
        // Each value is written only if the clause gave it, so the others keep what the insert
        // chose.
        if (c.initial)
            exec(QStringLiteral("UPDATE \"vm$tablespaces\" SET initial_extent = ? WHERE ts_no = ?"),
                {*c.initial, ts});
        if (c.next)
            exec(QStringLiteral("UPDATE \"vm$tablespaces\" SET next_extent = ? WHERE ts_no = ?"),
                {*c.next, ts});
        if (c.minExtents)
            exec(QStringLiteral("UPDATE \"vm$tablespaces\" SET min_extents = ? WHERE ts_no = ?"),
                {*c.minExtents, ts});
        // A negative MAXEXTENTS is stored as 2147483645, the value the insert above uses for a
        // tablespace that is not temporary.
        if (c.maxExtents)
            exec(QStringLiteral("UPDATE \"vm$tablespaces\" SET max_extents = ? WHERE ts_no = ?"),
                {*c.maxExtents < 0 ? 2147483645 : *c.maxExtents, ts});
        if (c.pctIncrease)
            exec(QStringLiteral("UPDATE \"vm$tablespaces\" SET pct_increase = ? WHERE ts_no = ?"),
                {*c.pctIncrease, ts});
    }
    // A tablespace has at least one file: with no file clause a single managed file is created,
    // and the loop below then has nothing to do.
    if (s.files.empty())
        addFile(s.name, FileSpec(), temp, s.bigfile);
    for (const FileSpec &f : s.files)
        addFile(s.name, f, temp, s.bigfile);
    // addFile() has marked the files ONLINE, so this must come after the loop.
    if (s.status == QLatin1String("OFFLINE"))
        exec(
            QStringLiteral("UPDATE \"vm$datafiles\" SET online_status = 'OFFLINE' WHERE tablespace_name = ?"),
            {s.name});
    if (undo) {
        // An undo tablespace comes with its system-managed undo segments, offline until the instance
        // undoes into it.
        const qint64 first = nextRollbackSegmentId();
        // Looked up only now because the files must already be in vm$datafiles.
        const QVariant file = firstDataFile(s.name);
        // Ten segments take consecutive ids from first on. The number in the name is computed, not
        // random, and the modulo keeps it at ten digits. With ts 4, id 11 and a name of eight
        // letters it is 1000000000 + 418916 + 87109 + 524296, giving _SYSSMU11_1001030321$.
        for (qint64 id = first; id < first + 10; ++id)
            exec(QStringLiteral(
                     "INSERT INTO \"vm$rollback_segs\" VALUES (?, ?, 'PUBLIC', ?, 131072, 65536, 2, "
                     "32765, NULL, NULL, 'OFFLINE', ?, ?, ?)"),
                {id,
                    QStringLiteral("_SYSSMU%1_%2$")
                        .arg(id)
                        .arg(1000000000 + (ts * 104729 + id * 7919 + s.name.size() * 65537) % 3000000000LL),
                    s.name, file, 128 + id * 16, catalogTime()});
    }
}

void StorageRunner::alterTablespace(const StorageStatement &s)
{
    const QString contents = tablespaceContents(s.name);
    const bool temp = contents == QLatin1String("TEMPORARY"), undo = contents == QLatin1String("UNDO");
    const bool system = s.name == QLatin1String("SYSTEM");
    // Changing the status and BEGIN or END BACKUP need only MANAGE TABLESPACE; every other option
    // requires ALTER TABLESPACE.
    const bool manage = !s.status.isEmpty() || s.action.endsWith(QLatin1String("BACKUP"));
    if (!m_catalog.hasSystemPrivilege(QStringLiteral("ALTER TABLESPACE"))
        && !(manage && m_catalog.hasSystemPrivilege(QStringLiteral("MANAGE TABLESPACE"))))
        fail(1031, QStringLiteral("insufficient privileges"));
    const QVariant big
        = value(QStringLiteral("SELECT bigfile FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {s.name});
    // A column name cannot be a bound parameter, so it is put into the SQL text. Pass only
    // literals as column; the value itself is bound.
    auto set = [&](const char *column, const QVariant &v) {
        exec(QStringLiteral("UPDATE \"vm$tablespaces\" SET %1 = ? WHERE tablespace_name = ?")
                 .arg(QLatin1String(column)),
            {v, s.name});
    };
    // Has an effect only for a temporary tablespace, so the branches below can call it without a
    // test of their own.
    auto badForTemp = [&]() {
        if (temp)
            fail(3217, QStringLiteral("invalid option for alter of TEMPORARY TABLESPACE"));
    };
    if (s.action == QLatin1String("ADD FILE")) {
        // The kind of file must match the tablespace, TEMPFILE for a temporary one and DATAFILE
        // otherwise. The error depends on the tablespace, not on the word used.
        if (s.tempFiles != temp)
            fail(temp ? 3217 : 2142,
                temp ? QStringLiteral("invalid option for alter of TEMPORARY TABLESPACE")
                     : QStringLiteral("missing or invalid ALTER TABLESPACE option"));
        // A bigfile tablespace keeps its single file, which is why addFile() below can be told it
        // is not a bigfile.
        if (big.toString() == QLatin1String("YES"))
            fail(32771, QStringLiteral("cannot add file to bigfile tablespace"));
        for (const FileSpec &f : s.files)
            addFile(s.name, f, temp, false);
    } else if (s.action == QLatin1String("DROP FILE")) {
        // The file must belong to this tablespace. Once that is established, the delete below can
        // go by name alone.
        const QVariant id
            = value(QStringLiteral(
                        "SELECT file_id FROM \"vm$datafiles\" WHERE file_name = ? AND tablespace_name = ?"),
                {s.files.front().name, s.name});
        if (!id.isValid())
            fail(1516,
                QStringLiteral("nonexistent log file, data file, or temporary file \"%1\"")
                    .arg(s.files.front().name));
        // The last file cannot be dropped, so a tablespace is not left without one by this option.
        if (value(QStringLiteral("SELECT count(*) FROM \"vm$datafiles\" WHERE tablespace_name = ?"), {s.name})
                .toLongLong()
            < 2)
            fail(3261, QStringLiteral("the tablespace %1 has only one file").arg(s.name));
        exec(QStringLiteral("DELETE FROM \"vm$datafiles\" WHERE file_name = ?"), {s.files.front().name});
    } else if (s.action == QLatin1String("RENAME FILE")) {
        if (!value(
                QStringLiteral("SELECT 1 FROM \"vm$datafiles\" WHERE file_name = ? AND tablespace_name = ?"),
                {s.files.front().name, s.name})
                 .isValid())
            fail(1525, QStringLiteral("error in renaming data files"));
        exec(QStringLiteral("UPDATE \"vm$datafiles\" SET file_name = ? WHERE file_name = ?"),
            {s.path, s.files.front().name});
    } else if (s.action == QLatin1String("RENAME")) {
        if (system || s.name == QLatin1String("SYSAUX"))
            fail(13502, QStringLiteral("Cannot rename %1 tablespace").arg(s.name));
        // Renaming a tablespace to its present name fails here too, as the lookup finds its own
        // row.
        if (value(QStringLiteral("SELECT 1 FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {s.newName})
                .isValid())
            fail(2154, QStringLiteral("a tablespace with the name '%1' is found").arg(s.newName));
        // Tablespaces are referred to by name, not by ts_no, so each table holding the name has to
        // follow the change. A new table with a tablespace_name column belongs in this list.
        for (const char *t :
            {"vm$tablespaces", "vm$datafiles", "vm$tables", "vm$indexes", "vm$quotas", "vm$rollback_segs"})
            exec(QStringLiteral("UPDATE \"%1\" SET tablespace_name = ? WHERE tablespace_name = ?")
                     .arg(QLatin1String(t)),
                {s.newName, s.name});
        // Users refer to tablespaces in two columns, neither called tablespace_name, so they are
        // updated apart from the loop.
        exec(QStringLiteral("UPDATE \"vm$users\" SET default_tablespace = ? WHERE default_tablespace = ?"),
            {s.newName, s.name});
        exec(
            QStringLiteral("UPDATE \"vm$users\" SET temporary_tablespace = ? WHERE temporary_tablespace = ?"),
            {s.newName, s.name});
    } else if (s.action == QLatin1String("BEGIN BACKUP") || s.action == QLatin1String("END BACKUP")) {
        badForTemp();
        // BEGIN BACKUP always ends in an error. END BACKUP succeeds only if the backup column says
        // YES, whereas CREATE TABLESPACE writes NO.
        const bool begin = s.action.startsWith(QLatin1String("BEGIN"));
        // Online backup needs media recovery: in NOARCHIVELOG mode Oracle refuses it.
        if (begin)
            fail(1123, QStringLiteral("cannot start online backup; media recovery not enabled"));
        if (value(QStringLiteral("SELECT backup FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {s.name})
                .toString()
            != QLatin1String("YES"))
            fail(1142, QStringLiteral("cannot end online backup - none of the files are in backup"));
        set("backup", QStringLiteral("NO"));
    } else if (s.action == QLatin1String("COALESCE") || s.action == QLatin1String("MINIMUM EXTENT")) {
        badForTemp();
    } else if (!s.status.isEmpty()) {
        // A temporary tablespace can be brought online or offline, but READ ONLY and READ WRITE
        // are refused.
        if (temp && s.status != QLatin1String("ONLINE") && s.status != QLatin1String("OFFLINE"))
            badForTemp();
        if (system && s.status == QLatin1String("OFFLINE"))
            fail(1541, QStringLiteral("system tablespace cannot be brought offline; shut down if necessary"));
        if (system && s.status == QLatin1String("READ ONLY"))
            fail(1643, QStringLiteral("system tablespace can not be made read only"));
        if (undo && s.status == QLatin1String("READ ONLY"))
            fail(30021, QStringLiteral("Operation not allowed on undo tablespace"));
        // READ WRITE is not a status of its own: it returns the tablespace to ONLINE.
        const QString status = s.status == QLatin1String("READ WRITE") ? QStringLiteral("ONLINE") : s.status;
        set("status", status);
        // Files marked RECOVER keep that mark when the tablespace changes. For READ ONLY the files
        // stay ONLINE, since only OFFLINE takes them offline, and the files of SYSTEM show SYSTEM
        // instead of ONLINE.
        exec(QStringLiteral("UPDATE \"vm$datafiles\" SET online_status = ? WHERE tablespace_name = ? AND "
                            "online_status <> 'RECOVER'"),
            {status == QLatin1String("OFFLINE") ? QStringLiteral("OFFLINE")
                    : system                    ? QStringLiteral("SYSTEM")
                                                : QStringLiteral("ONLINE"),
                s.name});
    } else if (!s.logging.isEmpty()) {
        badForTemp();
        set("logging", s.logging);
    } else if (s.forceLogging) {
        // The branch is entered when a value is present, so NO FORCE LOGGING arrives here as false
        // and stores NO.
        badForTemp();
        set("force_logging", *s.forceLogging ? QStringLiteral("YES") : QStringLiteral("NO"));
    } else if (!s.retention.isEmpty()) {
        if (!undo)
            fail(30044, QStringLiteral("'Retention' can only specified for undo tablespace"));
        set("retention", s.retention);
    } else if (!s.compression.isEmpty() || s.storage) {
        badForTemp();
        if (!s.compression.isEmpty())
            set("def_tab_compression", s.compression);
    }
}

// All refusals come first, then the objects are dropped, and the rows for segments, files, quotas
// and the tablespace itself follow. Keep new checks above the first drop, so that a refused
// statement changes nothing.
void StorageRunner::dropTablespace(const StorageStatement &s)
{
    need("DROP TABLESPACE");
    const QString contents = tablespaceContents(s.name);
    if (s.name == QLatin1String("SYSTEM"))
        fail(1550, QStringLiteral("cannot drop system tablespace"));
    if (s.name == QLatin1String("SYSAUX"))
        fail(13501, QStringLiteral("Cannot drop SYSAUX tablespace"));
    // USERS and TEMP are the database's default permanent and temporary tablespaces.
    if (s.name == QLatin1String("USERS"))
        fail(12919, QStringLiteral("Can not drop the default permanent tablespace"));
    if (s.name == QLatin1String("TEMP"))
        fail(12906, QStringLiteral("cannot drop default temporary tablespace"));
    // This applies to undo tablespaces as well and holds even with INCLUDING CONTENTS: an online
    // segment blocks the drop.
    if (value(QStringLiteral(
                  "SELECT 1 FROM \"vm$rollback_segs\" WHERE tablespace_name = ? AND status = 'ONLINE'"),
            {s.name})
            .isValid())
        fail(1546,
            QStringLiteral("tablespace contains active rollback segment '%1'")
                .arg(value(QStringLiteral("SELECT segment_name FROM \"vm$rollback_segs\" WHERE "
                                          "tablespace_name = ? AND status = 'ONLINE'"),
                    {s.name})
                         .toString()));
    // Owner and name of the tables or indexes in the tablespace.
    auto objectsIn = [&](const char *table, const char *nameColumn) {
        // The rows are collected into a list and the query is closed before anything is dropped,
        // so no cursor is open on a table whose rows are about to be deleted.
        QList<QPair<QString, QString>> out;
        SqlStmt st(m_db,
            QStringLiteral("SELECT owner, %1 FROM \"%2\" WHERE tablespace_name = ?")
                .arg(QLatin1String(nameColumn), QLatin1String(table)));
        st.bind(1, s.name);
        while (st.step())
            out << qMakePair(st.text(0), st.text(1));
        return out;
    };
    const QList<QPair<QString, QString>> tables = objectsIn("vm$tables", "table_name");
    const bool hasIndexes
        = value(QStringLiteral("SELECT 1 FROM \"vm$indexes\" WHERE tablespace_name = ?"), {s.name}).isValid();
    // An undo tablespace's own segments go with it.
    const bool hasRollback = tablespaceContents(s.name) != QLatin1String("UNDO")
        && value(QStringLiteral("SELECT 1 FROM \"vm$rollback_segs\" WHERE tablespace_name = ?"), {s.name})
               .isValid();
    // INCLUDING CONTENTS is required as soon as one table, index or foreign rollback segment is
    // present. An undo tablespace holding only its own offline segments can be dropped without it.
    if ((!tables.isEmpty() || hasIndexes || hasRollback) && !s.includingContents)
        fail(1549, QStringLiteral("tablespace not empty, use INCLUDING CONTENTS option"));
    for (const auto &t : tables) {
        DropStatement d;
        d.objectType = QStringLiteral("TABLE");
        d.name.owner = t.first;
        d.name.name = t.second;
        d.cascade = s.cascadeConstraints;
        // The list was read before the first drop, so each table is looked up again in case an
        // earlier drop has already removed it.
        if (value(QStringLiteral("SELECT 1 FROM \"vm$tables\" WHERE owner = ? AND table_name = ?"),
                {t.first, t.second})
                .isValid())
            m_catalog.drop(d);
    }
    // Indexes of the tables just dropped went with them.
    const QList<QPair<QString, QString>> indexes = objectsIn("vm$indexes", "index_name");
    // Read after the tables are gone, the list holds only the indexes still recorded in this
    // tablespace.
    for (const auto &i : indexes) {
        DropStatement d;
        d.objectType = QStringLiteral("INDEX");
        d.name.owner = i.first;
        d.name.name = i.second;
        m_catalog.drop(d);
    }
    exec(QStringLiteral("DELETE FROM \"vm$rollback_segs\" WHERE tablespace_name = ?"), {s.name});
    exec(QStringLiteral("DELETE FROM \"vm$datafiles\" WHERE tablespace_name = ?"), {s.name});
    exec(QStringLiteral("DELETE FROM \"vm$quotas\" WHERE tablespace_name = ?"), {s.name});
    exec(QStringLiteral("DELETE FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {s.name});
    // Users whose default was this tablespace fall back to the database defaults.
    exec(QStringLiteral("UPDATE \"vm$users\" SET default_tablespace = 'USERS' WHERE default_tablespace = ?"),
        {s.name});
    // Dropping USERS or TEMP was refused above, so neither fallback can be the tablespace being
    // dropped.
    exec(QStringLiteral(
             "UPDATE \"vm$users\" SET temporary_tablespace = 'TEMP' WHERE temporary_tablespace = ?"),
        {s.name});
    Q_UNUSED(contents);
}

// Applies one option to each file in the list. The names come from the entries, but the values of
// RESIZE and AUTOEXTEND come from the first entry, where the parser put them.
void StorageRunner::dataFile(const StorageStatement &s)
{
    need("ALTER DATABASE");
    const QString type = s.tempFiles ? QStringLiteral("TEMP") : QStringLiteral("DATA");
    for (const FileSpec &given : s.files) {
        bool isNumber = false;
        given.name.toLongLong(&isNumber);
        // Both queries return the same columns in the same order, because the code below reads
        // them by position. The file type is part of each condition, so DATAFILE 1 does not match
        // temp file 1.
        SqlStmt st(m_db,
            isNumber
                ? QStringLiteral(
                    "SELECT file_name, bytes, used_bytes, tablespace_name, maxbytes FROM \"vm$datafiles\" "
                    "WHERE file_type = ? AND file_id = ?")
                : QStringLiteral(
                    "SELECT file_name, bytes, used_bytes, tablespace_name, maxbytes FROM \"vm$datafiles\" "
                    "WHERE file_type = ? AND file_name = ?"));
        st.bindAll(type, given.name);
        if (!st.step())
            fail(1516,
                QStringLiteral("nonexistent log file, data file, or temporary file \"%1\"").arg(given.name));
        // Taken from the row, as the statement may have given a number; the updates below need the
        // real name.
        const QString file = st.text(0);
        const qint64 used = st.integer(2);
        const QString ts = st.text(3);
        const bool big
            = value(QStringLiteral("SELECT bigfile FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {ts})
                  .toString()
            == QLatin1String("YES");
        if (s.action == QLatin1String("RESIZE")) {
            // A new 100 MB data file has 1048576 bytes in use, so RESIZE 512K fails as too small
            // for its data while 1M is accepted. A new temp file has nothing in use, and there the
            // minimum of two blocks decides.
            const qint64 bytes = *s.files.front().size;
            if (bytes < used)
                fail(3297, QStringLiteral("file contains used data beyond requested RESIZE value"));
            if (bytes < 2 * kBlockSize)
                fail(3214, QStringLiteral("File Size specified is smaller than minimum required"));
            exec(QStringLiteral("UPDATE \"vm$datafiles\" SET bytes = ? WHERE file_name = ?"), {bytes, file});
        } else if (s.action == QLatin1String("AUTOEXTEND")) {
            const FileSpec &f = s.files.front();
            // The parser sets autoextend for both ON and OFF, so it holds a value whenever this
            // action does.
            if (!*f.autoextend) {
                exec(QStringLiteral("UPDATE \"vm$datafiles\" SET autoextensible = 'NO', maxbytes = 0, "
                                    "increment_by = 0 WHERE file_name = ?"),
                    {file});
            } else {
                const qint64 unlimited = (big ? kUnlimitedBigBlocks : kUnlimitedBlocks) * kBlockSize;
                const qint64 maxBytes
                    = !f.maxSize || *f.maxSize < 0 ? unlimited : std::min(*f.maxSize, unlimited);
                // Same limits as in addFile(), but the maximum is compared with the file's present
                // size, read from the current row of st.
                if (maxBytes < st.integer(1))
                    fail(3206,
                        QStringLiteral("maximum file size (%1) in AUTOEXTEND clause is out of range")
                            .arg(maxBytes / kBlockSize));
                // The whole setting is replaced: without NEXT the increment goes back to one
                // block, even if a larger one was stored before.
                exec(QStringLiteral("UPDATE \"vm$datafiles\" SET autoextensible = 'YES', maxbytes = ?, "
                                    "increment_by = ? WHERE file_name = ?"),
                    {maxBytes, f.next ? std::max<qint64>(1, *f.next / kBlockSize) : 1, file});
            }
        } else if (s.action == QLatin1String("DROP FILE")) {
            exec(QStringLiteral("DELETE FROM \"vm$datafiles\" WHERE file_name = ?"), {file});
        } else if (s.action == QLatin1String("END BACKUP")) {
            // Fails for any file without looking at the backup column.
            fail(1142, QStringLiteral("cannot end online backup - none of the files are in backup"));
        } else if (s.status == QLatin1String("OFFLINE")) {
            // Tested before the rule on data files below, so a file of SYSTEM gets this error with
            // or without DROP.
            if (ts == QLatin1String("SYSTEM"))
                fail(1541,
                    QStringLiteral("system tablespace cannot be brought offline; shut down if necessary"));
            // Without archived logs a data file goes offline only to be dropped.
            if (!s.tempFiles && s.action != QLatin1String("DROP"))
                fail(1145, QStringLiteral("offline immediate disallowed unless media recovery enabled"));
            // A data file gets RECOVER rather than OFFLINE, and changing the status of its
            // tablespace will not clear that. A temp file is simply OFFLINE.
            exec(QStringLiteral("UPDATE \"vm$datafiles\" SET online_status = ? WHERE file_name = ?"),
                {s.tempFiles ? QStringLiteral("OFFLINE") : QStringLiteral("RECOVER"), file});
            // For temp files status follows online_status, whereas a data file keeps the AVAILABLE
            // it was created with.
            if (s.tempFiles)
                exec(QStringLiteral("UPDATE \"vm$datafiles\" SET status = 'OFFLINE' WHERE file_name = ?"),
                    {file});
        } else if (s.status == QLatin1String("ONLINE")) {
            // Also replaces RECOVER, so this is how a data file taken offline for drop comes back.
            // A file of SYSTEM shows SYSTEM instead of ONLINE.
            exec(QStringLiteral("UPDATE \"vm$datafiles\" SET online_status = ? WHERE file_name = ?"),
                {ts == QLatin1String("SYSTEM") ? QStringLiteral("SYSTEM") : QStringLiteral("ONLINE"), file});
            if (s.tempFiles)
                exec(QStringLiteral("UPDATE \"vm$datafiles\" SET status = 'ONLINE' WHERE file_name = ?"),
                    {file});
        }
    }
}

} // namespace storageddl
} // namespace engine
