// The Environment Options dialog: the languages page with the Add Language dialog, the font page
// and its sample, and OK saving the page that is shown and every other page that was changed.
#include "shell/frmEnvironmentOptions.h"

#include "SettingsTestSupport.h"
#include "shell/frmAddLanguage.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

using settingstest::SettingsFixture;

class EnvironmentOptionsFrmTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        writeSettings("[System Font]\nSystemFontName=DejaVu Sans\nSystemFontSize=9\n[Language Options]\n"
                      "DefaultLanguage=German\n[Language Files]\nGerman=lang/German.ini\n");
        dialog = std::make_unique<TEnvironmentOptionsFrm>();
        dialog->SetMessageBoxFunction(
            [this](QWidget *, QMessageBox::Icon, const QString &text) { messages << text; });
        dialog->SetAddLanguageFunction([this](QWidget *) { return nextLanguage; });
        dialog->Prepare();
    }
    QStringList defaultLanguages() const
    {
        QStringList out;
        for (int i = 0; i < dialog->cboxDefaultLanguage->count(); ++i)
            out << dialog->cboxDefaultLanguage->itemText(i);
        return out;
    }

    std::unique_ptr<TEnvironmentOptionsFrm> dialog;
    QStringList messages;
    QString nextLanguage;
};

TEST_F(EnvironmentOptionsFrmTest, OpensWithTheLanguagesAndTheFont)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Environment Options"));
    EXPECT_EQ(defaultLanguages(), (QStringList {QStringLiteral("English"), QStringLiteral("German")}));
    EXPECT_EQ(dialog->cboxDefaultLanguage->currentText(), QStringLiteral("German"));
    EXPECT_EQ(dialog->LanguagePairs(), QStringList {QStringLiteral("German=lang/German.ini")});
    EXPECT_EQ(dialog->cboxFontName->currentText(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(dialog->edtFontSize->value(), 9);
    EXPECT_EQ(dialog->lblSample->text(), QStringLiteral("Sample Text  ABCD - 1234"));
    dialog->edtFontSize->setValue(14);
    EXPECT_EQ(dialog->lblSample->font().pointSize(), 14);
}

TEST_F(EnvironmentOptionsFrmTest, OkOnTheLanguagesPageWritesTheListAndTheDefault)
{
    nextLanguage = QStringLiteral("My Language=my files/lang, one.ini");
    dialog->btnAddLanguage->click();
    nextLanguage.clear(); // Cancel in the Add Language dialog adds nothing
    dialog->btnAddLanguage->click();
    EXPECT_EQ(defaultLanguages().last(), QStringLiteral("My Language"));
    dialog->cboxDefaultLanguage->setCurrentText(QStringLiteral("My Language"));
    dialog->ShowPage(0);
    dialog->btnOK->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    EXPECT_EQ(LanguageFileList(),
        (QStringList {QStringLiteral("German=lang/German.ini"),
            QStringLiteral("My Language=\"my files/lang, one.ini\"")}));
    EXPECT_EQ(DefaultLanguage(), QStringLiteral("My Language"));
    LoadSystemFont();
    EXPECT_EQ(SystemFont().Size, 9);
}

TEST_F(EnvironmentOptionsFrmTest, OkOnTheFontPageWritesOnlyTheFont)
{
    dialog->ShowPage(1);
    dialog->cboxFontName->setCurrentText(QStringLiteral("Liberation Sans"));
    dialog->edtFontSize->setValue(12);
    dialog->btnOK->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    LoadSystemFont();
    EXPECT_EQ(SystemFont().Name, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(SystemFont().Size, 12);
    EXPECT_EQ(DefaultLanguage(), QStringLiteral("German"));
}

// A change made on the other page is saved too (a language chosen, then the font page shown).
TEST_F(EnvironmentOptionsFrmTest, OkSavesAChangeMadeOnTheOtherPage)
{
    const struct
    {
        const char *name;
        int shownAtOk;
    } cases[] = {{"language changed, OK on the font page", 1}, {"font changed, OK on the languages page", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.shownAtOk == 1)
            dialog->cboxDefaultLanguage->setCurrentText(QStringLiteral("English"));
        else
            dialog->edtFontSize->setValue(20);
        dialog->ShowPage(c.shownAtOk);
        dialog->btnOK->click();
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
        LoadSystemFont();
        EXPECT_EQ(DefaultLanguage(), c.shownAtOk == 1 ? QStringLiteral("English") : QStringLiteral("German"));
        EXPECT_EQ(SystemFont().Size, c.shownAtOk == 1 ? 9 : 20);
    }
}

TEST_F(EnvironmentOptionsFrmTest, RemovingTheDefaultLanguageFallsBackToEnglish)
{
    dialog->lvLanguages->setCurrentItem(dialog->lvLanguages->topLevelItem(0));
    dialog->btnRemoveLanguage->click();
    EXPECT_TRUE(dialog->LanguagePairs().isEmpty());
    EXPECT_EQ(dialog->cboxDefaultLanguage->currentText(), QStringLiteral("English"));
    dialog->btnOK->click();
    EXPECT_TRUE(LanguageFileList().isEmpty());
    EXPECT_EQ(DefaultLanguage(), QStringLiteral("English"));
}

TEST_F(EnvironmentOptionsFrmTest, DamagedSettingsFileKeepsTheDialogOpen)
{
    const QByteArray damaged("[Language Files]\nGerman=lang/German.ini\n???\n");
    writeSettings(damaged);
    dialog->btnOK->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("damaged")));
    EXPECT_EQ(settings(), damaged);
}

TEST_F(EnvironmentOptionsFrmTest, AddLanguageNeedsAName)
{
    TAddLanguageFrm add;
    QStringList warnings;
    add.SetMessageBoxFunction(
        [&warnings](QWidget *, QMessageBox::Icon, const QString &text) { warnings << text; });
    EXPECT_EQ(add.windowTitle(), QStringLiteral("Add Language"));
    add.edtLanguageFile->setText(QStringLiteral("fr.ini"));
    add.btnOK->click();
    EXPECT_EQ(add.result(), QDialog::Rejected);
    EXPECT_EQ(warnings, QStringList {QStringLiteral("Language Name must be specified")});
    add.edtLanguageName->setText(QStringLiteral("French"));
    add.btnOK->click();
    EXPECT_EQ(add.result(), QDialog::Accepted);
    EXPECT_EQ(add.Result(), QStringLiteral("French=fr.ini"));

    // A browsed file inside the program's folder is kept relative to it.
    EXPECT_EQ(
        TAddLanguageFrm::StoredFileName(path(QStringLiteral("lang/fr.ini"))), QStringLiteral("lang/fr.ini"));
    EXPECT_EQ(TAddLanguageFrm::StoredFileName(QStringLiteral("/elsewhere/fr.ini")),
        QStringLiteral("/elsewhere/fr.ini"));
}

} // namespace
