// The "Visual Options" dialog: edits the visual templates of "TALVEN_GUI.INI". A category tree
// selects the page of each group of keys; the preview beside the pages shows sample controls in
// the look the controls describe, changed at once with every value. OK saves the values under the
// template name, which becomes the template in use.
#pragma once

#include "shell/MessageBox.h"
#include "shell/VisualOptions.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

class TVisualOptionsFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TVisualOptionsFrm(QWidget *parent = nullptr);

    // Runs the dialog modally; true when a template was saved.
    static bool Execute(QWidget *parent);

    // Fills the template list and shows the template in use.
    void Prepare();
    // The values the controls hold, and the reverse.
    TVisualTemplate ControlValues() const;
    void SetControlValues(const TVisualTemplate &values);
    // Loads the named template into the controls.
    void SelectTemplate(const QString &name);
    void ShowPage(int page);

    // The control of a key: a QComboBox for a text key, a QCheckBox for a flag.
    QWidget *KeyControl(const char *key) const;
    QWidget *Preview() const { return m_preview; }

    void SetMessageBoxFunction(TMessageBoxFn fn) { m_messageBox = std::move(fn); }

    QLabel *lblTemplate = nullptr;
    QComboBox *cboxTemplate = nullptr;
    QTreeWidget *tvCategory = nullptr;
    QStackedWidget *pcOptions = nullptr;
    QGroupBox *gbPreview = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void buildControls();
    QWidget *buildPreview();
    void updatePreview();
    void btnOKClick();

    std::array<QWidget *, VisualKeyCount> m_controls {};
    QWidget *m_preview = nullptr;
    bool m_filling = false;
    TMessageBoxFn m_messageBox;
};
