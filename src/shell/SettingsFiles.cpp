#include "shell/SettingsFiles.h"

#include "platform/DebugLine.h"
#include "platform/IniFile.h"
#include "shell/GenelDM.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {

TSettingsProblemFn &reporter()
{
    static TSettingsProblemFn fn;
    return fn;
}

// TranslateString reads the language file from statement workers too.
QMutex g_reportedLock;

QSet<QString> &reported()
{
    static QSet<QString> files;
    return files;
}

} // namespace

QString SettingsFileName()
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("velmora");
    return TdmGenel::AppFolder() + name + QStringLiteral(".ini");
}

QString TemplateFileName()
{
    return TdmGenel::AppFolder() + QStringLiteral("TALVEN_GUI.INI");
}

void SetSettingsProblemReporter(TSettingsProblemFn fn)
{
    reporter() = std::move(fn);
}

void ReportSettingsProblem(const QString &fileName, const QString &message)
{
    // Every window reads the settings when it opens: one report per file is enough.
    {
        QMutexLocker lock(&g_reportedLock);
        if (reported().contains(fileName))
            return;
        reported().insert(fileName);
    }
    if (reporter())
        reporter()(message);
    else
        DebugOutput(message);
}

void ResetSettingsProblems()
{
    QMutexLocker lock(&g_reportedLock);
    reported().clear();
}

bool LoadSettingsFile(IniFile &file, const QString &path, QString *problem)
{
    file = IniFile();
    file.setFileName(path);
    QString error;
    QString text;
    if (!file.load(&error))
        text = QStringLiteral("The settings file %1 cannot be read: %2").arg(file.fileName(), error);
    else if (file.skippedLines() > 0)
        text = QStringLiteral(
            "The settings file %1 is damaged: %2 line(s) could not be read and were ignored. "
            "The file is left as it is.")
                   .arg(file.fileName())
                   .arg(file.skippedLines());
    if (text.isEmpty())
        return true;
    ReportSettingsProblem(file.fileName(), text);
    if (problem)
        *problem = text;
    return false;
}

bool SaveSettingsFile(const IniFile &file, QString *problem)
{
    QString error;
    if (file.save(&error))
        return true;
    const QString text
        = QStringLiteral("The settings file %1 cannot be written: %2").arg(file.fileName(), error);
    ReportSettingsProblem(file.fileName(), text);
    if (problem)
        *problem = text;
    return false;
}

namespace {
const char *const kFormMark = "velmoraForm";
}

void MarkAsForm(QWidget *form)
{
    form->setProperty(kFormMark, true);
}

bool IsForm(const QWidget *w)
{
    return w->property(kFormMark).toBool();
}

bool IsOwnPart(const QObject *child)
{
    const auto *w = qobject_cast<const QWidget *>(child);
    if (!w)
        return true;
    if (IsForm(w) || qobject_cast<const QMdiSubWindow *>(w))
        return false;
    return !w->isWindow() || qobject_cast<const QMenu *>(w);
}
