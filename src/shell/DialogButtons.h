// The OK and Cancel buttons at the foot of the settings dialogs: right-aligned, OK the default
// button, named btnOK and btnCancel so the language files reach them.
#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

inline QHBoxLayout *OkCancelButtons(QDialog *dialog, QPushButton **ok, QPushButton **cancel)
{
    *ok = new QPushButton(QStringLiteral("OK"), dialog);
    (*ok)->setObjectName(QStringLiteral("btnOK"));
    (*ok)->setDefault(true);
    *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    (*cancel)->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(*ok);
    buttons->addWidget(*cancel);
    return buttons;
}
