#include "shell/Languages.h"

#include "platform/DebugLine.h"
#include "platform/FormSetup.h"
#include "platform/IniFile.h"
#include "shell/GenelDM.h"
#include "shell/SettingsFiles.h"
#include "shell/VisualOptions.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolBox>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <mutex>
#include <optional>

namespace {

const QString kLanguageOptions = QStringLiteral("Language Options");
const QString kLanguageFiles = QStringLiteral("Language Files");
const QString kResourceStrings = QStringLiteral("Resourcestring");
const char *const kBuiltInPrefix = "velmoraBuiltIn";

// The languages that come with the program: name, file name below AppFolder, resource.
struct TShippedLanguage
{
    const char *Name;
    const char *File;
    const char *Resource;
};
const TShippedLanguage kShipped[] = {{"German", "lang/German.ini", ":/lang/German.ini"}};

bool isCaption(const QString &name)
{
    return name.compare(QStringLiteral("Caption"), Qt::CaseInsensitive) == 0;
}

bool isHint(const QString &name)
{
    return name.compare(QStringLiteral("Hint"), Qt::CaseInsensitive) == 0;
}

// An action without a tool tip of its own reports its text as one; that is no text to translate.
bool hasOwnToolTip(const QAction *action)
{
    QString implicit = action->text();
    implicit.remove(QLatin1Char('&'));
    if (implicit.endsWith(QStringLiteral("...")))
        implicit.chop(3);
    return action->toolTip() != implicit.trimmed();
}

// The tab widget or tool box page a widget is, with its index; nullptr when it is none.
QTabWidget *tabPageOf(QWidget *w, int *index)
{
    auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    if (tabs)
        *index = tabs->indexOf(w);
    return tabs && *index >= 0 ? tabs : nullptr;
}

QToolBox *toolBoxPageOf(QWidget *w, int *index)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto *box = qobject_cast<QToolBox *>(p)) {
            *index = box->indexOf(w);
            return *index >= 0 ? box : nullptr;
        }
    }
    return nullptr;
}

void treeNodes(QTreeWidgetItem *item, QList<QTreeWidgetItem *> *out)
{
    for (int i = 0; i < item->childCount(); ++i) {
        out->append(item->child(i));
        treeNodes(item->child(i), out);
    }
}

QList<QTreeWidgetItem *> allNodes(QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> out;
    treeNodes(tree->invisibleRootItem(), &out);
    return out;
}

// A tree whose texts are its nodes: one without a header. A tree widget that shows its header
// is a list of columns, and its captions are the column captions.
QTreeWidget *nodeTree(QWidget *w)
{
    auto *tree = qobject_cast<QTreeWidget *>(w);
    return tree && tree->isHeaderHidden() ? tree : nullptr;
}

// A view with column captions: a table, or a tree view that is no tree of nodes. A list has
// none (its model numbers its only column).
QAbstractItemView *gridView(QWidget *w)
{
    auto *view = qobject_cast<QAbstractItemView *>(w);
    if (!view || !view->model() || qobject_cast<QListView *>(w))
        return nullptr;
    return qobject_cast<QTableView *>(w) || qobject_cast<QTreeView *>(w) ? view : nullptr;
}

QStringList columnCaptions(const QAbstractItemModel *model)
{
    QStringList out;
    for (int c = 0; c < model->columnCount(); ++c)
        out << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

// Newlines cannot stand in an INI line: a caption of several lines is kept with "\n".
QString encodeLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

QString decodeLine(QString text)
{
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

QString readCaption(QObject *component, QWidget *form)
{
    if (component == form)
        return form->windowTitle();
    if (auto *a = qobject_cast<QAction *>(component))
        return a->isSeparator() ? QString() : a->text();
    if (auto *m = qobject_cast<QMenu *>(component))
        return m->title();
    auto *w = qobject_cast<QWidget *>(component);
    if (!w)
        return QString();
    int index = -1;
    if (QTabWidget *tabs = tabPageOf(w, &index))
        return tabs->tabText(index);
    if (QToolBox *box = toolBoxPageOf(w, &index))
        return box->itemText(index);
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    if (qobject_cast<QDockWidget *>(w) || qobject_cast<QToolBar *>(w))
        return w->windowTitle();
    if (auto *tree = nodeTree(w)) {
        QStringList texts;
        for (QTreeWidgetItem *item : allNodes(tree))
            texts << item->text(0);
        return ToCommaText(texts);
    }
    if (auto *view = gridView(w)) {
        const QStringList captions = columnCaptions(view->model());
        return std::all_of(captions.cbegin(), captions.cend(), [](const QString &c) { return c.isEmpty(); })
            ? QString()
            : ToCommaText(captions);
    }
    return QString();
}

// A text property is only replaced when it holds a text: an empty caption stays empty.
template<typename Get, typename Set>
bool replaceText(Get get, Set set, const QString &text)
{
    if (get().isEmpty())
        return false;
    set(text);
    return true;
}

bool setCaption(QObject *component, const QString &text)
{
    if (auto *a = qobject_cast<QAction *>(component))
        return !a->isSeparator()
            && replaceText([a] { return a->text(); }, [a](const QString &t) { a->setText(t); }, text);
    if (auto *m = qobject_cast<QMenu *>(component))
        return replaceText([m] { return m->title(); }, [m](const QString &t) { m->setTitle(t); }, text);
    auto *w = qobject_cast<QWidget *>(component);
    if (!w)
        return false;
    if (IsForm(w) || w->isWindow())
        return replaceText(
            [w] { return w->windowTitle(); }, [w](const QString &t) { w->setWindowTitle(t); }, text);
    int index = -1;
    if (QTabWidget *tabs = tabPageOf(w, &index))
        return replaceText([=] { return tabs->tabText(index); },
            [=](const QString &t) { tabs->setTabText(index, t); }, text);
    if (QToolBox *box = toolBoxPageOf(w, &index))
        return replaceText([=] { return box->itemText(index); },
            [=](const QString &t) { box->setItemText(index, t); }, text);
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return replaceText([b] { return b->text(); }, [b](const QString &t) { b->setText(t); }, text);
    if (auto *l = qobject_cast<QLabel *>(w))
        return replaceText([l] { return l->text(); }, [l](const QString &t) { l->setText(t); }, text);
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return replaceText([g] { return g->title(); }, [g](const QString &t) { g->setTitle(t); }, text);
    if (qobject_cast<QDockWidget *>(w) || qobject_cast<QToolBar *>(w))
        return replaceText(
            [w] { return w->windowTitle(); }, [w](const QString &t) { w->setWindowTitle(t); }, text);
    const QStringList texts = FromCommaText(text);
    if (auto *tree = nodeTree(w)) {
        // The nodes in order take the texts in order, as far as both lists reach.
        const QList<QTreeWidgetItem *> nodes = allNodes(tree);
        for (int i = 0; i < nodes.size() && i < texts.size(); ++i)
            nodes[i]->setText(0, texts[i]);
        return true;
    }
    if (auto *view = gridView(w)) {
        QAbstractItemModel *model = view->model();
        for (int c = 0; c < model->columnCount() && c < texts.size(); ++c)
            if (!model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty())
                model->setHeaderData(c, Qt::Horizontal, texts[c], Qt::DisplayRole);
        return true;
    }
    return false;
}

bool setHint(QObject *component, const QString &text)
{
    if (auto *a = qobject_cast<QAction *>(component))
        return hasOwnToolTip(a)
            && replaceText([a] { return a->toolTip(); }, [a](const QString &t) { a->setToolTip(t); }, text);
    if (auto *w = qobject_cast<QWidget *>(component))
        return replaceText([w] { return w->toolTip(); }, [w](const QString &t) { w->setToolTip(t); }, text);
    return false;
}

void collectComponents(QObject *parent, QList<QObject *> *out)
{
    for (QObject *child : parent->children()) {
        // A frame or dialog the window holds translates itself, under its own section.
        if (!IsOwnPart(child))
            continue;
        const QString name = child->objectName();
        if (!name.isEmpty() && !name.startsWith(QStringLiteral("qt_")))
            out->append(child);
        collectComponents(child, out);
    }
}

IniFile readSettings()
{
    IniFile ini;
    LoadSettingsFile(ini, SettingsFileName());
    return ini;
}

// The settings file to change, or false when it is damaged and must be left alone.
bool editSettings(IniFile *ini, QString *problem = nullptr)
{
    return LoadSettingsFile(*ini, SettingsFileName(), problem);
}

QString fileNameOfEntry(const QString &entry)
{
    const int eq = int(entry.indexOf(QLatin1Char('=')));
    if (eq < 0)
        return QString();
    const QStringList parts = FromCommaText(entry.mid(eq + 1));
    return parts.isEmpty() ? QString() : parts.first();
}

} // namespace

TMultiLanguages::TMultiLanguages(QWidget *form)
    : QObject(form)
    , Form(form)
{ }

QString TMultiLanguages::FindLanguageFile()
{
    LanguageFile.clear();
    if (LanguageName.isEmpty())
        return LanguageFile;
    for (const QString &entry : LanguageList)
        if (entry.contains(LanguageName))
            LanguageFile = fileNameOfEntry(entry);
    return LanguageFile;
}

QString TMultiLanguages::SectionName(const QString &formName)
{
    const int underscore = int(formName.indexOf(QLatin1Char('_')));
    return underscore < 0 ? formName : formName.left(underscore);
}

QList<QObject *> TMultiLanguages::Components() const
{
    QList<QObject *> out;
    if (!Form)
        return out;
    out.append(Form);
    collectComponents(Form, &out);
    return out;
}

bool TMultiLanguages::SetProperty(QObject *component, const QString &propertyName, const QString &text)
{
    if (!component)
        return false;
    if (isCaption(propertyName))
        return setCaption(component, text);
    if (isHint(propertyName))
        return setHint(component, text);
    return false;
}

QString TMultiLanguages::ReadProperty(QObject *component, const QString &propertyName)
{
    if (!component)
        return QString();
    if (isCaption(propertyName)) {
        auto *w = qobject_cast<QWidget *>(component);
        QWidget *form = w && (IsForm(w) || w->isWindow()) && !qobject_cast<QMenu *>(w) ? w : nullptr;
        return readCaption(component, form);
    }
    if (isHint(propertyName)) {
        if (auto *a = qobject_cast<QAction *>(component))
            return hasOwnToolTip(a) ? a->toolTip() : QString();
        if (auto *w = qobject_cast<QWidget *>(component))
            return w->toolTip();
    }
    return QString();
}

void TMultiLanguages::RestoreBuiltInTexts(const QList<QObject *> &components) const
{
    // The built-in texts are kept when a window is first translated, so that a window translated
    // again (the main window after another language was chosen) starts from them: English has
    // no file of its own and would otherwise leave the last language in place.
    for (QObject *c : components) {
        for (const QString &property : PropertyNames) {
            const QByteArray key = QByteArray(kBuiltInPrefix) + property.toLatin1();
            const QVariant kept = c->property(key.constData());
            if (kept.isValid()) {
                // A text that was empty at first is one the window sets itself (a status panel).
                if (!kept.toString().isEmpty())
                    SetProperty(c, property, kept.toString());
            } else {
                c->setProperty(key.constData(), ReadProperty(c, property));
            }
        }
    }
}

void TMultiLanguages::Translate()
{
    if (!Form)
        return;
    const QList<QObject *> components = Components();
    RestoreBuiltInTexts(components);
    if (FindLanguageFile().isEmpty())
        return;
    IniFile file;
    const bool sound = LoadSettingsFile(file, LanguageFilePath(LanguageFile));
    const QString section = SectionName(Form->objectName());
    if (section.isEmpty())
        return;
    const QStringList lines = file.sectionValues(section);
    if (lines.isEmpty()) {
        // A damaged file is not written back: the translator's work in it stays as it is.
        if (sound)
            Harvest(file, section);
        return;
    }
    for (const QString &line : lines) {
        const int dot = int(line.indexOf(QLatin1Char('.')));
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (dot <= 0 || eq < dot)
            continue;
        const QString name = line.left(dot).trimmed();
        const QString property = line.mid(dot + 1, eq - dot - 1).trimmed();
        const QString text = decodeLine(line.mid(eq + 1));
        // Any error on one line leaves the rest of the file to do.
        for (QObject *c : components) {
            const QString cname = c == Form ? section : c->objectName();
            if (cname.compare(name, Qt::CaseInsensitive) == 0)
                SetProperty(c, property, text);
        }
    }
}

void TMultiLanguages::Harvest(IniFile &file, const QString &section)
{
    QSet<QString> written;
    for (QObject *c : Components()) {
        const QString name = c == Form ? section : c->objectName();
        for (const QString &property : PropertyNames) {
            const QString key = name + QLatin1Char('.') + property;
            if (written.contains(key.toLower()))
                continue;
            const QString text = ReadProperty(c, property);
            if (text.isEmpty())
                continue;
            file.writeString(section, key, encodeLine(text));
            written.insert(key.toLower());
        }
    }
    if (!written.isEmpty())
        SaveSettingsFile(file);
}

QString DefaultLanguage()
{
    const QString name
        = readSettings().readString(kLanguageOptions, QStringLiteral("DefaultLanguage")).trimmed();
    return name.isEmpty() ? QStringLiteral("English") : name;
}

QStringList LanguageFileList()
{
    return readSettings().sectionValues(kLanguageFiles);
}

bool AddLanguage(const QString &name, const QString &file, QString *problem)
{
    IniFile ini;
    if (!editSettings(&ini, problem))
        return false;
    ini.writeString(kLanguageFiles, name, ToCommaText({file}));
    return SaveSettingsFile(ini, problem);
}

bool SetDefaultLanguage(const QString &name, QString *problem)
{
    IniFile ini;
    if (!editSettings(&ini, problem))
        return false;
    ini.writeString(kLanguageOptions, QStringLiteral("DefaultLanguage"), name);
    return SaveSettingsFile(ini, problem);
}

bool WriteLanguageFileList(const QStringList &pairs, QString *problem)
{
    IniFile ini;
    if (!editSettings(&ini, problem))
        return false;
    ini.eraseSection(kLanguageFiles);
    for (const QString &pair : pairs) {
        const int eq = int(pair.indexOf(QLatin1Char('=')));
        if (eq <= 0)
            continue;
        ini.writeString(kLanguageFiles, pair.left(eq).trimmed(), ToCommaText({fileNameOfEntry(pair)}));
    }
    return SaveSettingsFile(ini, problem);
}

QString LanguageFilePath(const QString &fileName)
{
    if (fileName.isEmpty())
        return QString();
    if (QFileInfo(fileName).isAbsolute())
        return fileName;
    return TdmGenel::AppFolder() + fileName;
}

QString CurrentLanguageFilePath()
{
    TMultiLanguages finder(nullptr);
    finder.LanguageName = DefaultLanguage();
    finder.LanguageList = LanguageFileList();
    return LanguageFilePath(finder.FindLanguageFile());
}

void ApplyLanguage(QWidget *form)
{
    if (!form)
        return;
    MarkAsForm(form);
    auto *languages = new TMultiLanguages(form);
    languages->LanguageName = DefaultLanguage();
    languages->LanguageList = LanguageFileList();
    languages->Translate();
    delete languages;
}

namespace {

// What a file looked like when it was read: a change of path, time or size means read it again.
struct TFileStamp
{
    QString Path;
    QDateTime Modified;
    qint64 Size = -1;

    static TFileStamp Of(const QString &path)
    {
        const QFileInfo info(path);
        return {path, info.lastModified(), info.exists() ? info.size() : -1};
    }
    bool operator==(const TFileStamp &) const = default;
};

} // namespace

QString LookupResourceString(const QString &key, const QString &defaultText)
{
    if (key.isEmpty())
        return defaultText;
    // Status texts ask on every tick and keystroke: the settings and the language file are read
    // again only when either has changed since the last question.
    static std::mutex lock;
    static std::optional<TFileStamp> settingsRead, languageRead;
    static QString languagePath;
    static IniFile language;
    const std::lock_guard guard(lock);
    const TFileStamp settings = TFileStamp::Of(SettingsFileName());
    if (settingsRead != settings) {
        settingsRead = settings;
        languagePath = CurrentLanguageFilePath();
    }
    if (languagePath.isEmpty())
        return defaultText;
    const TFileStamp current = TFileStamp::Of(languagePath);
    if (languageRead != current) {
        languageRead = current;
        LoadSettingsFile(language, languagePath);
    }
    const QString text = decodeLine(language.readString(kResourceStrings, key));
    return text.isEmpty() ? defaultText : text;
}

void InstallLanguagesAndVisualOptions()
{
    SetPrepareFormFunction([](QWidget *form) {
        TdmGenel::ApplyLanguage(form);
        ApplyVisualOptions(form);
    });
    SetTranslateFunction(&LookupResourceString);
    SetSettingsProblemReporter([](const QString &message) {
        // Later, so the window being created is complete before a box opens over it.
        QTimer::singleShot(0, qApp, [message] {
            // Over the dialog open at the time (the login at start), else over the main window,
            // so the box stays in front and is not lost behind either.
            QWidget *parent = QApplication::activeModalWidget();
            if (!parent)
                parent = QApplication::activeWindow();
            for (QWidget *w : QApplication::topLevelWidgets())
                if (!parent && qobject_cast<QMainWindow *>(w) && w->isVisible())
                    parent = w;
            DebugOutput(message);
            QMessageBox::warning(parent, QStringLiteral("Settings"), message);
        });
    });
    InstallShippedLanguages();
}

void InstallShippedLanguages()
{
    Q_INIT_RESOURCE(lang);
    // A shipped file that is missing is put in place (a user's own copy is never overwritten).
    for (const TShippedLanguage &lang : kShipped) {
        const QString target = LanguageFilePath(QLatin1String(lang.File));
        if (QFileInfo::exists(target))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile source(QLatin1String(lang.Resource));
        QFile out(target);
        if (source.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
            out.write(source.readAll());
    }
    // The first start is the one that finds neither language section; the default language is
    // written with the list, so a user who later empties the list keeps it empty.
    IniFile ini;
    if (!editSettings(&ini) || ini.sectionExists(kLanguageFiles) || ini.sectionExists(kLanguageOptions))
        return;
    ini.writeString(kLanguageOptions, QStringLiteral("DefaultLanguage"), QStringLiteral("English"));
    for (const TShippedLanguage &lang : kShipped)
        ini.writeString(kLanguageFiles, QLatin1String(lang.Name), QLatin1String(lang.File));
    SaveSettingsFile(ini);
}

QStringList FromCommaText(const QString &text)
{
    QStringList items;
    const int n = int(text.size());
    int i = 0;
    while (i <= n) {
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
        QString item;
        if (i < n && text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            // Anything between the closing quote and the next comma is dropped.
            while (i < n && text[i] != QLatin1Char(','))
                ++i;
        } else {
            const int comma = int(text.indexOf(QLatin1Char(','), i));
            const int end = comma < 0 ? n : comma;
            item = text.mid(i, end - i).trimmed();
            i = end;
        }
        items << item;
        if (i >= n)
            break;
        ++i; // the comma
        if (i == n) {
            items << QString(); // a trailing comma ends with an empty item
            break;
        }
    }
    if (items.size() == 1 && items.first().isEmpty() && text.trimmed().isEmpty())
        return {};
    return items;
}

QString ToCommaText(const QStringList &items)
{
    QStringList out;
    for (const QString &item : items) {
        const bool quote = item.contains(QLatin1Char(',')) || item.contains(QLatin1Char('"'))
            || item.contains(QLatin1Char(' ')) || item.trimmed() != item;
        if (quote)
            out << QLatin1Char('"') + QString(item).replace(QStringLiteral("\""), QStringLiteral("\"\""))
                    + QLatin1Char('"');
        else
            out << item;
    }
    return out.join(QLatin1Char(','));
}
