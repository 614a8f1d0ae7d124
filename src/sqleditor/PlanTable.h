// The execution plan as the SQL editor shows it: the in-memory plan table (vtPlanTable) filled
// from the PLAN_TABLE rows of one statement id (dbaccess/OraScripts.h writes the statements), and
// the tree built from it by ID and PARENT_ID. The session browser and the DBA console show plans
// the same way.
#pragma once

#include <QString>

class DataSet;
class QTreeWidget;
class RecordTable;

// The plan table's field definitions and its index (ID, then PARENT_ID); opens it empty.
void DefinePlanTable(RecordTable &planTable);

// Appends one plan-table row per PLAN_TABLE row of source, in order: the step name is the
// operation with its options (and the optimizer mode on step 0), the object is owner.name, and
// cardinality, bytes and cost are shown in thousands.
void CopyPlanRows(DataSet &source, RecordTable &planTable);

// Refills the tree from the plan table: steps under their parents, columns "STEP NAME",
// POSITION, COST, CARDINALITY and BYTES, everything expanded.
void FillPlanTree(RecordTable &planTable, QTreeWidget *tree);
