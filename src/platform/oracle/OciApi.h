// Our own declarations of the Oracle Call Interface calls the OCI driver makes: their types and
// constants as the client library defines them, and a table of entry points resolved by name
// when the library is loaded. No Oracle header is part of the build; a client that lacks one
// of these calls is refused with its name.
#pragma once

#include <QString>

#include <cstdint>

namespace oci {

using sword = int;
using sb1 = std::int8_t;
using ub1 = std::uint8_t;
using sb2 = std::int16_t;
using ub2 = std::uint16_t;
using sb4 = std::int32_t;
using ub4 = std::uint32_t;
using text = unsigned char;
using dvoid = void;

// The handles are opaque: only the library looks inside.
struct OCIEnv;
struct OCIError;
struct OCISvcCtx;
struct OCIServer;
struct OCISession;
struct OCIStmt;
struct OCIBind;
struct OCIDefine;
struct OCIParam;
struct OCILobLocator;
struct OCIDateTime;
struct OCISnapshot;

// Return codes
constexpr sword OCI_SUCCESS = 0;
constexpr sword OCI_SUCCESS_WITH_INFO = 1;
constexpr sword OCI_NO_DATA = 100;
constexpr sword OCI_ERROR = -1;
constexpr sword OCI_INVALID_HANDLE = -2;
constexpr sword OCI_NEED_DATA = 99;
constexpr sword OCI_STILL_EXECUTING = -3123;

// Modes
constexpr ub4 OCI_DEFAULT = 0x0;
constexpr ub4 OCI_THREADED = 0x1;
constexpr ub4 OCI_SYSDBA = 0x2;
constexpr ub4 OCI_SYSOPER = 0x4;
constexpr ub4 OCI_STMT_CACHE = 0x40;
constexpr ub4 OCI_CRED_RDBMS = 1;
constexpr ub4 OCI_NTV_SYNTAX = 1;
constexpr ub2 OCI_FETCH_NEXT = 0x02;
constexpr ub4 OCI_DYNAMIC_FETCH = 0x02; // a define whose buffers a callback gives, piece by piece

// Handle and descriptor types
constexpr ub4 OCI_HTYPE_ENV = 1;
constexpr ub4 OCI_HTYPE_ERROR = 2;
constexpr ub4 OCI_HTYPE_SVCCTX = 3;
constexpr ub4 OCI_HTYPE_STMT = 4;
constexpr ub4 OCI_HTYPE_SERVER = 8;
constexpr ub4 OCI_HTYPE_SESSION = 9;
constexpr ub4 OCI_DTYPE_LOB = 50;
constexpr ub4 OCI_DTYPE_PARAM = 53;
constexpr ub4 OCI_DTYPE_TIMESTAMP = 68;
constexpr ub4 OCI_DTYPE_TIMESTAMP_TZ = 69;
constexpr ub4 OCI_DTYPE_TIMESTAMP_LTZ = 70;

// Attributes
constexpr ub4 OCI_ATTR_DATA_SIZE = 1;
constexpr ub4 OCI_ATTR_DATA_TYPE = 2;
constexpr ub4 OCI_ATTR_NAME = 4;
constexpr ub4 OCI_ATTR_PRECISION = 5;
constexpr ub4 OCI_ATTR_SCALE = 6;
constexpr ub4 OCI_ATTR_IS_NULL = 7;
constexpr ub4 OCI_ATTR_SERVER = 6;
constexpr ub4 OCI_ATTR_SESSION = 7;
constexpr ub4 OCI_ATTR_ROW_COUNT = 9;
constexpr ub4 OCI_ATTR_PREFETCH_ROWS = 11;
constexpr ub4 OCI_ATTR_PARAM_COUNT = 18;
constexpr ub4 OCI_ATTR_USERNAME = 22;
constexpr ub4 OCI_ATTR_PASSWORD = 23;
constexpr ub4 OCI_ATTR_STMT_TYPE = 24;
constexpr ub4 OCI_ATTR_PARSE_ERROR_OFFSET = 129;
constexpr ub4 OCI_ATTR_STMTCACHESIZE = 176;
constexpr ub4 OCI_ATTR_ROWS_FETCHED = 197;
constexpr ub4 OCI_ATTR_CHAR_USED = 285;
constexpr ub4 OCI_ATTR_CHAR_SIZE = 286;
constexpr ub4 OCI_ATTR_TRANSACTION_IN_PROGRESS = 484;

// Statement types
constexpr ub2 OCI_STMT_SELECT = 1;

// External data types
constexpr ub2 SQLT_CHR = 1;
constexpr ub2 SQLT_NUM = 2;
constexpr ub2 SQLT_INT = 3;
constexpr ub2 SQLT_FLT = 4;
constexpr ub2 SQLT_STR = 5;
constexpr ub2 SQLT_VNU = 6;
constexpr ub2 SQLT_LNG = 8;
constexpr ub2 SQLT_RID = 11;
constexpr ub2 SQLT_DAT = 12;
constexpr ub2 SQLT_BFLOAT = 21;
constexpr ub2 SQLT_BDOUBLE = 22;
constexpr ub2 SQLT_BIN = 23;
constexpr ub2 SQLT_LBI = 24;
constexpr ub2 SQLT_AFC = 96;
constexpr ub2 SQLT_IBFLOAT = 100;
constexpr ub2 SQLT_IBDOUBLE = 101;
constexpr ub2 SQLT_RDD = 104;
constexpr ub2 SQLT_CLOB = 112;
constexpr ub2 SQLT_BLOB = 113;
constexpr ub2 SQLT_BFILE = 114;
constexpr ub2 SQLT_RSET = 116; // a REF CURSOR: the value is a statement handle
constexpr ub2 SQLT_TIMESTAMP_INT = 180; // the describe codes of the datetime and interval kinds
constexpr ub2 SQLT_TIMESTAMP_TZ_INT = 181;
constexpr ub2 SQLT_INTERVAL_YM_INT = 182;
constexpr ub2 SQLT_INTERVAL_DS_INT = 183;
constexpr ub2 SQLT_TIMESTAMP = 187;
constexpr ub2 SQLT_TIMESTAMP_TZ = 188;
constexpr ub2 SQLT_INTERVAL_YM = 189;
constexpr ub2 SQLT_INTERVAL_DS = 190;
constexpr ub2 SQLT_UROWID = 208;
constexpr ub2 SQLT_TIMESTAMP_LTZ_INT = 231;
constexpr ub2 SQLT_TIMESTAMP_LTZ = 232;

// LOB reads and pieces
using oraub8 = std::uint64_t;
constexpr ub1 OCI_ONE_PIECE = 0;
constexpr ub1 OCI_FIRST_PIECE = 1;
constexpr ub1 OCI_NEXT_PIECE = 2;
constexpr ub1 OCI_LAST_PIECE = 3;
constexpr sb4 OCI_CONTINUE = -24200; // what a piece callback answers to go on
constexpr ub1 SQLCS_IMPLICIT = 1;

// The client character set the driver asks for: AL32UTF8.
constexpr ub2 kAl32Utf8 = 873;

// Column-level return codes of a fetch
constexpr ub2 kTruncated = 1406;

// The callback of a dynamic define: for row iter of the fetch, the buffer of the next piece
// (*bufpp, its room in **alenpp, written back with the bytes it got), its indicator and return
// code; *piecep says which piece the client is about to give.
using OCICallbackDefine = sb4 (*)(dvoid *octxp, OCIDefine *defnp, ub4 iter, dvoid **bufpp, ub4 **alenpp,
    ub1 *piecep, dvoid **indpp, ub2 **rcodep);

// The entry points, in the order they are resolved.
struct Functions
{
    sword (*OCIEnvNlsCreate)(OCIEnv **envp, ub4 mode, dvoid *ctxp, dvoid *(*malocfp)(dvoid *, size_t),
        dvoid *(*ralocfp)(dvoid *, dvoid *, size_t), void (*mfreefp)(dvoid *, dvoid *), size_t xtramemSz,
        dvoid **usrmempp, ub2 charset, ub2 ncharset)
        = nullptr;
    sword (*OCIHandleAlloc)(
        const dvoid *parenth, dvoid **hndlpp, ub4 type, size_t xtramemSz, dvoid **usrmempp)
        = nullptr;
    sword (*OCIHandleFree)(dvoid *hndlp, ub4 type) = nullptr;
    sword (*OCIDescriptorFree)(dvoid *descp, ub4 type) = nullptr;
    sword (*OCIDescriptorAlloc)(
        const dvoid *parenth, dvoid **descpp, ub4 type, size_t xtramemSz, dvoid **usrmempp)
        = nullptr;
    sword (*OCILobGetLength2)(OCISvcCtx *svchp, OCIError *errhp, OCILobLocator *locp, oraub8 *lenp) = nullptr;
    sword (*OCIDateTimeGetDate)(
        dvoid *hndl, OCIError *err, const OCIDateTime *datetime, sb2 *yr, ub1 *mnth, ub1 *dy)
        = nullptr;
    sword (*OCIDateTimeGetTime)(
        dvoid *hndl, OCIError *err, OCIDateTime *datetime, ub1 *hr, ub1 *mm, ub1 *ss, ub4 *fsec)
        = nullptr;
    sword (*OCIDateTimeGetTimeZoneOffset)(
        dvoid *hndl, OCIError *err, const OCIDateTime *datetime, sb1 *hr, sb1 *mm)
        = nullptr;
    sword (*OCILobRead2)(OCISvcCtx *svchp, OCIError *errhp, OCILobLocator *locp, oraub8 *byteAmtp,
        oraub8 *charAmtp, oraub8 offset, dvoid *bufp, oraub8 bufl, ub1 piece, dvoid *ctxp,
        sword (*cbfp)(dvoid *, const dvoid *, oraub8, ub1, dvoid **, oraub8 *), ub2 csid, ub1 csfrm)
        = nullptr;
    sword (*OCIAttrGet)(
        const dvoid *trgthndlp, ub4 trghndltyp, dvoid *attributep, ub4 *sizep, ub4 attrtype, OCIError *errhp)
        = nullptr;
    sword (*OCIAttrSet)(
        dvoid *trgthndlp, ub4 trghndltyp, dvoid *attributep, ub4 size, ub4 attrtype, OCIError *errhp)
        = nullptr;
    sword (*OCIParamGet)(const dvoid *hndlp, ub4 htype, OCIError *errhp, dvoid **parmdpp, ub4 pos) = nullptr;
    sword (*OCIErrorGet)(
        dvoid *hndlp, ub4 recordno, text *sqlstate, sb4 *errcodep, text *bufp, ub4 bufsiz, ub4 type)
        = nullptr;
    sword (*OCIServerAttach)(OCIServer *srvhp, OCIError *errhp, const text *dblink, sb4 dblinkLen, ub4 mode)
        = nullptr;
    sword (*OCIServerDetach)(OCIServer *srvhp, OCIError *errhp, ub4 mode) = nullptr;
    sword (*OCISessionBegin)(OCISvcCtx *svchp, OCIError *errhp, OCISession *usrhp, ub4 credt, ub4 mode)
        = nullptr;
    sword (*OCISessionEnd)(OCISvcCtx *svchp, OCIError *errhp, OCISession *usrhp, ub4 mode) = nullptr;
    sword (*OCIServerVersion)(dvoid *hndlp, OCIError *errhp, text *bufp, ub4 bufsz, ub1 hndltype) = nullptr;
    sword (*OCIStmtPrepare2)(OCISvcCtx *svchp, OCIStmt **stmtp, OCIError *errhp, const text *stmt,
        ub4 stmtLen, const text *key, ub4 keyLen, ub4 language, ub4 mode)
        = nullptr;
    sword (*OCIStmtRelease)(OCIStmt *stmtp, OCIError *errhp, const text *key, ub4 keyLen, ub4 mode) = nullptr;
    sword (*OCIStmtExecute)(OCISvcCtx *svchp, OCIStmt *stmtp, OCIError *errhp, ub4 iters, ub4 rowoff,
        const OCISnapshot *snapIn, OCISnapshot *snapOut, ub4 mode)
        = nullptr;
    sword (*OCIStmtFetch2)(
        OCIStmt *stmtp, OCIError *errhp, ub4 nrows, ub2 orientation, sb4 fetchOffset, ub4 mode)
        = nullptr;
    sword (*OCIDefineByPos)(OCIStmt *stmtp, OCIDefine **defnpp, OCIError *errhp, ub4 position, dvoid *valuep,
        sb4 valueSz, ub2 dty, dvoid *indp, ub2 *rlenp, ub2 *rcodep, ub4 mode)
        = nullptr;
    sword (*OCIDefineDynamic)(OCIDefine *defnp, OCIError *errhp, dvoid *octxp, OCICallbackDefine ocbfp)
        = nullptr;
    sword (*OCIBindByName)(OCIStmt *stmtp, OCIBind **bindpp, OCIError *errhp, const text *placeholder,
        sb4 placehLen, dvoid *valuep, sb4 valueSz, ub2 dty, dvoid *indp, ub2 *alenp, ub2 *rcodep,
        ub4 maxarrLen, ub4 *curelep, ub4 mode)
        = nullptr;
    sword (*OCITransCommit)(OCISvcCtx *svchp, OCIError *errhp, ub4 flags) = nullptr;
    sword (*OCITransRollback)(OCISvcCtx *svchp, OCIError *errhp, ub4 flags) = nullptr;
    sword (*OCIBreak)(dvoid *hndlp, OCIError *errhp) = nullptr;
    sword (*OCIReset)(dvoid *hndlp, OCIError *errhp) = nullptr;
};

// Resolves every entry point of an opened library; false with the first missing name.
bool resolve(void *library, Functions *functions, QString *missing);

} // namespace oci
