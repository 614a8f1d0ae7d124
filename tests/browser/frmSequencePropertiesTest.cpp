// The sequence pane and dialog on LOCAL: the pane shows a sequence's options, grants and script;
// the dialog creates, alters and refuses; the pane drops.
#include "ObjectPanesTestSupport.h"

#include "browser/BrowserQueries.h"
#include "browser/sequences/frmSequenceProperties.h"
#include "model/OraSequence.h"

using namespace browsertest;

namespace {

// Adds no members of its own: the browser, the canned answers and the recorded messages used below
// come from ObjectPaneTest and the support header.
class SequencePaneTest : public ObjectPaneTest
{
};

TEST_F(SequencePaneTest, SelectingASequenceShowsItsValuesGrantsAndScript)
{
    // The options avoid Oracle's defaults, so a field that shows a default fails. ORDER is left
    // out, which is why edtOrderFlag must read "No" while edtCycleFlag reads "Yes". CYCLE needs a
    // cache smaller than one cycle: 1 to 900 by 3 gives 300 values, so 10 fits.
    ASSERT_TRUE(exec(
        QStringLiteral("create sequence SEQ_SHOW start with 5 increment by 3 maxvalue 900 cache 10 cycle")));
    ASSERT_TRUE(exec(QStringLiteral("grant select on SEQ_SHOW to public")));
    // The sequence was created by plain SQL, not through the browser, so its node is read again
    // before it is selected.
    browser->RefreshKind(okSequences);
    auto *pane = show<TSequencePropertiesFrm>(okSequences, QStringLiteral("SEQ_SHOW"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->FieldText("edtName"), QStringLiteral("SEQ_SHOW"));
    EXPECT_EQ(pane->FieldText("edtIncrementBy"), QStringLiteral("3"));
    EXPECT_EQ(pane->FieldText("edtMaxValue"), QStringLiteral("900"));
    EXPECT_EQ(pane->FieldText("edtCacheSize"), QStringLiteral("10"));
    EXPECT_EQ(pane->FieldText("edtCycleFlag"), QStringLiteral("Yes"));
    EXPECT_EQ(pane->FieldText("edtOrderFlag"), QStringLiteral("No"));
    EXPECT_TRUE(pane->Description().startsWith(QStringLiteral("SEQ_SHOW")))
        << pane->Description().toStdString();
    EXPECT_TRUE(pane->ScriptText().contains(QStringLiteral("CREATE SEQUENCE SCOTT.SEQ_SHOW")));
    EXPECT_TRUE(pane->ScriptText().contains(QStringLiteral("INCREMENT BY 3")));
    EXPECT_EQ(gridColumn(pane->Grid("gridGrants"), QStringLiteral("Grant To")),
        QStringList {QStringLiteral("PUBLIC")});
    // The object popup offers the pane's commands.
    ASSERT_NE(pane->KindPopup, nullptr);
    // Compares pointers: the popup has to hold the very action the pane triggers, not a second one
    // with the same text.
    EXPECT_TRUE(pane->KindPopup->actions().contains(pane->Command("btnDropSequence")));
}

TEST_F(SequencePaneTest, CreateAlterAndDropThroughThePane)
{
    // Only gives the pane something to show, since the create command is reached through a
    // selected sequence.
    ASSERT_TRUE(exec(QStringLiteral("create sequence SEQ_BASE")));
    browser->RefreshKind(okSequences);
    auto *pane = show<TSequencePropertiesFrm>(okSequences, QStringLiteral("SEQ_BASE"));
    ASSERT_NE(pane, nullptr);

    // The lambda has to be registered before the command is triggered, because it is the command
    // that opens the dialog the lambda drives.
    onDialog<TSequenceDetailFrm>([](TSequenceDetailFrm *d) {
        EXPECT_TRUE(d->CreateMode());
        // The match is exact, trailing space included.
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Create Sequence "));
        setText(d, "edtSequenceName", QStringLiteral("SEQ_MADE"));
        setText(d, "edtStartWith", QStringLiteral("100"));
        // An emptied box leaves its clause out rather than writing the keyword bare.
        setText(d, "edtMaxValue", QString());
        setText(d, "edtCache", QStringLiteral("20"));
        // Turning to the second page brings the DDL up to date with the boxes, so it comes before
        // DDLText() is read.
        d->Pages()->setCurrentIndex(1);
        EXPECT_FALSE(d->DDLText().contains(QStringLiteral("MAXVALUE"))) << d->DDLText().toStdString();
        EXPECT_TRUE(d->Execute());
    });
    pane->Command("btnCreateSequence")->trigger();
    // Without this check a dialog that never opened would skip all the expectations inside the
    // lambda and the test could still pass them by.
    EXPECT_TRUE(driven);
    EXPECT_EQ(value(QStringLiteral("select cache_size from all_sequences where sequence_name = 'SEQ_MADE'")),
        QStringLiteral("20"));
    // The test does not call RefreshKind here, so the create command itself has to bring the new
    // node into the tree.
    EXPECT_TRUE(inTree(okSequences, QStringLiteral("SEQ_MADE")));

    pane = show<TSequencePropertiesFrm>(okSequences, QStringLiteral("SEQ_MADE"));
    ASSERT_NE(pane, nullptr);
    onDialog<TSequenceDetailFrm>([](TSequenceDetailFrm *d) {
        EXPECT_FALSE(d->CreateMode());
        // ALTER SEQUENCE is used on an existing name, so name and start value are shown but locked
        // in this mode.
        EXPECT_FALSE(child<QLineEdit>(d, "edtSequenceName")->isEnabled());
        EXPECT_FALSE(child<QLineEdit>(d, "edtStartWith")->isEnabled());
        // The box is looked up by exactly this string, which differs from the pane's own
        // "edtIncrementBy" read below.
        setText(d, "edtIcrementBy", QStringLiteral("5"));
        EXPECT_TRUE(d->Execute());
    });
    pane->Command("btnAlterSequence")->trigger();
    EXPECT_EQ(
        value(QStringLiteral("select increment_by from all_sequences where sequence_name = 'SEQ_MADE'")),
        QStringLiteral("5"));
    // The same pane is read without being shown again, so altering must also reload its fields.
    EXPECT_EQ(pane->FieldText("edtIncrementBy"), QStringLiteral("5"));

    // Sets the answer the next confirmation gets. After No, exactly one question has been
    // recorded, so create and alter asked nothing, and the sequence is still there. After Yes it
    // leaves both the dictionary and the tree.
    question = QMessageBox::No;
    pane->Command("btnDropSequence")->trigger();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(inTree(okSequences, QStringLiteral("SEQ_MADE")));
    question = QMessageBox::Yes;
    pane->Command("btnDropSequence")->trigger();
    EXPECT_TRUE(
        value(QStringLiteral("select sequence_name from all_sequences where sequence_name = 'SEQ_MADE'"))
            .isEmpty());
    EXPECT_FALSE(inTree(okSequences, QStringLiteral("SEQ_MADE")));
}

TEST_F(SequencePaneTest, TheDialogRefusesAMissingNameOrSchema)
{
    struct Case
    {
        QString Name, Schema, Warning;
    };
    const Case cases[]
        = {{QString(), QStringLiteral("SCOTT"), QStringLiteral("Sequence Name must be specified")},
            {QStringLiteral("SEQ_X"), QString(), QStringLiteral("Schema Name must be specified")}};
    for (const Case &c : cases) {
        // Declared before the dialog, which is given its address, so it outlives the dialog at the
        // end of each pass.
        TSequence sequence;
        sequence.Session = browser->Session();
        TSequenceDetailFrm d(&sequence, true);
        std::vector<TMessage> warnings;
        d.SetMessageBox([&](QWidget *, QMessageBox::Icon, const QString &text) {
            warnings.push_back({QMessageBox::Warning, text});
        });
        setText(&d, "edtSequenceName", c.Name);
        setText(&d, "lcSequenceSchema", c.Schema);
        // The page change is refused with a first warning and the index falls back to 0. Execute()
        // then repeats the check and adds the second, hence the count of 2.
        d.Pages()->setCurrentIndex(1);
        EXPECT_EQ(d.Pages()->currentIndex(), 0) << c.Warning.toStdString();
        EXPECT_FALSE(d.Execute());
        ASSERT_EQ(warnings.size(), 2u);
        EXPECT_EQ(warnings.back().Text, c.Warning);
        // A refusal must not write to the caller's object: in the second case SEQ_X was typed, yet
        // Name stays empty.
        EXPECT_TRUE(sequence.Name.isEmpty());
        EXPECT_FALSE(d.Result());
    }
}

TEST_F(SequencePaneTest, AFailedExecuteKeepsTheDialogOpenAndReportsAChange)
{
    ASSERT_TRUE(exec(QStringLiteral("create sequence SEQ_TAKEN")));
    TSequence sequence;
    sequence.Session = browser->Session();
    // The schema box is not set in this test, so the SCOTT in the DDL checked at the end comes
    // from Owner.
    sequence.Owner = QStringLiteral("SCOTT");
    TSequenceDetailFrm d(&sequence, true);
    // show() returns at once, unlike a modal run, and makes isVisible() meaningful after
    // Execute().
    d.show();
    setText(&d, "edtSequenceName", QStringLiteral("SEQ_TAKEN"));
    // True although the server rejects the statement: false is what a failed field check gives, as
    // in the test above. The ORA error is found only in runnerMessages.
    EXPECT_TRUE(d.Execute());
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.Result());
    ASSERT_FALSE(runnerMessages.empty());
    EXPECT_TRUE(runnerMessages.back().Text.contains(QStringLiteral("ORA-00955")))
        << runnerMessages.back().Text.toStdString();
    // The DDL page was not opened here, so Execute() builds the text by itself.
    EXPECT_TRUE(d.DDLText().startsWith(QStringLiteral("CREATE SEQUENCE SCOTT.SEQ_TAKEN")));
}

} // namespace
