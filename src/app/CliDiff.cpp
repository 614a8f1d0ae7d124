// velmora-cli diff: compares two text files line by line with the compare tool's engine and
// writes the difference report the compare window saves. Exit status as diff has it: 0 when the
// files are equal, 1 when they differ, 2 on trouble.
#include "app/CliCommands.h"

#include "compare/core/DiffReport.h"
#include "compare/core/DiffUnit.h"
#include "compare/core/FileCompare.h"
#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>

namespace {

// Used for help and error messages. The report does not pass through here, because runDiff has to
// know whether it was written in full.
void put(std::FILE *f, const QString &text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), f);
}

// Printed alone to the output stream for a help request, and after the message on the error stream
// when the arguments are wrong.
QString diffUsage()
{
    return QStringLiteral(
        "Usage: velmora-cli diff [--ignore-case] [--ignore-blanks] [--ignore-eol] [--minimal]\n"
        "                        [-o FILE] [--] FILE1 FILE2\n"
        "\n"
        "Compares two text files line by line and writes the difference report (the report the\n"
        "compare window saves) to standard output, or to FILE with -o. Binary files are compared\n"
        "byte for byte: \"Binary files FILE1 and FILE2 differ\".\n"
        "  --ignore-case    lines that differ only in letter case are equal\n"
        "  --ignore-blanks  blanks and tabs are left out when lines are compared\n"
        "  --ignore-eol     line ends (LF, CR LF, CR) and a missing final newline do not count\n"
        "  --minimal        find the fewest changed lines however long it takes; without it a\n"
        "                   search that grows too dear settles for a few more (the report says so)\n"
        "  -o FILE          write the report to FILE: its folder must exist, and it may not be\n"
        "                   one of the compared files\n"
        "Exit status: 0 when the files are equal, 1 when they differ, 2 on trouble.\n");
}

// Whether two names lead to one file (through links, hard links included).
bool SameFile(const QString &a, const QString &b)
{
    // Both names are resolved by stat, which follows symbolic links. Device and inode are compared
    // together, since an inode number is unique only within one device. If either name cannot be
    // examined the answer is false, so a report file that does not exist yet counts as different
    // from both inputs.
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0
        && ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

} // namespace

// Works in stages: arguments, checks on the report's target, loading, comparing, writing. Each
// failure returns 2 at once, and no report is begun until the comparison has succeeded.
int runDiff(const QStringList &args, const CliOutput &io)
{
    // Looked for in the whole list before anything is parsed, so a request for help wins even
    // beside an unknown option or a missing file name.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        put(io.out, diffUsage());
        return 0;
    }
    QStringList files;
    QString output;
    bool ignoreCase = false;
    bool ignoreBlanks = false;
    TCompareSettings settings;
    // Set by "--" and never cleared: later arguments are file names even with a leading dash, so
    // "-- -a -b" compares the files -a and -b.
    bool namesOnly = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (namesOnly) {
            files << a;
        } else if (a == QLatin1String("--")) {
            namesOnly = true;
        } else if (a == QLatin1String("--ignore-eol")) {
            settings.IgnoreEol = true;
        } else if (a == QLatin1String("--minimal")) {
            settings.Minimal = true;
        } else if (a == QLatin1String("--ignore-case")) {
            ignoreCase = true;
        } else if (a == QLatin1String("--ignore-blanks")) {
            ignoreBlanks = true;
        } else if (a == QLatin1String("-o")) {
            if (i + 1 >= args.size()) {
                put(io.err, QStringLiteral("velmora-cli diff: -o needs a file name\n\n") + diffUsage());
                return 2;
            }
            // Moving the index on keeps the loop from reading the value again as a compared file.
            // The value is taken as it stands, even with a leading dash, and a repeated -o
            // replaces the earlier one.
            output = args[++i];
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            put(io.err, QStringLiteral("velmora-cli diff: unknown option '%1'\n\n").arg(a) + diffUsage());
            return 2;
        } else {
            // A lone "-" also ends up here, as a name, because the option test above requires more
            // than one character.
            files << a;
        }
    }
    // Counted only after the loop, since names and options may be mixed in any order.
    if (files.size() != 2) {
        put(io.err, QStringLiteral("velmora-cli diff: two files are needed\n\n") + diffUsage());
        return 2;
    }

    if (!output.isEmpty()) {
        // The report goes where it is told and nowhere else: not into a folder made up on the
        // way, and never over a file it reports on.
        const QFileInfo target(output);
        // A relative name is resolved against the current directory, so a bare "report.txt" needs
        // only that directory to exist.
        if (!target.absoluteDir().exists()) {
            put(io.err, QStringLiteral("velmora-cli diff: the folder of %1 does not exist\n").arg(output));
            return 2;
        }
        // Done before either file is loaded. The test is by identity and not by spelling, so a
        // link that leads to a compared file is refused too.
        for (const QString &f : files) {
            if (SameFile(output, f)) {
                put(io.err,
                    QStringLiteral("velmora-cli diff: the report would overwrite the compared file %1\n")
                        .arg(f));
                return 2;
            }
        }
    }
    settings.IgnoreCase = ignoreCase;
    settings.IgnoreBlanks = ignoreBlanks;

    TCompareFile file[2];
    // Side 0 is FILE1 and side 1 is FILE2, an order that the comparison and the report both rely
    // on. The first file that fails to load ends the run, so a problem with the second is not
    // reported until the first is put right.
    for (int side = 0; side < 2; ++side) {
        QString error;
        if (!LoadCompareFile(files[side], &file[side], &error, TFileAccess::Map)) {
            put(io.err, QStringLiteral("velmora-cli diff: ") + error + QLatin1Char('\n'));
            return 2;
        }
    }
    TDiff diff;
    TFileComparison result;
    if (!CompareFiles(diff, file[0], file[1], settings, &result)) {
        put(io.err,
            QStringLiteral("velmora-cli diff: the files could not be compared (not enough memory)\n"));
        return 2;
    }
    // Binary files get diff's one line rather than a report of lines they do not have.
    const std::string report = result.Binary
        ? (result.Differ() ? result.Notes.first().toStdString() + '\n' : std::string())
        : DiffReport(
            file[0], file[1], result.Changes, QDateTime::currentDateTime(), result.Notes, result.Heuristic);
    // Two equal binary files give an empty report, and with -o it is still handed on to be
    // written.
    if (!output.isEmpty()) {
        QString error;
        // fromRawData wraps the report's bytes without copying them, so the string has to outlive
        // this call.
        if (!writeFileAtomically(
                output, QByteArray::fromRawData(report.data(), qsizetype(report.size())), &error)) {
            put(io.err, QStringLiteral("velmora-cli diff: ") + error + QLatin1Char('\n'));
            return 2;
        }
    } else if (std::fwrite(report.data(), 1, report.size(), io.out) != report.size()
        || std::fflush(io.out) != 0) {
        // The flush belongs to the check: fwrite may only have filled the buffer, and a full disk
        // can then show up first in fflush. An empty report passes, as 0 bytes written equals its
        // size of 0.
        put(io.err, QStringLiteral("velmora-cli diff: cannot write the report\n"));
        return 2;
    }
    // Reached only once the report has been written, so 0 and 1 both mean that the output is
    // complete.
    return result.Differ() ? 1 : 0;
}
