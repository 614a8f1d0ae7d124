// The store rules of the LOCAL instance: how a value written into a column is converted to the
// column's type and checked against its size, as SQL functions of a connection
//   ora_store_number(v, precision, scale, column)   NUMBER(p,s): rounded to the scale;
//                                                   ORA-01722, ORA-01438
//   ora_store_char(v, max, chars, pad, column)      character types: ORA-12899, CHAR padded
//   ora_store_date(v), ora_store_timestamp(v, digits)  DATE and TIMESTAMP storage texts
//   ora_store_raw(v, max, column)                   RAW: hex text or bytes; ORA-01465, ORA-12899
// and for the binds that skip the SQL function (see BindStore), as the cell functions below.
// Beside them, the readers of a table's recorded option text the dictionary views call:
//   ora_opt(options, key, default), ora_opt_bytes(options, key, default), ora_external(options, part)
// The small helpers the session's own SQL functions share (argText, resultError, resultNumber)
// live here too.
#pragma once

#include "engine/core/SessionEnv.h"

#include <QString>

#include <sqlite3.h>

namespace engine {

// Registers the functions above on the connection; env is the session's, read by the date rules.
void registerStoreFunctions(sqlite3 *db, SessionEnv *env);

// A value as the store rules see it: SQLite's storage class and the value in it.
struct Cell
{
    int type = SQLITE_NULL;
    qint64 i = 0;
    double d = 0;
    QString text;
};

// Whether a whole number is stored unchanged by a NUMBER(precision, scale) column.
bool integerFits(qint64 i, int precision, int scale);
// The value a NUMBER(precision, scale) column stores, in place; an error text when it does
// not fit. precision 0 and scale -1: NUMBER without either.
bool storeNumberCell(Cell &c, int precision, int scale, QString *error);
// The value a character column of max characters (chars) or bytes stores, blank-padded for
// CHAR (pad), in place; an error text naming column when it is too long.
bool storeCharCell(Cell &c, int max, bool chars, bool pad, const QString &column, QString *error);

QString argText(sqlite3_value *v);
void resultError(sqlite3_context *ctx, const QString &message); // message: "ORA-nnnnn: text"
void resultNumber(sqlite3_context *ctx, double v); // INTEGER when whole, else REAL

} // namespace engine
