// The Visual Options dialog: the template list, loading a template into the controls, the live
// preview and saving under a name.
#include "shell/frmVisualOptions.h"

#include "SettingsTestSupport.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

using settingstest::SettingsFixture;

// Drives the dialog against a settings file on disk and checks both the controls and what OK
// leaves in that file. SetUp writes the file before the dialog is built and calls Prepare last, so
// a test starts with Blue loaded as the default template. Tests then reach controls by their
// settings key, press btnOK and read the outcome from the dialog's result, the file and the
// recorded messages. Message texts collect in one list, so a test can show that a box came up as
// well as that none did.
class VisualOptionsFrmTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // Green leaves out Tree-HideSelection and gives PageControl-Style an unknown value, so
        // switching to it from Blue tests missing keys and odd values together.
        write(QStringLiteral("TALVEN_GUI.INI"),
            "[Default]\nDefaultTemplate=Blue\n[Blue]\nButton-LookAndFee=Office11\nTree-HideSelection=1\n"
            "[Green]\nButton-LookAndFee=Flat\nPageControl-Style=Bogus\n");
        dialog = std::make_unique<TVisualOptionsFrm>();
        // A modal box would hold up btnOK->click() with nobody there to close it, so the texts are
        // recorded instead.
        dialog->SetMessageBoxFunction(
            [this](QWidget *, QMessageBox::Icon, const QString &text) { messages << text; });
        dialog->Prepare();
    }
    // The cast gives null when the key's control is of another type, and callers use the result
    // unchecked, so pass keys shown as a combo box here and keys shown as a check box to check().
    QComboBox *combo(const char *key) const { return qobject_cast<QComboBox *>(dialog->KeyControl(key)); }
    QCheckBox *check(const char *key) const { return qobject_cast<QCheckBox *>(dialog->KeyControl(key)); }
    QPushButton *previewButton() const
    {
        return dialog->Preview()->findChild<QPushButton *>(QStringLiteral("prvButton"));
    }

    std::unique_ptr<TVisualOptionsFrm> dialog;
    QStringList messages;
};

TEST_F(VisualOptionsFrmTest, OpensOnTheDefaultTemplate)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Visual Options"));
    QStringList names;
    for (int i = 0; i < dialog->cboxTemplate->count(); ++i)
        names << dialog->cboxTemplate->itemText(i);
    // [Default] holds a setting and is no template, so it must not turn up among the names.
    EXPECT_EQ(names, (QStringList {QStringLiteral("Blue"), QStringLiteral("Green")}));
    EXPECT_EQ(dialog->cboxTemplate->currentText(), QStringLiteral("Blue"));
    EXPECT_EQ(combo("Button-LookAndFee")->currentText(), QStringLiteral("Office11"));
    EXPECT_TRUE(check("Tree-HideSelection")->isChecked());
    EXPECT_TRUE(previewButton()->styleSheet().contains(QStringLiteral("border-radius")));

    // Nine pages, chosen from the category tree; every key has its control on its page.
    ASSERT_EQ(dialog->tvCategory->topLevelItemCount(), 9);
    EXPECT_EQ(dialog->tvCategory->topLevelItem(7)->text(0), QStringLiteral("Sipletters"));
    dialog->ShowPage(5);
    EXPECT_EQ(dialog->pcOptions->currentWidget()->objectName(), QStringLiteral("tsPageControl"));
    for (const TVisualKey &key : VisualKeys())
        EXPECT_EQ(dialog->KeyControl(key.Key)->parentWidget(), dialog->pcOptions->widget(key.Page))
            << key.Key;
}

TEST_F(VisualOptionsFrmTest, ChoosingATemplateLoadsItAndThePreviewFollows)
{
    dialog->SelectTemplate(QStringLiteral("Green"));
    EXPECT_EQ(combo("Button-LookAndFee")->currentText(), QStringLiteral("Flat"));
    // Blue had this box ticked and Green has no such key, so the tick must be cleared and not
    // carried over.
    EXPECT_FALSE(check("Tree-HideSelection")->isChecked());
    // A value the list does not offer is shown as it stands and saved back unchanged.
    EXPECT_EQ(combo("PageControl-Style")->currentText(), QStringLiteral("Bogus"));

    combo("Button-LookAndFee")->setCurrentText(QStringLiteral("Office11"));
    EXPECT_TRUE(previewButton()->styleSheet().contains(QStringLiteral("border-radius")));
    // The first entry gives the preview no style sheet at all, so the way back from a styled look
    // is checked too.
    combo("Button-LookAndFee")->setCurrentIndex(0);
    EXPECT_TRUE(previewButton()->styleSheet().isEmpty());
}

TEST_F(VisualOptionsFrmTest, OkNeedsATemplateName)
{
    const QByteArray before = read(QStringLiteral("TALVEN_GUI.INI"));
    for (const char *name : {"", "   "}) {
        dialog->cboxTemplate->setCurrentText(QLatin1String(name));
        dialog->btnOK->click();
        // A QDialog's result is Rejected before anything is pressed, so the two messages and the
        // unchanged file are what show that OK was refused.
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    EXPECT_EQ(messages, QStringList(2, QStringLiteral("Template Name must be specified")));
    EXPECT_EQ(read(QStringLiteral("TALVEN_GUI.INI")), before);
}

TEST_F(VisualOptionsFrmTest, OkSavesTheControlsUnderTheNameAndMakesItTheDefault)
{
    // Typing a new name leaves the controls on Blue's values, which is why Night is saved with
    // Office11 although only two controls are changed.
    dialog->cboxTemplate->setCurrentText(QStringLiteral("Night"));
    combo("Tree-BorderStyle")->setCurrentText(QStringLiteral("Thick"));
    check("GroupBox-Shadow")->setChecked(true);
    dialog->btnOK->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(messages.isEmpty());

    const IniFile ini(path(QStringLiteral("TALVEN_GUI.INI")));
    EXPECT_EQ(ini.readString(QStringLiteral("Default"), QStringLiteral("DefaultTemplate")),
        QStringLiteral("Night"));
    EXPECT_EQ(
        ini.readString(QStringLiteral("Night"), QStringLiteral("Tree-BorderStyle")), QStringLiteral("Thick"));
    EXPECT_EQ(
        ini.readString(QStringLiteral("Night"), QStringLiteral("GroupBox-Shadow")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(QStringLiteral("Night"), QStringLiteral("Button-LookAndFee")),
        QStringLiteral("Office11"));
    // OK writes a line for each key, not just for the changed ones.
    EXPECT_EQ(ini.sectionKeys(QStringLiteral("Night")).size(), VisualKeyCount);
}

TEST_F(VisualOptionsFrmTest, TheDefaultSectionIsNoTemplateToSaveInto)
{
    // Saved as "Default", the template would erase the line that names the template in use.
    dialog->cboxTemplate->setCurrentText(QStringLiteral("default"));
    // Typed in lower case, the name must still be taken for the [Default] section.
    dialog->btnOK->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(IniFile(path(QStringLiteral("TALVEN_GUI.INI")))
                  .readString(QStringLiteral("Default"), QStringLiteral("DefaultTemplate")),
        QStringLiteral("Blue"));
}

TEST_F(VisualOptionsFrmTest, DamagedTemplateFileIsReportedOnOk)
{
    const QByteArray damaged("[Default]\nDefaultTemplate=Blue\nnot a line\n");
    // The file is damaged after Prepare has read it, so the bad line is met only when OK goes back
    // to the file.
    write(QStringLiteral("TALVEN_GUI.INI"), damaged);
    dialog->cboxTemplate->setCurrentText(QStringLiteral("Blue"));
    dialog->btnOK->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("damaged")));
    EXPECT_EQ(read(QStringLiteral("TALVEN_GUI.INI")), damaged);
}

} // namespace
