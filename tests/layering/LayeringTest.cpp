// Keeps the layers of src/ true without anyone watching: every #include of every source file is
// checked against the layer the file belongs to. A layer may include itself and the layers below
// it (platform, engine, platform/oracle, dbaccess, model, shell, then sqleditor / browser /
// monitor side by side; compare/core on platform alone, compare on its core; app on top), and
// only the Qt modules its place allows: the layers under the windows never see Qt Widgets, and
// the embedded engine and the difference engine see nothing of Qt but Core. Outside the engine,
// its one public header is all there is of it: the syntax tree and the session's internals stay
// inside, so a change to them rebuilds nothing above.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

struct Layer
{
    const char *name;
    const char *folder; // under src/, with a trailing slash
    QStringList uses; // layers it may include, itself among them
    QStringList qt; // Qt modules it may include
};

const QStringList kCore {QStringLiteral("QtCore")};
const QStringList kGui {QStringLiteral("QtCore"), QStringLiteral("QtGui")};
const QStringList kAnyQt {QStringLiteral("*")};

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromLatin1(n);
    return out;
}

// Most specific folder first: a file belongs to the first layer whose folder starts its path.
const std::vector<Layer> &layers()
{
    static const std::vector<Layer> table {
        {"oracle", "platform/oracle/", names({"platform", "engine", "oracle"}), kCore},
        {"platform", "platform/", names({"platform"}), kCore},
        {"engine", "engine/", names({"engine"}), kCore},
        {"dbaccess", "dbaccess/", names({"platform", "engine", "oracle", "dbaccess"}), kGui},
        {"model", "model/", names({"platform", "engine", "oracle", "dbaccess", "model"}), kGui},
        {"shell", "shell/", names({"platform", "engine", "oracle", "dbaccess", "model", "shell"}), kAnyQt},
        {"sqleditor", "sqleditor/",
            names({"platform", "engine", "oracle", "dbaccess", "model", "shell", "sqleditor"}), kAnyQt},
        {"browser", "browser/",
            names({"platform", "engine", "oracle", "dbaccess", "model", "shell", "browser"}), kAnyQt},
        {"monitor", "monitor/",
            names({"platform", "engine", "oracle", "dbaccess", "model", "shell", "monitor"}), kAnyQt},
        {"compare/core", "compare/core/", names({"platform", "compare/core"}), kCore},
        {"compare", "compare/", names({"platform", "compare/core", "compare"}), kAnyQt},
        {"app", "app/",
            names({"platform", "engine", "oracle", "dbaccess", "model", "shell", "sqleditor", "browser",
                "monitor", "compare/core", "compare", "app"}),
            kAnyQt},
    };
    return table;
}

const Layer *layerOf(const QString &relativePath)
{
    for (const Layer &l : layers())
        if (relativePath.startsWith(QLatin1String(l.folder)))
            return &l;
    return nullptr;
}

// The Qt module that holds a header named like <QWidget> or <QtWidgets/QWidget>; empty when the
// header is not Qt's.
QString qtModuleOf(const QString &header)
{
    static const QString root = QStringLiteral(VELMORA_QT_INCLUDE_ROOT);
    const int slash = header.indexOf(QLatin1Char('/'));
    if (slash > 0 && header.startsWith(QLatin1String("Qt")))
        return header.left(slash);
    if (!header.startsWith(QLatin1Char('Q')))
        return QString();
    static QHash<QString, QString> cache;
    auto it = cache.constFind(header);
    if (it != cache.constEnd())
        return *it;
    QString module;
    const QStringList modules = QDir(root).entryList({QStringLiteral("Qt*")}, QDir::Dirs);
    for (const QString &m : modules)
        if (QFileInfo::exists(root + QLatin1Char('/') + m + QLatin1Char('/') + header)) {
            module = m;
            break;
        }
    cache.insert(header, module);
    return module;
}

struct Include
{
    QString file;
    int line;
    QString header;
    bool quoted;
};

std::vector<Include> includesUnder(const QString &srcRoot)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    std::vector<Include> out;
    QDirIterator it(srcRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.c")},
        QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString rel = QDir(srcRoot).relativeFilePath(path);
        int line = 0;
        while (!f.atEnd()) {
            ++line;
            const QString text = QString::fromUtf8(f.readLine());
            const auto m = re.match(text);
            if (m.hasMatch())
                out.push_back({rel, line, m.captured(2), m.captured(1) == QLatin1String("\"")});
        }
    }
    return out;
}

// The violations among the includes of the tree at srcRoot, one line each.
QStringList violations(const QString &srcRoot)
{
    QStringList out;
    for (const Include &inc : includesUnder(srcRoot)) {
        const Layer *from = layerOf(inc.file);
        if (!from)
            continue; // pch.h and the like belong to no layer
        const QString where = inc.file + QLatin1Char(':') + QString::number(inc.line) + QLatin1String(": ");
        if (inc.quoted) {
            const Layer *to = layerOf(inc.header);
            if (!to)
                continue; // a header beside the file, or a generated one
            if (!from->uses.contains(QLatin1String(to->name)))
                out << where + QLatin1String(from->name) + QLatin1String(" includes ") + inc.header;
            else if (to != from && QLatin1String(to->name) == QLatin1String("engine")
                && inc.header != QLatin1String("engine/LocalEngine.h"))
                out << where + QLatin1String(from->name) + QLatin1String(" includes the engine's own ")
                        + inc.header;
            continue;
        }
        const QString module = qtModuleOf(inc.header);
        if (module.isEmpty() || from->qt.contains(QLatin1String("*")) || from->qt.contains(module))
            continue;
        out << where + QLatin1String(from->name) + QLatin1String(" includes ") + inc.header
                + QLatin1String(" of ") + module;
    }
    return out;
}

TEST(Layering, EveryIncludeStaysWithinItsLayer)
{
    const QStringList found = violations(QStringLiteral(VELMORA_SOURCE_DIR "/src"));
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST(Layering, CatchesAnIncludeOfAHigherLayerOrAForbiddenModule)
{
    // A small tree with one fault of each kind the check must see.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *path;
        const char *text;
        bool fault;
    } files[] = {
        {"engine/core/A.h", "#include \"engine/core/B.h\"\n#include <QString>\n", false},
        {"engine/core/B.h", "#include \"platform/IniFile.h\"\n", true},
        {"model/M.cpp", "#include \"shell/frmMain.h\"\n", true},
        {"model/N.cpp", "#include <QWidget>\n", true},
        {"dbaccess/D.cpp", "#include <QTextDocument>\n#include \"platform/oracle/OraSession.h\"\n", false},
        {"platform/oracle/L.cpp", "#include \"engine/LocalEngine.h\"\n", false},
        {"platform/oracle/P.cpp", "#include \"engine/sql/SqlAst.h\"\n", true},
        {"compare/core/C.cpp", "#include \"compare/FileView.h\"\n", true},
        {"compare/V.cpp", "#include \"compare/core/DiffUnit.h\"\n#include <QWidget>\n", false},
        {"sqleditor/S.cpp", "  #  include \"monitor/frmSessions.h\"\n", true},
        {"browser/tables/T.cpp", "#include \"model/OraTable.h\"\n#include \"browser/frmSchemaBrowser.h\"\n",
            false},
        {"browser/B.cpp", "#include \"sqleditor/frmSQLEditor.h\"\n", true},
        {"browser/E.cpp", "#include \"engine/sql/SqlAst.h\"\n", true},
        {"monitor/M.cpp", "#include \"shell/frmMain.h\"\n#include <QChartView>\n", false},
        {"monitor/N.cpp", "#include \"sqleditor/PlanTable.h\"\n", true},
        {"monitor/A.cpp", "#include \"shell/frmMain.h\"\n#include \"sqleditor/frmSQLEditor.h\"\n", true},
        {"app/main.cpp", "#include \"sqleditor/frmSQLEditor.h\"\n#include \"monitor/X.h\"\n", false},
    };
    int faults = 0;
    for (const auto &f : files) {
        const QString path = dir.path() + QLatin1Char('/') + QLatin1String(f.path);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.text);
        faults += f.fault ? 1 : 0;
    }
    const QStringList found = violations(dir.path());
    EXPECT_EQ(found.size(), faults) << found.join(QLatin1Char('\n')).toStdString();
    for (const auto &f : files) {
        const bool reported = std::any_of(found.begin(), found.end(),
            [&](const QString &v) { return v.startsWith(QLatin1String(f.path) + QLatin1Char(':')); });
        EXPECT_EQ(reported, f.fault) << f.path;
    }
}

} // namespace
