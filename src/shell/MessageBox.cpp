#include "shell/MessageBox.h"

void ShowMessageBox(const TMessageBoxFn &fn, QWidget *parent, QMessageBox::Icon icon, const QString &title,
    const QString &text)
{
    if (fn) {
        fn(parent, icon, text);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}
