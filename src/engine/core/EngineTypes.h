// Types shared by every part of the LOCAL instance: Oracle data types as the catalog records
// them, the engine's error (an Oracle code and text), and how values are stored in SQLite.
//
// Storage of Oracle values in SQLite, which every part of the engine follows:
//   NUMBER, FLOAT, BINARY_*      INTEGER when the value is whole and fits 64 bits, else REAL
//   VARCHAR2, CHAR, NVARCHAR2,   TEXT (UTF-8); never an empty text: Oracle's '' is NULL
//   NCHAR, CLOB, NCLOB, LONG
//   DATE                         TEXT 'YYYY-MM-DD HH24:MI:SS' (sorts and compares as text)
//   TIMESTAMP                    TEXT 'YYYY-MM-DD HH24:MI:SS.FFFFFF' [' ' zone]
//   RAW, BLOB, LONG RAW          BLOB
//   ROWID                        TEXT, 18 characters (see the ROWID functions)
//   INTERVAL YEAR TO MONTH       INTEGER months
//   INTERVAL DAY TO SECOND       INTEGER microseconds (core/Interval.h)
#pragma once

#include "engine/core/EngineError.h"

#include <QString>

#include <exception>
#include <string>

namespace engine {

struct OraType
{
    enum Kind {
        Unknown,
        Number,
        Float,
        BinaryFloat,
        BinaryDouble,
        Varchar2,
        NVarchar2,
        Char,
        NChar,
        Long,
        Clob,
        NClob,
        Blob,
        Raw,
        LongRaw,
        Date,
        Timestamp,
        RowId,
        URowId,
        BFile,
        Boolean, // PL/SQL only
        IntervalYM, // INTERVAL YEAR(precision) TO MONTH
        IntervalDS, // INTERVAL DAY(precision) TO SECOND(scale)
    };
    Kind kind = Unknown;
    int length = 0; // characters or bytes of character and RAW types; 0 when not given;
                    // of a TIMESTAMP, its time zone (see kWithTimeZone)
    int precision = -1; // NUMBER(p,s), FLOAT(p), TIMESTAMP(p), an interval's leading field; -1 when not given
    int scale = -1; // NUMBER(p,s), the fractional seconds of INTERVAL DAY TO SECOND; -1 when not given
    bool charSemantics = false; // VARCHAR2(n CHAR)

    // The length of a TIMESTAMP WITH TIME ZONE and of a TIMESTAMP WITH LOCAL TIME ZONE. Their
    // values are kept as TIMESTAMP's, in LOCAL's session time zone, UTC; a WITH TIME ZONE value of
    // another zone is its local time followed by the zone (Calendar.h).
    static constexpr int kWithTimeZone = 1, kWithLocalTimeZone = 2;
    static OraType number(int precision = -1, int scale = -1) { return {Number, 0, precision, scale, false}; }
    static OraType varchar2(int length) { return {Varchar2, length, -1, -1, false}; }
    static OraType date() { return {Date, 0, -1, -1, false}; }

    bool isCharacter() const; // VARCHAR2, NVARCHAR2, CHAR, NCHAR, LONG, CLOB, NCLOB
    bool isNumeric() const; // NUMBER, FLOAT, BINARY_FLOAT, BINARY_DOUBLE
    bool isDateTime() const; // DATE, TIMESTAMP
    bool isBinary() const; // RAW, LONG RAW, BLOB, BFILE
    bool isInterval() const { return kind == IntervalYM || kind == IntervalDS; }
    static OraType interval(Kind kind, int leading, int fraction = -1)
    {
        return {kind, 0, leading, kind == IntervalDS ? fraction : -1, false};
    }
    // A character column's length counts characters (CHAR semantics, NVARCHAR2, NCHAR), not bytes.
    bool lengthInCharacters() const { return charSemantics || kind == NVarchar2 || kind == NChar; }
    bool blankPadded() const { return kind == Char || kind == NChar; } // CHAR and NCHAR
    QString name() const; // the DATA_TYPE of the dictionary: "NUMBER", "VARCHAR2", "TIMESTAMP(6)"
    QString sqlText() const; // as DDL writes it: "NUMBER(7,2)", "VARCHAR2(10)", "CHAR(1 CHAR)"
};

// A column of a query's result: its name as the query gives it, and its type.
struct ResultColumn
{
    QString name;
    OraType type;
};

// Parses an Oracle type name with its optional size ("VARCHAR2(30 BYTE)", "NUMBER(*,0)",
// "LONG RAW", "DOUBLE PRECISION", "INTEGER" which is NUMBER(38)). Kind Unknown when not a type.
OraType parseOraType(const QString &text);

} // namespace engine
