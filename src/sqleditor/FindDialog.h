// The find and the replace dialog of the SQL editor window: one modeless dialog in two modes,
// with the search text, the replacement (replace mode only), match case and whole word.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TFindDialog(QWidget *parent = nullptr);

    void SetReplaceMode(bool replace);
    bool ReplaceMode() const { return m_replaceMode; }
    QString FindText() const;
    QString ReplaceText() const;
    bool MatchCase() const;
    bool WholeWord() const;
    QLineEdit *FindEdit() const { return m_find; }
    QLineEdit *ReplaceEdit() const { return m_replace; }

Q_SIGNALS:
    void findNext();
    void replaceOne();
    void replaceAll();

private:
    bool m_replaceMode = false;
    QLineEdit *m_find = nullptr;
    QLabel *m_replaceLabel = nullptr;
    QLineEdit *m_replace = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QPushButton *m_replaceButton = nullptr;
    QPushButton *m_replaceAllButton = nullptr;
};
