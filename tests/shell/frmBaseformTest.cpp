// The pane base class and the pane list the schema browser keeps its panes in.
#include "shell/frmBaseform.h"

#include "common/TestSupport.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

class CountingPane : public TBaseform
{
public:
    void LoadObject(const QString &objectName, const QString &schemaName) override
    {
        loaded << schemaName + QLatin1Char('.') + objectName;
    }
    QStringList loaded;
};

TEST(Baseform, KindCaptions)
{
    const QStringList expected = {"Tables", "Views", "Indexes", "Triggers", "Sequences", "Packages",
        "Procedures", "Functions", "Types", "Synonyms", "Public Synonyms", "Database Links", "Users", "Roles",
        "Sys Privs", "Directories", "Rollback Segments", "Tablespaces", "Redo Log Groups", "Control Files",
        "Columns", "Constraints"};
    for (int kind = 0; kind < expected.size(); ++kind)
        EXPECT_EQ(ObjectKindCaption(kind), expected[kind]) << kind;
    EXPECT_EQ(ObjectKindCaption(22), QString());
    EXPECT_EQ(ObjectKindCaption(-1), QString());

    TBaseform pane;
    pane.ObjectKind = 10;
    EXPECT_EQ(pane.ObjectKindName(), QStringLiteral("Public Synonyms"));
    EXPECT_EQ(pane.KindPopup, nullptr);
    pane.LoadObject(QStringLiteral("EMP"), QStringLiteral("SCOTT")); // the base does nothing
}

TEST(Baseform, PaneListOwnsItsPanes)
{
    QPointer<TBaseform> first, second, freedElsewhere;
    {
        TDBObjects panes;
        first = panes.Add<TBaseform>();
        auto *counting = panes.Add<CountingPane>();
        second = counting;
        freedElsewhere = panes.Add<TBaseform>();
        EXPECT_EQ(panes.Count(), 3);
        EXPECT_EQ(panes.Items(1), counting);
        EXPECT_EQ(panes.Items(3), nullptr);
        EXPECT_EQ(first->parent(), nullptr); // no owner

        // The browser knows only the base class.
        panes.Items(1)->LoadObject(QStringLiteral("EMP"), QStringLiteral("SCOTT"));
        EXPECT_EQ(counting->loaded, QStringList {QStringLiteral("SCOTT.EMP")});

        // A docked pane whose panel went first is skipped, not freed twice.
        {
            QWidget panel;
            freedElsewhere->setParent(&panel);
        }
        EXPECT_FALSE(freedElsewhere);
        EXPECT_EQ(panes.Items(2), nullptr);
    }
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
}

} // namespace
