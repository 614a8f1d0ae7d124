/*
 * Small builders and lookups shared by dialogs. The widgets are parented to what the caller passes
 * in, so Qt deletes them with it, and the lookups turn a query into a plain list of strings that
 * may be empty.
 */
#include "browser/tables/DialogParts.h"

#include "model/ModelAction.h"
#include "platform/RecordTable.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QLabel *DialogLabel(const char *name, const char *caption, QWidget *parent)
{
    return Named(new QLabel(QLatin1String(caption), parent), name);
}

QComboBox *LookupBox(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    // Without this, pressing Enter would add the typed text to the offered values.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QStringList LookupValues(OraSession *session, const QString &sql, const char *field)
{
    QStringList out;
    // No session gives an empty list, just as a failed query does.
    if (!session)
        return out;
    try {
        auto rows = QueryIntoTable(session, sql);
        // Without a field name the first column is taken. An unknown name gives a negative index,
        // which keeps the loop from running.
        const int f = field ? rows->fieldIndex(QLatin1String(field)) : 0;
        for (int r = 0; f >= 0 && r < rows->recordCount(); ++r)
            out << rows->rowText(r, f);
    } catch (const std::exception &) { }
    return out;
}

QStringList SchemaNames(OraSession *session)
{
    return LookupValues(session, QStringLiteral("select username from sys.all_users order by username"));
}

QPlainTextEdit *AddDDLBox(QWidget *page)
{
    // Installs itself as the page's layout, so page must not have one yet.
    auto *layout = new QVBoxLayout(page);
    auto *box = Named(new QPlainTextEdit(page), "memDDL");
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    box->setFont(mono);
    layout->addWidget(box);
    return box;
}

QPushButton *AddCancelExecute(QDialog *dialog, QBoxLayout *layout, std::function<bool()> execute)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = Named(new QPushButton(QStringLiteral("Cancel"), dialog), "btnCancel");
    auto *run = Named(new QPushButton(QStringLiteral("Execute"), dialog), "btnExecute");
    buttons->addWidget(cancel);
    buttons->addWidget(run);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The lambda keeps its own copy of execute for as long as the button is connected. When
    // execute returns false the dialog stays open with its input intact.
    QObject::connect(run, &QPushButton::clicked, dialog, [dialog, execute] {
        if (execute())
            dialog->accept();
    });
    return run;
}
