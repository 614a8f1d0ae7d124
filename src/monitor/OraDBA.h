// The pages of the DBA browser as data: for each of the ten groups its subpages, each with the
// statements it runs, how their rows are shown (a grid, a list of one row's fields, a list of
// caption and value pairs, a text, a plan), its chart, and the detail subpages it loads for its
// current row with the master fields they bind. The window (frmDBA) builds its pages from this
// table and knows no statement of its own; the texts here are widget-free and tested alone.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace OraDBA {

enum class TShow {
    Grid, // the rows in a grid, Columns "FIELD=Caption" (or none: every field)
    Properties, // the fields of the first row: "Details"/"Value"
    Pairs, // a line per row: column CaptionColumn and ValueColumn
    Captions, // a line per row: column CaptionColumn only
    Text, // the first column of every row, joined
    MasterProperties, // the master's current row, every field but the first (no statement)
    MasterText, // the master's field Columns[0] (no statement)
    Plan, // plan rows shown as a tree
};

struct TList
{
    QString Name; // object name of its view
    QString SQL;
    TShow Show = TShow::Grid;
    QStringList Columns;
    QString Caption = QStringLiteral("Details");
    QString ValueCaption = QStringLiteral("Value");
    int CaptionColumn = 0;
    int ValueColumn = 1;
    QStringList Hidden; // fields read but not shown
    QString PercentField; // drawn as a bar
};

struct TChart
{
    QString Category; // empty: the page has no chart
    QStringList Series; // "FIELD=Caption"
    bool Line = false;
    QString Title;
    bool Legend = true;
};

struct TDetail
{
    QString Name; // the tab's text
    QList<TList> Lists;
    QStringList Binds; // the master fields bound to the statement's variables, in order
    // When set: the master's field whose value TEMPORARY picks TempSQL in place of the list's.
    QString ContentsField;
    QString TempSQL;
};

struct TPage
{
    QString Name; // the tab's text
    QString Query; // the name of its list query (qParameters, qTopSQL, ...)
    QList<TList> Lists;
    TChart Chart;
    QList<TDetail> Details;
    QStringList Binds; // for the Top pages: filled from the page's drop-downs
};

struct TGroup
{
    QString Name;
    QList<TPage> Pages;
    bool TimePerPage = false; // each subpage keeps its own "Last refreshed at" time
};

const QList<TGroup> &Groups();
const TPage *FindPage(const QString &group, const QString &page);

// "Top Sql": the statement for a "Sort by :" text (an unknown text sorts by nothing, which the
// server refuses) and its sort items; ":row1" takes the "Show top sql :" number.
QStringList TopSqlSortItems();
QString TopSqlSortExpression(const QString &sortText);
QString TopSqlSQL(const QString &sortText);
QStringList TopSegmentSortItems();
QStringList TopSessionSortItems();

// The statement that lists the files of a tablespace: its temp files for a temporary
// tablespace, else its data files with their free space (a full file included).
QString TablespaceFilesSQL(bool temporary);

// The number of sessions and the user calls so far, one row: what the System page's chart plots.
QString SystemFiguresSQL();

// The statements of the database status window.
QString StatusSummarySQL();
QString StatusSgaSQL();

} // namespace OraDBA
