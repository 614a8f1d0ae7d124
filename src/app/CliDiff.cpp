// velmora-cli diff: compares two text files line by line with the compare tool's engine and
// writes the difference report the compare window saves. Exit status as diff has it: 0 when the
// files are equal, 1 when they differ, 2 on trouble.
#include "app/CliCommands.h"

#include "compare/core/DiffReport.h"
#include "compare/core/DiffUnit.h"
#include "platform/AtomicFile.h"

#include <QDateTime>

#include <cstdio>

namespace {

void put(std::FILE *f, const QString &text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), f);
}

QString diffUsage()
{
    return QStringLiteral(
        "Usage: velmora-cli diff FILE1 FILE2 [--ignore-case] [--ignore-blanks] [-o FILE]\n"
        "\n"
        "Compares two text files line by line and writes the difference report (the report the\n"
        "compare window saves) to standard output, or to FILE with -o.\n"
        "  --ignore-case    lines that differ only in letter case are equal\n"
        "  --ignore-blanks  blanks and tabs are left out when lines are compared\n"
        "Exit status: 0 when the files are equal, 1 when they differ, 2 on trouble.\n");
}

} // namespace

int runDiff(const QStringList &args, const CliOutput &io)
{
    // Help is looked for before the arguments are parsed, so it wins wherever it stands, even
    // beside an unknown option.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        put(io.out, diffUsage());
        return 0;
    }
    QStringList files;
    QString output;
    bool ignoreCase = false;
    bool ignoreBlanks = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--ignore-case")) {
            ignoreCase = true;
        } else if (a == QLatin1String("--ignore-blanks")) {
            ignoreBlanks = true;
        } else if (a == QLatin1String("-o")) {
            if (i + 1 >= args.size()) {
                put(io.err, QStringLiteral("velmora-cli diff: -o needs a file name\n\n") + diffUsage());
                return 2;
            }
            // Takes the next argument as it is, even one that begins with a dash, and steps over
            // it so the loop does not read it again. A later -o replaces an earlier one.
            output = args[++i];
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            put(io.err, QStringLiteral("velmora-cli diff: unknown option '%1'\n\n").arg(a) + diffUsage());
            return 2;
        } else {
            // A lone "-" also lands here and counts as a file name.
            files << a;
        }
    }
    // Counted after the loop, so options may stand before, between or after the two names.
    if (files.size() != 2) {
        put(io.err, QStringLiteral("velmora-cli diff: two files are needed\n\n") + diffUsage());
        return 2;
    }

    // Both files stay loaded until the report is written from them; index 0 is FILE1 and index 1
    // is FILE2.
    TCompareFile file[2];
    for (int side = 0; side < 2; ++side) {
        QString error;
        if (!LoadCompareFile(files[side], &file[side], &error, TFileAccess::Map)) {
            put(io.err, QStringLiteral("velmora-cli diff: ") + error + QLatin1Char('\n'));
            return 2;
        }
    }
    // The engine compares one number per line, not the text. Both sides need the same two flags,
    // or lines meant to be equal would get different numbers.
    const std::vector<quint32> first = file[0].Hashes(ignoreCase, ignoreBlanks);
    const std::vector<quint32> second = file[1].Hashes(ignoreCase, ignoreBlanks);
    TDiff diff;
    bool ok = false;
    try {
        // Running out of memory may show as false or as bad_alloc; both end in the same message
        // and status 2, which keeps 1 free to mean "different".
        ok = diff.Compare(first, second);
    } catch (const std::bad_alloc &) {
        ok = false;
    }
    if (!ok) {
        put(io.err,
            QStringLiteral("velmora-cli diff: the files could not be compared (not enough memory)\n"));
        return 2;
    }
    const std::string report = DiffReport(file[0], file[1], diff.Changes(), QDateTime::currentDateTime());
    if (!output.isEmpty()) {
        QString error;
        // fromRawData does not copy, so report must outlive this call.
        if (!writeFileAtomically(
                output, QByteArray::fromRawData(report.data(), qsizetype(report.size())), &error)) {
            put(io.err, QStringLiteral("velmora-cli diff: ") + error + QLatin1Char('\n'));
            return 2;
        }
    } else if (std::fwrite(report.data(), 1, report.size(), io.out) != report.size()
        || std::fflush(io.out) != 0) {
        // Reached on a short write or a failed flush. The flush matters because buffered bytes can
        // still fail, on a full disk for example, after fwrite has accepted them all.
        put(io.err, QStringLiteral("velmora-cli diff: cannot write the report\n"));
        return 2;
    }
    // Decided by the change list, not by the bytes: files that differ only in letter case give 0
    // under --ignore-case.
    return diff.ChangeCount() == 0 ? 0 : 1;
}
