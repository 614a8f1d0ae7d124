// What the table's create dialogs build alike: named controls, editable lookup boxes filled from
// the dictionary, the DDL page's text box, and the Cancel / Execute row.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class OraSession;
class QBoxLayout;
class QComboBox;
class QDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

template<typename T>
T *Named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel *DialogLabel(const char *name, const char *caption, QWidget *parent);
// An editable box that offers the lookup's values and takes any other typed.
QComboBox *LookupBox(QWidget *parent, const QString &name);
// The first column, or the named field, of every row of sql; nothing when it fails (a lookup is
// a help, the value can still be typed).
QStringList LookupValues(OraSession *session, const QString &sql, const char *field = nullptr);
// The schemas of the instance, for the schema lookups.
QStringList SchemaNames(OraSession *session);
// The DDL page's box, in a fixed-width font, filling page.
QPlainTextEdit *AddDDLBox(QWidget *page);
// "Cancel" rejects; "Execute" closes the dialog with success when execute says true.
QPushButton *AddCancelExecute(QDialog *dialog, QBoxLayout *layout, std::function<bool()> execute);
