// The OCI driver over the stand-in client library (tests/ocistandin), loaded through ORACLE_HOME
// as a real client is: the three forms of server text, logins, every column type the windows
// meet, binds in and out, batches, a break, transactions and the server's errors. The values
// that come over OCI are compared with what the same query gives over LOCAL itself.
#include "platform/oracle/OraSession.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <thread>

namespace {

// The path is fixed when the tests are built: VELMORA_OCI_STANDIN_HOME has to expand to a string
// literal, since QStringLiteral takes nothing else.
const QString kStandInHome = QStringLiteral(VELMORA_OCI_STANDIN_HOME);

// The tests open this path with RTLD_NOLOAD, so it has to name the same file the driver loads out
// of ORACLE_HOME; another copy would not count as loaded and the lookups would come back null.
QString standInLibrary()
{
    return kStandInHome + QStringLiteral("/lib/libclntsh.so");
}

// The suite shares one database file, reached both over OCI and over LOCAL. What one session
// commits is there for the other and for later tests, so tests that make a table drop it again at
// their end.
class OciDriverTest : public ::testing::Test
{
protected:
    // Runs once, before the first test. The seeding login goes to LOCAL directly, so the file
    // exists before any OCI login needs it.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        const QString db = s_dir->filePath(QStringLiteral("oci.db"));
        OraSession seed; // makes and seeds the file
        seed.setConnectString(QStringLiteral("scott/tiger@LOCAL:") + db);
        seed.connect();
        // An OCI login names just an alias or a host, so the path of the database file travels to
        // the client library through the environment.
        qputenv("VELMORA_STANDIN_DB", db.toLocal8Bit());
        // An Oracle client looks for tnsnames.ora in the directory TNS_ADMIN names. The file
        // written below knows VELMORA_TEST and nothing else, which is why NO_SUCH_ALIAS ends in
        // ORA-12154 in the login test.
        qputenv("TNS_ADMIN", s_dir->path().toLocal8Bit());
        QFile tns(s_dir->filePath(QStringLiteral("tnsnames.ora")));
        ASSERT_TRUE(tns.open(QIODevice::WriteOnly));
        tns.write("# what a DBA's tnsnames.ora holds\n"
                  "VELMORA_TEST =\n  (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = db1)(PORT = 1521))\n"
                  "    (CONNECT_DATA = (SERVICE_NAME = orcl)))\n");
    }
    // Deleting the QTemporaryDir also removes the directory with the database and tnsnames.ora, so
    // no session may still need them by then.
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    // Set afresh for each test, because TearDown removes the variable and one test points it at an
    // empty directory.
    void SetUp() override { qputenv("ORACLE_HOME", kStandInHome.toLocal8Bit()); }
    // The other tests of the program find no client, as on a machine without one.
    void TearDown() override { qunsetenv("ORACLE_HOME"); }

    // Throws OraError when the login fails, which errorOf turns into text; the unique_ptr frees
    // the half-made session on that path. A login of the form user/password@LOCAL:file bypasses
    // OCI, as connectLocal does.
    static std::unique_ptr<OraSession> connect(
        const QString &login = QStringLiteral("scott/tiger@VELMORA_TEST"))
    {
        auto s = std::make_unique<OraSession>();
        s->setConnectString(login);
        s->connect();
        return s;
    }
    // The same database without OCI in between.
    static std::unique_ptr<OraSession> connectLocal()
    {
        return connect(QStringLiteral("scott/tiger@LOCAL:") + s_dir->filePath(QStringLiteral("oci.db")));
    }
    // Asks the client library which connect identifier it was last given. The answer belongs to
    // the whole process, not to a session, so read it before anything else connects.
    static QString lastIdentifier()
    {
        // RTLD_NOLOAD yields a handle just for a library already in the process. That way the
        // question goes to the copy the driver connected through, and a library never loaded gives
        // null instead of a fresh copy with nothing to tell.
        void *lib = dlopen(standInLibrary().toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
        if (!lib)
            return QString();
        auto fn = reinterpret_cast<const char *(*)()>(dlsym(lib, "VelmoraStandInLastIdentifier"));
        // The text is copied into the QString before dlclose, so nothing points into the library
        // afterwards.
        const QString id = fn ? QString::fromUtf8(fn()) : QString();
        // Gives back the reference this dlopen took; the driver's own reference is not touched.
        dlclose(lib);
        return id;
    }
    // Turns a thrown OraError into its message so a test can compare it in one line. Other
    // exceptions pass through and fail the test. Success gives a fixed text rather than an empty
    // one, so an error with an empty message cannot pass for success.
    static QString errorOf(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const OraError &e) {
            return e.message();
        }
        return QStringLiteral("(no error)");
    }

    // A pointer rather than an object, so that the directory is made and removed with the suite
    // and not with the program's static objects.
    static QTemporaryDir *s_dir;
};

QTemporaryDir *OciDriverTest::s_dir = nullptr;

// With no client to be found (one loaded for an earlier connection aside), the message says
// what to install.
TEST_F(OciDriverTest, WithoutAClientSaysWhatToInstall)
{
    connect(); // a client once loaded is looked for again at the next connect
    QTemporaryDir empty;
    // The directory exists but holds no lib/libclntsh.so, so the search of ORACLE_HOME itself
    // comes up empty. The next test's SetUp puts the right path back.
    qputenv("ORACLE_HOME", empty.path().toLocal8Bit());
    const QString message = errorOf([] { connect(); });
    EXPECT_TRUE(message.contains(QStringLiteral("no Oracle client is installed"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Instant Client"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("LOCAL"))) << message.toStdString();
}

TEST_F(OciDriverTest, ServerTextsAndLogins)
{
    // An alias and the host:port/service form reach the client unchanged. The host:port:SID form
    // is rewritten: db1:1521:ORCL becomes a full descriptor with HOST=db1, PORT=1521 and SID=ORCL.
    // Rows that expect an error have no identifier to compare.
    const struct
    {
        const char *login;
        const char *identifier; // what the client is given; nullptr where connecting fails
        const char *error;
    } cases[] = {
        {"scott/tiger@VELMORA_TEST", "VELMORA_TEST", nullptr},
        {"scott/tiger@db1.example.com:1521/orcl", "db1.example.com:1521/orcl", nullptr},
        {"scott/tiger@db1:1521:ORCL",
            "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1521))(CONNECT_DATA=(SID=ORCL)))", nullptr},
        {"scott/tiger@NO_SUCH_ALIAS", nullptr,
            "ORA-12154: TNS:could not resolve the connect identifier specified"},
        // Parts of the direct form go into a descriptor: nothing but a host, a port and a SID.
        {"scott/tiger@db1)(HOST=evil:1521:ORCL", nullptr,
            "ORA-12154: TNS:could not resolve the connect identifier specified"},
        {"scott/wrong@VELMORA_TEST", nullptr, "ORA-01017: invalid username/password; logon denied"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.login);
        // Declared outside the lambda so that the session outlives errorOf and can be questioned
        // below.
        std::unique_ptr<OraSession> s;
        const QString error = errorOf([&] { s = connect(QString::fromUtf8(c.login)); });
        // Failed logins stop here: s is still null and the identifier is nullptr, so the checks
        // below must not be reached.
        if (c.error) {
            EXPECT_EQ(error, QString::fromUtf8(c.error));
            continue;
        }
        // ASSERT and not EXPECT, since s is dereferenced right after and holds no session if
        // connecting failed.
        ASSERT_EQ(error, QStringLiteral("(no error)"));
        EXPECT_EQ(lastIdentifier(), QString::fromUtf8(c.identifier));
        EXPECT_TRUE(s->connected());
        EXPECT_TRUE(s->serverVersion().contains(QStringLiteral("stand-in")))
            << s->serverVersion().toStdString();
    }

    // The connect mode has to be set before connect(). With SYSDBA the session's user is SYS,
    // which the query confirms from the server's side.
    OraSession sys;
    sys.setConnectString(QStringLiteral("sys/change_on_install@VELMORA_TEST"));
    sys.setConnectMode(ConnectMode::SysDBA);
    sys.connect();
    OraQuery q(&sys);
    q.setSQL(QStringLiteral("select user from dual"));
    q.open();
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("SYS"));
}

// Every type the windows show comes over OCI as LOCAL itself gives it: numbers exact, texts in
// any script, dates to the second, nulls as nulls.
TEST_F(OciDriverTest, EveryColumnTypeArrivesAsTheDatabaseHoldsIt)
{
    auto local = connectLocal();
    local->executeStatement(QStringLiteral(
        "create table oci_types (n10 number(10), n12_2 number(12,2), n number, bd binary_double, "
        "v varchar2(30), c char(5), nv nvarchar2(20), d date, r raw(4), cl clob, ts timestamp, "
        "tz timestamp with time zone)"));
    local->executeStatement(QStringLiteral(
        "insert into oci_types values (1234567890, -98765.43, 0.000123, 2.5, 'Łódź € ok', 'ab', 'Ünïcode', "
        "to_date('2024-02-29 13:45:10', 'YYYY-MM-DD HH24:MI:SS'), hextoraw('DEADBEEF'), 'a clob text', "
        "to_timestamp('2024-02-29 13:45:10.25', 'YYYY-MM-DD HH24:MI:SS.FF'), "
        "to_timestamp('2024-03-01 08:00:00', 'YYYY-MM-DD HH24:MI:SS'))"));
    local->executeStatement(QStringLiteral("insert into oci_types (n10) values (null)"));
    // The OCI session is a separate one and sees the rows only once they are committed.
    local->commit();

    auto oci = connect();
    // A fixed order makes row r the same row in both results. With nulls last, row 0 is the filled
    // row and row 1 the one whose columns are all null.
    const QString sql = QStringLiteral("select * from oci_types order by n10 nulls last");
    OraQuery overOci(oci.get());
    overOci.setSQL(sql);
    overOci.open();
    OraQuery overLocal(local.get());
    overLocal.setSQL(sql);
    overLocal.open();
    // The loop below uses one field index on both queries, so a differing count has to end the
    // test here.
    ASSERT_EQ(overOci.fieldCount(), overLocal.fieldCount());
    overOci.fetchAll();
    overLocal.fetchAll();
    ASSERT_EQ(overOci.recordCount(), 2);
    for (int f = 0; f < overOci.fieldCount(); ++f) {
        const QString name = overLocal.fieldDef(f).name;
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(overOci.fieldDef(f).name, name);
        for (int r = 0; r < 2; ++r) {
            const QVariant a = overOci.rowValue(r, f), b = overLocal.rowValue(r, f);
            EXPECT_EQ(a, b) << "row " << r << ": " << a.toString().toStdString() << " / "
                            << b.toString().toStdString();
        }
    }
    // Agreement between the two drivers would not show a mistake they share, so some columns are
    // also held against fixed values. Indexes follow the create table: 0 is n10, 4 is v, 8 is r,
    // 10 is ts and 11 is tz.
    EXPECT_EQ(overOci.fieldDef(0).type, FieldType::LargeInt);
    EXPECT_EQ(overOci.rowValue(0, 0), QVariant(qint64(1234567890)));
    EXPECT_EQ(overOci.rowValue(0, 4).toString(), QStringLiteral("Łódź € ok"));
    EXPECT_EQ(overOci.rowValue(0, 8).toByteArray(), QByteArray::fromHex("DEADBEEF"));
    EXPECT_EQ(overOci.fieldDef(10).type, FieldType::Timestamp);
    EXPECT_EQ(
        overOci.rowValue(0, 10).toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10, 250), Qt::UTC));
    // WITH TIME ZONE comes with its offset (LOCAL's sessions are at UTC).
    EXPECT_EQ(overOci.rowValue(0, 11).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC));
    // QDateTime compares instants, so 08:00 at UTC would equal 09:00 at +01:00. The offset
    // therefore needs a check of its own.
    EXPECT_EQ(overOci.rowValue(0, 11).toDateTime().offsetFromUtc(), 0);
    // The create table of a later run over the same file would fail if the table stayed behind.
    local->executeStatement(QStringLiteral("drop table oci_types"));
}

// INTERVAL values come as the server writes them, whatever their precisions.
TEST_F(OciDriverTest, IntervalsArriveAsTheServerWritesThem)
{
    auto local = connectLocal();
    local->executeStatement(QStringLiteral(
        "create table oci_intervals (id number, ym interval year to month, ym4 interval year(4) to month, "
        "ds interval day to second, ds3 interval day(3) to second(2))"));
    local->executeStatement(QStringLiteral(
        "insert into oci_intervals values (1, interval '1-2' year to month, interval '-1234-11' year(4) to "
        "month, interval '3 04:05:06.789' day to second, interval '123 00:00:01.5' day(3) to second(2))"));
    local->executeStatement(QStringLiteral("insert into oci_intervals (id) values (2)"));
    local->commit();
    // The last column is computed, so its type comes from the expression and not from a declared
    // column with precisions of its own.
    const QString sql = QStringLiteral(
        "select ym, ym4, ds, ds3, ds + interval '1' hour sum_ds from oci_intervals order by id");
    auto oci = connect();
    OraQuery overOci(oci.get());
    overOci.setSQL(sql);
    overOci.open();
    overOci.fetchAll();
    OraQuery overLocal(local.get());
    overLocal.setSQL(sql);
    overLocal.open();
    overLocal.fetchAll();
    ASSERT_EQ(overOci.recordCount(), 2);
    for (int f = 0; f < overOci.fieldCount(); ++f) {
        SCOPED_TRACE(f);
        // Intervals are handed on as text, so a column of them is described as a String field.
        EXPECT_EQ(overOci.fieldDef(f).type, FieldType::String);
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(overOci.rowValue(r, f), overLocal.rowValue(r, f))
                << overOci.rowValue(r, f).toString().toStdString();
    }
    // The literal '1-2' comes back with a sign and two digits of years, as +01-02. Below, .789 of
    // a second is filled up to six digits, .789000.
    EXPECT_EQ(overOci.rowValue(0, 0).toString(), QStringLiteral("+01-02"));
    EXPECT_EQ(overOci.rowValue(0, 2).toString(), QStringLiteral("+03 04:05:06.789000"));
    EXPECT_FALSE(overOci.rowValue(1, 0).isValid());
    local->executeStatement(QStringLiteral("drop table oci_intervals"));
}

// A LOB comes whole through its locator, however long.
TEST_F(OciDriverTest, LobsArriveWhole)
{
    auto local = connectLocal();
    local->executeStatement(QStringLiteral("create table oci_lobs (id number, c clob, b blob)"));
    OraParams binds;
    OraParam text;
    text.name = QStringLiteral("c");
    // In characters this is 100,004 long, in UTF-8 200,004 bytes, as each é takes two. Mistaking
    // one length for the other would cut the text or pad it, and the closing " end" shows whether
    // the tail arrived.
    text.value = QString(QString(100000, QChar(0x00E9)) + QStringLiteral(" end"));
    OraParam bytes;
    bytes.name = QStringLiteral("b");
    // 70,000 bytes is more than a 16-bit length can hold (65,535).
    bytes.value = QByteArray(70000, '\x7f');
    binds << text << bytes;
    // Written over LOCAL, so the OCI side is tested on reading alone.
    local->executeStatement(QStringLiteral("insert into oci_lobs values (1, :c, :b)"), binds);
    local->executeStatement(QStringLiteral("insert into oci_lobs values (2, null, null)"));
    local->commit();

    auto oci = connect();
    OraQuery q(oci.get());
    q.setSQL(QStringLiteral("select c, b from oci_lobs order by id"));
    q.open();
    q.fetchAll();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldDef(0).type, FieldType::OraClob);
    EXPECT_EQ(q.fieldDef(1).type, FieldType::OraBlob);
    EXPECT_EQ(q.rowValue(0, 0).toString(), text.value.toString());
    EXPECT_EQ(q.rowValue(0, 1).toByteArray(), bytes.value.toByteArray());
    EXPECT_FALSE(q.rowValue(1, 0).isValid());
    EXPECT_FALSE(q.rowValue(1, 1).isValid());
    local->executeStatement(QStringLiteral("drop table oci_lobs"));
}

// LONG and LONG RAW come in pieces, whole however long (the dictionary's view texts and column
// defaults are LONGs), in batches of rows like any other column.
TEST_F(OciDriverTest, LongsArriveWholeInPieces)
{
    auto local = connectLocal();
    // Oracle allows one LONG or LONG RAW column per table, hence two tables, joined again by id
    // when reading.
    local->executeStatement(QStringLiteral("create table oci_longs (id number, l long)"));
    local->executeStatement(QStringLiteral("create table oci_long_raws (id number, r long raw)"));
    const struct
    {
        int id;
        QString text; // null for a null LONG
    } texts[] = {
        {1, QString(100000, QChar(0x00E9)) + QStringLiteral(" end")}, // 200 KB of UTF-8: several pieces
        {2, QString()}, {3, QStringLiteral("short")},
        {4, QString(32768, QLatin1Char('x'))}, // just over one piece
    };
    for (const auto &t : texts) {
        OraParams binds;
        OraParam id;
        id.name = QStringLiteral("id");
        id.value = t.id;
        OraParam text;
        text.name = QStringLiteral("l");
        // A null QString becomes an invalid QVariant, so that the bind is a database null and not
        // a text without characters. An invalid value carries no type, which is why the type is
        // named explicitly on the next line.
        text.value = t.text.isNull() ? QVariant() : QVariant(t.text);
        text.type = FieldType::Memo;
        binds << id << text;
        local->executeStatement(QStringLiteral("insert into oci_longs values (:id, :l)"), binds);
        OraParams rawBinds;
        OraParam bytes;
        bytes.name = QStringLiteral("r");
        // Every character used here fits Latin-1 and so takes one byte: the first row's raw value
        // has 100,004 bytes where its text has 200,004 in UTF-8. The two LONG columns of a row
        // thus end at different points.
        bytes.value = t.text.isNull() ? QVariant() : QVariant(t.text.toLatin1());
        bytes.type = FieldType::VarBytes;
        rawBinds << id << bytes;
        local->executeStatement(QStringLiteral("insert into oci_long_raws values (:id, :r)"), rawBinds);
    }
    local->commit();

    auto oci = connect();
    OraQuery q(oci.get());
    q.setSQL(QStringLiteral(
        "select l.id, l.l, r.r from oci_longs l join oci_long_raws r on r.id = l.id order by l.id"));
    q.setFetchSize(3); // the last row comes in a second batch
    q.open();
    q.fetchAll();
    ASSERT_EQ(q.recordCount(), 4);
    EXPECT_EQ(q.fieldDef(1).type, FieldType::Memo);
    EXPECT_EQ(q.fieldDef(2).type, FieldType::VarBytes);
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        const QString &want = texts[r].text;
        if (want.isNull()) {
            EXPECT_FALSE(q.rowValue(r, 1).isValid());
            EXPECT_FALSE(q.rowValue(r, 2).isValid());
            continue;
        }
        // The sizes are compared first so that a cut-off value shows as two short numbers beside
        // the dump of the long texts.
        EXPECT_EQ(q.rowValue(r, 1).toString().size(), want.size());
        EXPECT_EQ(q.rowValue(r, 1).toString(), want);
        EXPECT_EQ(q.rowValue(r, 2).toByteArray(), want.toLatin1());
    }
    local->executeStatement(QStringLiteral("drop table oci_longs"));
    local->executeStatement(QStringLiteral("drop table oci_long_raws"));
}

TEST_F(OciDriverTest, BindsInAndOut)
{
    auto oci = connect();
    OraQuery q(oci.get());
    q.setSQL(
        QStringLiteral("select ename from emp where deptno = :dept and hiredate < :before and sal > :sal "
                       "order by ename"));
    // The three binds have three C++ types, an int, a QDateTime and a double with a fraction, and
    // a condition of the query depends on each.
    q.setParam(QStringLiteral("dept"), 20);
    q.setParam(QStringLiteral("before"), QDateTime(QDate(1982, 1, 1), QTime(0, 0), Qt::UTC));
    q.setParam(QStringLiteral("sal"), 999.5);
    q.open();
    QStringList names;
    for (q.first(); !q.eof(); q.next())
        names << q.value(0).toString();
    EXPECT_EQ(names, (QStringList {QStringLiteral("FORD"), QStringLiteral("JONES")}));

    // The SQL editor's DBMS output polling: OUT values through a block.
    oci->executeStatement(
        QStringLiteral("begin dbms_output.enable(100000); dbms_output.put_line('hello'); end;"));
    // executeStatement writes the results back into this list, so they are read from out by
    // position: 0 is the line, 1 the status.
    OraParams out;
    OraParam line;
    line.name = QStringLiteral("line");
    line.direction = ParamDirection::Out;
    line.type = FieldType::String;
    // An OUT text has no value to take a length from, so the room for it is given here.
    line.size = 255;
    OraParam status;
    status.name = QStringLiteral("status");
    status.direction = ParamDirection::Out;
    status.type = FieldType::Integer;
    out << line << status;
    // DBMS_OUTPUT keeps its buffer per session, so the line must be fetched by the session that
    // put it. GET_LINE sets the status to 0 when it returned a line and to 1 when there was none.
    oci->executeStatement(QStringLiteral("begin dbms_output.get_line(:line, :status); end;"), out);
    EXPECT_EQ(out[0].value.toString(), QStringLiteral("hello"));
    EXPECT_EQ(out[1].value.toLongLong(), 0);
}

// Rows come a batch at a time as they are asked for, in order, and the last batch says so.
TEST_F(OciDriverTest, RowsComeInBatches)
{
    auto oci = connect();
    OraQuery q(oci.get());
    q.setSQL(QStringLiteral("select level n, 'row ' || level t from dual connect by level <= 20123"));
    q.open();
    // open() brings the first batch and leaves the rest with the server; fetchAll() then reads to
    // the end.
    EXPECT_FALSE(q.allFetched());
    q.fetchAll();
    ASSERT_EQ(q.recordCount(), 20123);
    // level counts from 1, so row r must hold r + 1, and index 20122 is the last of 20123 rows. A
    // row lost or doubled where two batches meet would shift all rows after it.
    for (int r : {0, 499, 500, 1000, 20122}) {
        EXPECT_EQ(q.rowValue(r, 0), QVariant(qint64(r + 1)));
        EXPECT_EQ(q.rowValue(r, 1).toString(), QStringLiteral("row %1").arg(r + 1));
    }
}

// A million rows read batch by batch, each batch let go before the next (as velmora-cli does):
// neither the client nor the driver ever holds more than a batch.
TEST_F(OciDriverTest, AMillionRowsComeABatchAtATime)
{
    auto oci = connect();
    OraQuery q(oci.get());
    q.setSQL(QStringLiteral("select level n, 'row ' || level t from dual connect by level <= 1000000"));
    q.setFetchSize(5000);
    q.open();
    // Has to come after open(), since RTLD_NOLOAD finds the library only once the driver has
    // loaded it.
    void *lib = dlopen(standInLibrary().toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto mostRowsHeld = reinterpret_cast<unsigned long (*)()>(dlsym(lib, "VelmoraStandInMostRowsHeld"));
    ASSERT_NE(mostRowsHeld, nullptr);
    // The result is dropped on purpose; the reading that is tested comes after the loop.
    mostRowsHeld();
    // open() has already taken these rows, and FetchBatch goes on behind them. Counting starts
    // from here, and last starts from the value in the last of them: if it is 5000, the next row
    // must hold 5001.
    qint64 rows = q.recordCount(); // the opening batch
    qint64 last = rows > 0 ? q.rowValue(int(rows - 1), 0).toLongLong() : 0;
    size_t largestBatch = 0;
    for (;;) {
        // The batch is a local of the loop body, so its rows are freed before the next one is
        // fetched. A failed fetch is reported in Error, not thrown.
        OraQuery::TBatch batch = q.FetchBatch();
        ASSERT_TRUE(batch.Error.isEmpty()) << batch.Error.toStdString();
        largestBatch = std::max(largestBatch, batch.Rows.size());
        // Raising last by one for each row proves the sequence has no gap, repeat or swap, also
        // across batches.
        for (const auto &row : batch.Rows)
            ASSERT_EQ(row[0].toLongLong(), ++last);
        rows += qint64(batch.Rows.size());
        // More is tested after the rows are counted, because the last batch may itself carry rows.
        if (!batch.More)
            break;
    }
    EXPECT_EQ(rows, 1000000);
    EXPECT_EQ(last, 1000000);
    EXPECT_LE(largestBatch, size_t(5000));
    EXPECT_LE(mostRowsHeld(), 5000ul);
    dlclose(lib);
}

TEST_F(OciDriverTest, TransactionsAndTheServersErrors)
{
    auto oci = connect();
    auto other = connectLocal();
    other->executeStatement(QStringLiteral("create table oci_tx (n number)"));
    // Counts through the second session, which sees committed rows only. Each call opens a new
    // query, so it never answers from an earlier result.
    const auto seen = [&other] {
        OraQuery q(other.get());
        q.setSQL(QStringLiteral("select count(*) from oci_tx"));
        q.open();
        return q.value(0).toInt();
    };
    EXPECT_FALSE(oci->inTransaction());
    // For an insert the return value is the number of rows affected, here level 1 to 3.
    EXPECT_EQ(oci->executeStatement(
                  QStringLiteral("insert into oci_tx select level from dual connect by level <= 3")),
        3);
    EXPECT_TRUE(oci->inTransaction());
    EXPECT_EQ(seen(), 0);
    oci->rollback();
    EXPECT_FALSE(oci->inTransaction());
    oci->executeStatement(QStringLiteral("insert into oci_tx values (1)"));
    oci->commit();
    // The count is 1 and not 4: the three rows rolled back earlier must not come along with this
    // commit.
    EXPECT_EQ(seen(), 1);

    EXPECT_EQ(errorOf([&] { oci->executeStatement(QStringLiteral("select * from no_such_table")); }),
        QStringLiteral("ORA-00942: table or view does not exist"));
    // errorOf would keep just the message, and this check needs the error's offset into the
    // statement.
    try {
        oci->executeStatement(QStringLiteral("select ename frm emp"));
        ADD_FAILURE() << "a malformed statement ran";
    } catch (const OraError &e) {
        EXPECT_GT(e.offset(), 0) << e.message().toStdString();
    }
    EXPECT_TRUE(oci->connected()); // an error is no lost connection
    other->executeStatement(QStringLiteral("drop table oci_tx"));
}

// Stop: the running call ends with ORA-01013 and the session goes on.
TEST_F(OciDriverTest, BreakEndsTheRunningCall)
{
    auto oci = connect();
    // breakExecution has to come from another thread, as the main one is blocked inside open().
    // The wait lets the query get under way first.
    std::thread stopper([&oci] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        oci->breakExecution();
    });
    const QString error = errorOf([&] {
        OraQuery q(oci.get());
        // The cross join makes 3000 x 3000 x 300 = 2.7 billion rows to count, far more than can be
        // done in the 300 ms before the break.
        q.setSQL(QStringLiteral("select count(*) from (select level a from dual connect by level <= 3000), "
                                "(select level b from dual connect by level <= 3000), (select level c from "
                                "dual connect by level <= 300)"));
        q.open();
    });
    // Joined before the session is used again: the thread works on oci by reference, and
    // destroying a std::thread that is still joinable ends the program.
    stopper.join();
    EXPECT_EQ(error, QStringLiteral("ORA-01013: user requested cancel of current operation"));
    // The break must be spent on the call it stopped; one left pending would cancel this query
    // instead.
    OraQuery q(oci.get());
    q.setSQL(QStringLiteral("select 1 from dual"));
    q.open();
    EXPECT_EQ(q.value(0).toInt(), 1);
}

} // namespace

namespace {

// A block with one REF CURSOR OUT bind :rc, run on the session; the cursor's rows as texts, or
// the error opening it gives.
QString cursorRows(OraSession *session, const QString &block, QStringList *fields = nullptr)
{
    OraParams params;
    OraParam rc;
    rc.name = QStringLiteral("rc");
    rc.direction = ParamDirection::Out;
    rc.type = FieldType::Cursor;
    params << rc;
    session->executeStatement(block, params);
    // A cursor the block never opened still passes this test; its error, ORA-24338, comes from
    // openCursor below.
    if (!isCursorValue(params[0].value))
        return QStringLiteral("(no cursor)");
    OraQuery q(session);
    try {
        q.openCursor(params[0].value);
    } catch (const OraError &e) {
        return e.message();
    }
    // Each field is written as name and type, such as "DEPTNO SmallInt". If opening failed, the
    // function has already returned and fields stays empty, which is what the error cases expect.
    for (const FieldDef &f : q.fieldDefs())
        if (fields)
            *fields << f.name + QLatin1Char(' ') + fieldTypeName(f.type);
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c)
            cells << q.value(c).toString();
        // Cells are joined by commas and rows by bars, so two departments read
        // "10,ACCOUNTING|20,RESEARCH".
        rows << cells.join(QLatin1Char(','));
    }
    return rows.join(QLatin1Char('|'));
}

} // namespace

// A REF CURSOR comes back from a block's OPEN, a procedure's OUT parameter and a function's
// result alike over both drivers, and one never opened or closed fails as the server says.
TEST_F(OciDriverTest, RefCursorsComeBackAsResultSets)
{
    auto local = connectLocal();
    local->executeStatement(
        QStringLiteral("create or replace procedure rc_jobs(p_job varchar2, p_rc out sys_refcursor) is\n"
                       "begin\n"
                       "  open p_rc for select empno, ename from emp where job = p_job order by empno;\n"
                       "end;"));
    local->executeStatement(
        QStringLiteral("create or replace function rc_dept(p_no number) return sys_refcursor is\n"
                       "  c sys_refcursor;\n"
                       "begin\n"
                       "  open c for select dname, loc from dept where deptno = p_no;\n"
                       "  return c;\n"
                       "end;"));
    // The first three blocks give a cursor by OPEN, by an OUT parameter and by a function result.
    // In the last two, rows holds the error text that cursorRows returns in place of rows.
    const struct
    {
        const char *block;
        const char *rows;
        const char *fields;
    } cases[] = {
        {"begin open :rc for select deptno, dname from dept where deptno < 30 order by deptno; end;",
            "10,ACCOUNTING|20,RESEARCH", "DEPTNO SmallInt,DNAME String"},
        {"begin rc_jobs('ANALYST', :rc); end;", "7788,SCOTT|7902,FORD", "EMPNO SmallInt,ENAME String"},
        {"begin :rc := rc_dept(40); end;", "OPERATIONS,BOSTON", "DNAME String,LOC String"},
        {"begin null; end;", "ORA-24338: statement handle not executed", ""},
        {"begin open :rc for select * from dept; close :rc; end;", "ORA-01001: invalid cursor", ""},
    };
    auto oci = connect();
    // Both sessions run the same cases, so a difference between the drivers shows as a failure
    // under one server name. The procedure and the function were created over LOCAL and are found
    // by the OCI session in the shared file.
    for (OraSession *session : {local.get(), oci.get()}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(session->server().toStdString() + " " + c.block);
            QStringList fields;
            EXPECT_EQ(cursorRows(session, QString::fromUtf8(c.block), &fields), QString::fromUtf8(c.rows));
            EXPECT_EQ(fields.join(QLatin1Char(',')), QString::fromUtf8(c.fields));
        }
    }
}
