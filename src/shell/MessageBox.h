// The shell's message boxes. Windows show their errors, warnings and confirmations through one
// function, which a test can replace to read the text without a modal loop.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

using TMessageBoxFn = std::function<void(QWidget *parent, QMessageBox::Icon icon, const QString &text)>;

// Through fn when one is set, else in a modal box with an OK button over parent.
void ShowMessageBox(const TMessageBoxFn &fn, QWidget *parent, QMessageBox::Icon icon, const QString &title,
    const QString &text);
