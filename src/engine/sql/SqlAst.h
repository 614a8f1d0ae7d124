// The syntax tree of the LOCAL instance's Oracle SQL front end: what the parser builds and the
// translator turns into SQLite. One header per kind of node: expressions (SqlExpr.h), queries
// (SqlQuery.h), DML (SqlDml.h); DDL and the statement itself are in SqlStatement.h.
#pragma once

#include "engine/sql/SqlDml.h"
#include "engine/sql/SqlExpr.h"
#include "engine/sql/SqlQuery.h"
