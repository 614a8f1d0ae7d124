/*
 * Describes the pages of the DBA browser as data: groups hold pages, pages hold lists with their
 * statements, and a page's details hold further lists keyed by fields of the selected master row.
 * Small builder functions fill these records from the SQL constants, and one function per group
 * assembles them into a table built once and shared by all callers. Statements that depend on a
 * choice, such as the Top Sql sort key or the kind of tablespace, are put together by separate
 * functions. Nothing here talks to the server; it only supplies text and names.
 */
#include "monitor/OraDBA.h"

namespace OraDBA {

namespace {

// The statements, exact to the blank: the server's shared pool and the tests compare them.
const char *const kInstance = "select * from v$INSTANCE";
// The string pieces join with nothing between them and break in the middle of words, so an edit
// must keep blanks at the piece ends. Joining the gv$ views on inst_id gives one row per parameter
// and instance. NLS settings are left out here and have a page of their own. DEFAULT is quoted
// because it is a reserved word. A parameter that is DEFERRED for the system reads TRUE in
// issys_modifiable and YES in sys_modifiable.
const char *const kParameters
    = "SELECT   i.instance_name INSTANCE, p.NAME, p.VALUE VALUE,          DECODE (p.issys_modifiable,  "
      "                'DEFERRED', 'TRUE',                  'FALSE'                 ) issys_modifiable,"
      "          DECODE (p.isdefault, 'TRUE', 'YES', 'FALSE', 'NO') \"DEFAULT\",          DECODE (p.iss"
      "es_modifiable,                  'IMMEDIATE', 'YES',                  'FALSE', 'NO',             "
      "     'DEFERRED', 'NO',                  'YES'                 ) ses_modifiable,          DECODE "
      "(p.issys_modifiable,                  'IMMEDIATE', 'YES',                  'FALSE', 'NO',       "
      "           'DEFERRED', 'YES',                  'YES'                 ) sys_modifiable,          "
      "p.description, p.update_comment     FROM gv$parameter p, gv$instance i    WHERE NAME NOT LIKE 'n"
      "ls%' AND (i.inst_id = p.inst_id) ORDER BY p.NAME, i.instance_name ";
// These counters run from instance startup, so a single reading shows a total, not a rate.
const char *const kSysStat = "select * from V$SYSSTAT";
// The three NLS views show the same settings at three levels: a session value overrides the
// instance value, which overrides the one stored with the database. Reading them side by side
// shows where a setting comes from. The session view describes the session that runs the query,
// not that of another window.
const char *const kNlsDatabase = "select * from nls_database_parameters";
const char *const kNlsInstance = "select * from nls_instance_parameters";
const char *const kNlsSession = "select * from nls_session_parameters";
// The view has a single row with many columns, which is why its page shows it as one line per
// field instead of a grid.
const char *const kDatabase = "select * from v$DATABASE";
const char *const kOptions = "select * from v$OPTION";
const char *const kVersion = "select * from v$VERSION";
const char *const kLicense = "select * from v$LICENSE";
// Open-ended on purpose of its use: the text stops after ORDER BY, and TopSqlSQL adds the sort key
// and the tail. The DECODEs keep the divisions from failing on zero: 1000 gets in 50 executions
// give 20 per execution, while no executions give 0. The hit ratio of 1000 gets with 50 disk reads
// is 95, and a cursor without gets counts as 100. The address, hash value and child number are
// there to key the details.
const char *const kTopSqlHead
    = "SELECT sql_text, sharable_mem, persistent_mem, runtime_mem, sorts,     loaded_versions, open_ver"
      "sions, users_opening, executions,        users_executing, loads, first_load_time, invalidations,"
      " parse_calls,        disk_reads, buffer_gets, rows_processed,        DECODE (executions,        "
      "       0, 0,                buffer_gets / executions               ) buffer_gets_per_executions,"
      "        DECODE (executions,                0, 0,                disk_reads / executions         "
      "      ) disk_reads_per_executions,        DECODE (executions,                0, 0,              "
      "  rows_processed / executions               ) rows_processed_per_executions,        DECODE (buff"
      "er_gets,                0, 100,                ((buffer_gets - disk_reads) / buffer_gets) * 100 "
      "              ) hit_ratio,        address, hash_value, child_number   FROM (SELECT *           F"
      "ROM v$sql          ORDER BY ";
// Closes the inline view opened in the head. Sorting has to finish inside it, because Oracle
// numbers rows with ROWNUM before it applies an ORDER BY at the same level; the row limit is
// therefore added outside. The sort direction is fixed to descending for all keys.
const char *const kTopSqlTail = " DESC) ";
// Address, hash value and child number together pick the plan of one child cursor; without the
// child number the steps of several plans would mix. Sorting by ID and then POSITION gives the
// steps in plan order.
const char *const kTopSqlPlan
    = "select * from v$sql_plan  where address = :pAddress   and hash_value = :pHash   and child_number"
      " = :pChild  order by ID, POSITION ";
// Uses the same zero guards as the Top Sql list, with readable quoted names because the fields are
// shown as captions. The inner join to dba_users supplies the parsing user's name, so a cursor
// whose user no longer exists gives no row. The three variables appear in the order address, hash
// value, child number, which the bind list must follow.
const char *const kTopSqlStats
    = "SELECT sharable_mem, persistent_mem, runtime_mem, sorts, loaded_versions,        open_versions, "
      "users_opening, fetches, executions, users_executing,        loads, first_load_time, invalidation"
      "s, parse_calls, disk_reads,        buffer_gets, rows_processed, command_type, optimizer_mode,   "
      "     optimizer_cost, du.username \"Parsing user\", kept_versions,        child_number, module, a"
      "ction, serializable_aborts, outline_category,        DECODE (executions,                0, 0,   "
      "             buffer_gets / executions               ) \"Buffer gets per execution\",        DECO"
      "DE (executions,                0, 0,                disk_reads / executions               ) \"Di"
      "sk reads per execution\",        DECODE (executions,                0, 0,                rows_pr"
      "ocessed / executions               ) \"Rows processed per execution\",        DECODE (buffer_get"
      "s,                0, 100,                ((buffer_gets - disk_reads) / buffer_gets) * 100       "
      "        ) \"Hit ratio\",        address, hash_value, cpu_time, elapsed_time, sqltype, remote,   "
      "     object_status, last_load_time, is_obsolete, child_latch   FROM v$sql v, dba_users du  WHERE"
      " v.parsing_user_id = du.user_id    AND address = :pAdd    AND hash_value = :pHash    AND child_n"
      "umber = :pChild ";
// Sorts inside and limits outside, so the limit applies to the largest values. The comparison is
// strict: a bound of 11 lets ten rows through. Segments with a zero value are dropped before
// sorting. A partition is named after its table, as in SALES.P1, while an unpartitioned object
// keeps its bare name because the DECODE adds nothing for a NULL.
const char *const kTopSegments
    = "SELECT owner,         object_name || DECODE (subobject_name, NULL, NULL, '.' || subobject_name) "
      "full_object_name,         object_type, VALUE, tablespace_name, statistic_name, obj#, dataobj#  F"
      "ROM (SELECT  *          FROM v$segment_statistics         WHERE statistic_name = :str1          "
      " AND VALUE <> 0      ORDER BY VALUE DESC)  WHERE ROWNUM < :row1 ";
// Leaves out the statistic name, so one segment comes back with all of its statistics. Both object
// numbers are matched, which keeps the partitions of one table apart.
const char *const kTopSegmentDetail
    = "select statistic_name, value from v$segment_statistics where obj# = :1 and dataobj# = :2";
// Here the limit includes its bound, so a value of 10 gives up to ten rows. The composed sessions
// column reads like SID =12 , Serial =345 , User = SCOTT; with the serial number in it the label
// is distinct for each session and can name a bar in the chart. Sessions without a user name end
// after the equals sign.
const char *const kTopSessions
    = "  SELECT *     FROM (SELECT s.SID, 'SID ='|| s.SID ||' , Serial ='|| s.serial#||' , User = '|| s"
      ".username as sessions,            s.status, s.osuser, s.machine,            s.terminal, s.progra"
      "m, s.module, s.action, s.client_info, sn.NAME,            st.VALUE, s.sql_address, s.sql_hash_va"
      "lue, s.prev_sql_addr,            s.prev_hash_value           FROM v$session s, v$sesstat st, v$s"
      "tatname sn          WHERE st.statistic# = sn.statistic#            and s.SID = st.SID           "
      " AND sn.NAME = :str1          ORDER BY VALUE DESC)       WHERE ROWNUM <= :row1 ";
// The ID is selected for more than display: the Statistics detail of the page binds it to find the
// matching row of the pool statistics.
const char *const kBufferPools
    = "SELECT ID, NAME, block_size, resize_state, current_size, buffers, target_size,        target_buf"
      "fers, prev_size, prev_buffers   FROM v$buffer_pool ";
// The blank after :id belongs to the text, as do the trailing blanks of its neighbours.
const char *const kBufferPoolStats = "select * from v$buffer_pool_statistics where id = :id ";
const char *const kWaitStat = "select * from v$waitstat ";
const char *const kSharedPoolAdvice = "select * from v$shared_pool_advice";
// Byte figures are cut down to whole megabytes with TRUNC, so 1.9 MB shows as 1. The target factor
// becomes a percentage text: 0.5 turns into 50.0%. Both percentage columns are therefore strings
// and would sort as strings. The aliases repeat the view's own column names, so the grid can name
// them as if they were unchanged.
const char *const kPgaAdvice
    = "select trunc(pga_target_for_estimate/1024/1024) pga_target_for_estimate,      to_char(pga_target"
      "_factor * 100,'999.9') ||'%' pga_target_factor,      trunc(bytes_processed/1024/1024) bytes_proc"
      "essed,      trunc(estd_extra_bytes_rw/1024/1024) estd_extra_bytes_rw,      to_char(estd_pga_cach"
      "e_hit_percentage,'999') || '%' estd_pga_cache_hit_percentage,      estd_overalloc_count    from "
      "v$pga_target_advice ";
const char *const kPgaStat = "select * from v$pgastat";
const char *const kDbCacheAdvice = "select * from v$db_cache_advice";
// The list of excluded names holds events in which a process merely waits for work or for the
// client; with them in, idle time would bury the waits that matter. The comparison regards case,
// hence the two spellings of the null event. The quoted aliases keep their mixed case and are the
// names the Events page asks for.
const char *const kEvents
    = "SELECT a.event, a.total_waits AS \"Total waits\",        a.total_timeouts AS \"Total timeouts\","
      " a.time_waited AS \"Time waited\",       a.average_wait AS \"Average wait\"   FROM v$system_even"
      "t a  WHERE event NOT IN     ('Null event',      'PX Deq: Execution Msg',      'PX Deq: Table Q N"
      "ormal',      'PX Idle Wait',      'SQL*Net message from client',      'SQL*Net message to client"
      "',      'SQL*Net more data from client',      'client message',      'dispatcher timer',      'g"
      "cs for action',      'gcs remote message',      'ges remote message',      'i/o slave wait',    "
      "  'jobq slave wait',      'lock manager wait for remote message',      'null event',      'paral"
      "lel query dequeue',      'pipe get',      'pmon timer',      'queue messages',      'rdbms ipc m"
      "essage',      'slave wait',      'smon timer',      'virtual circuit status',      'wakeup time "
      "manager'     ) ";
// The join to v$lock serves as a filter: it keeps sessions that hold or request a transaction,
// table or user lock. No lock column is selected, so DISTINCT folds the lines together, and a
// session with five locks appears once. TYPE is the session's type, not the lock's. The previous
// statement's address and hash are fetched for the details although the grid does not show them.
const char *const kLocks
    = "SELECT /*+ ordered */ distinct   s.SID, s.username, s.status, s.TYPE, s.osuser, s.server,   s.se"
      "rial# , s.sql_address, s.sql_hash_value, s.prev_sql_addr,   s.prev_hash_value from v$lock l,  v$"
      "session s where l.sid = s.sid AND l.TYPE IN ('TX', 'TM', 'UL') ";
// The hit rate is the share of misses settled by spinning without a sleep: 150 spin gets out of
// 200 misses give 75. A latch that was never missed counts as 100, which also avoids a division by
// zero.
const char *const kLatches
    = "SELECT latch#, level#, NAME, wait_time,        DECODE (misses, 0, 100, 100 * spin_gets / misses)"
      " hit_rate, gets,        misses, sleeps, immediate_gets, immediate_misses, spin_gets, sleep1,    "
      "    sleep2, sleep3, sleep4   FROM v$latch ";
// Sorted by parent and then child number, so the children of one latch stand together and uneven
// use among them is easy to see. The name comes from the parent view.
const char *const kChildLatches
    = "SELECT   lp.NAME, lp.latch#, lc.child#, lc.level#, lc.gets, lc.misses,          lc.sleeps, lc.im"
      "mediate_gets, lc.immediate_misses, lc.spin_gets,          lc.sleep1, lc.sleep2, lc.sleep3, lc.sl"
      "eep4     FROM v$latch_parent lp, v$latch_children lc    WHERE lp.latch# = lc.latch# ORDER BY lp."
      "latch#, lc.child# ";
// A latch is held for a very short time, so an empty result is the normal case and no sign of
// failure.
const char *const kLatchHolders
    = "select lh.name,s.SID,s.serial#,s.username,s.osuser,s.machine,s.terminal,s.program from v$latchho"
      "lder lh, v$session s  where lh.sid = s.sid ";
// The DECODE without a default gives an object number for TM locks and NULL for the others,
// because id1 names an object in a TM lock only. The outer join then keeps the TX and UL rows,
// with empty object columns. Lock modes are spelled out, so 3 reads Row-X (SX) and 6 reads
// Exclusive (X); an unlisted mode would show its number.
const char *const kLockedObjects
    = "SELECT /*+ ordered */        l.lmode, l.request, l.TYPE , l.id1, l.id2, l.BLOCK, l.ctime,       "
      " DO.object_type, DO.owner, DO.object_name,        DECODE (lmode,                0, 'None',      "
      "          1, 'Null (NULL)',                2, 'Row-S (SS)',                3, 'Row-X (SX)',     "
      "           4, 'Share (S)',                5, 'S/Row-X (SSX)',                6, 'Exclusive (X)',"
      "                lmode               ) locked_mode   FROM v$lock l,  dba_objects DO  WHERE DECODE"
      " (l.TYPE, 'TM', l.id1) = DO.object_id(+)    AND l.TYPE IN ('TX', 'TM', 'UL')    and l.SID = :sid"
      " ";
// A SID is unique among the sessions of an instance at a given moment, so this gives one row or,
// if the session has ended since the list was read, none.
const char *const kLockSession
    = "SELECT SID, serial#, username, TYPE, command, status, server, logon_time ,       last_call_et , "
      "schemaname , osuser , machine, terminal, program,        module, action, client_info   FROM v$se"
      "ssion   where sid = :sid ";
// The server stores a statement's text in numbered pieces, one per row. The ordering is needed to
// put them together again; without it the text could come out scrambled.
const char *const kLockSql
    = "select sql_text   from v$sqltext_with_newlines  where address = :pAdd   and hash_value = :pHash "
      " order by piece ";
const char *const kLockSqlStats
    = "SELECT sharable_mem, persistent_mem, runtime_mem, sorts, loaded_versions,        open_versions, "
      "users_opening, fetches, executions, users_executing,        loads, first_load_time, invalidation"
      "s, parse_calls, disk_reads,        buffer_gets, rows_processed, command_type, optimizer_mode,   "
      "     optimizer_cost, du.username \"Parsing user\", kept_versions,        child_number, module, a"
      "ction, serializable_aborts, outline_category,        DECODE (executions,                0, 0,   "
      "             buffer_gets / executions               ) \"Buffer gets per execution\",        DECO"
      "DE (executions,                0, 0,                disk_reads / executions               ) \"Di"
      "sk reads per execution\",        DECODE (executions,                0, 0,                rows_pr"
      "ocessed / executions               ) \"Rows processed per execution\",        DECODE (buffer_get"
      "s,                0, 100,                ((buffer_gets - disk_reads) / buffer_gets) * 100       "
      "        ) \"Hit ratio\",        address, hash_value, cpu_time, elapsed_time, sqltype, remote,   "
      "     object_status, last_load_time, is_obsolete, child_latch   FROM v$sql v, dba_users du  WHERE"
      " v.parsing_user_id = du.user_id    AND address = :pAdd    AND hash_value = :pHash ";
// The statistic names live in a view of their own, so the values are joined to them by number.
// Name and value come first and second, as the list of pairs expects.
const char *const kLockSessionStats
    = "select name,value   from v$sesstat st, v$statname sn  where st.statistic# = sn.statistic#    and"
      " st.sid = :pSid ";
// Covers the waits of one session since it logged on, where the Events page covers the whole
// instance.
const char *const kLockWaits
    = "select event, time_waited, total_waits, total_timeouts, average_wait, max_wait   from v$session_"
      "event  where sid = :pSid ";
// Three branches with the same columns feed the outer query: permanent tablespaces, temporary ones
// on data files, and temporary ones on temp files, told apart by TABLESPACE_TYPE. A full
// tablespace has no row in dba_free_space, so the outer join and NVL count it as 0 free. Files
// that cannot grow add their present size to the maximum. Percentages are computed from bytes
// before rounding: 200 MB with 50 MB free gives 75. A new column must be added to all three
// branches.
const char *const kTablespaces
    = "select TABLESPACE_NAME, ROUND((100*(BYTES-BYTES_FREE))/BYTES,2) PERCENT_USED, ROUND(BYTES/1024/1"
      "024,2) BYTES, ROUND(MAXBYTES/1024/1024,2) MAXBYTES, ROUND(BYTES_FREE/1024/1024,2) BYTES_FREE, TA"
      "BLESPACE_TYPE, STATUS, CONTENTS, LOGGING, EXTENT_MANAGEMENT, ALLOCATION_TYPE from ( SELECT a.*, "
      "dt.status, dt.CONTENTS, dt.LOGGING, dt.extent_management,        dt.allocation_type   FROM (SELE"
      "CT   dt.tablespace_name, ddf.BYTES, ddf.maxbytes,                  NVL (dfs.bytes_free, 0) bytes"
      "_free, 'DATA' tablespace_type             FROM (SELECT   tablespace_name, SUM (BYTES) BYTES,    "
      "                        SUM (DECODE (autoextensible,                                         'YE"
      "S', maxbytes,                                         'NO', BYTES                               "
      "         )                                ) maxbytes                       FROM dba_data_files  "
      "                 GROUP BY tablespace_name) ddf,                  (SELECT   tablespace_name, SUM "
      "(BYTES) bytes_free                       FROM dba_free_space                   GROUP BY tablespa"
      "ce_name) dfs,                  dba_tablespaces dt            WHERE dt.tablespace_name = ddf.tabl"
      "espace_name              AND ddf.tablespace_name = dfs.tablespace_name(+)              AND dt.CO"
      "NTENTS <> 'TEMPORARY'         UNION ALL         SELECT   dt.tablespace_name, ddf.BYTES, ddf.maxb"
      "ytes,                  ddf.BYTES - NVL (dfs.bytes_used, 0) bytes_free,                  'TEMP-DI"
      "CT' tablespace_type             FROM (SELECT   tablespace_name, SUM (BYTES) BYTES,              "
      "              SUM (DECODE (autoextensible,                                         'YES', maxbyt"
      "es,                                         'NO', BYTES                                        )"
      "                                ) maxbytes                       FROM dba_data_files            "
      "       GROUP BY tablespace_name) ddf,                  (SELECT   NVL (SUM (tu.blocks * bs.block_"
      "size),                                 0) bytes_used, t.tablespace_name                       FR"
      "OM v$sort_usage tu,                            dba_tablespaces t,                            (SE"
      "LECT VALUE block_size                               FROM v$parameter2                           "
      "   WHERE NAME = 'db_block_size') bs                      WHERE tu.CONTENTS = 'TEMPORARY'        "
      "                AND tu.TABLESPACE = t.tablespace_name                        AND t.extent_manage"
      "ment = 'DICTIONARY'                   GROUP BY t.tablespace_name) dfs,                  dba_tabl"
      "espaces dt            WHERE dt.tablespace_name = ddf.tablespace_name              AND ddf.tables"
      "pace_name = dfs.tablespace_name(+)              AND dt.CONTENTS = 'TEMPORARY'         UNION ALL "
      "        SELECT   tsh.tablespace_name,                  SUM (tsh.bytes_free + tsh.bytes_used) BYT"
      "ES, SUM (DECODE (dtf.autoextensible, 'YES', dtf.maxbytes, dtf.BYTES)) maxbytes,                 "
      " SUM (tsh.bytes_free + tsh.bytes_used                       - NVL (tep.bytes_used, 0)           "
      "           ) bytes_free,                  'TEMP-LOCAL' tablespace_type             FROM v$temp_s"
      "pace_header tsh,                  v$temp_extent_pool tep,                  dba_temp_files dtf   "
      "         WHERE tsh.file_id = tep.file_id(+)              AND tsh.tablespace_name = tep.tablespac"
      "e_name(+)              AND tsh.file_id = dtf.file_id         GROUP BY tsh.tablespace_name       "
      "  ORDER BY 1) a,        dba_tablespaces dt  WHERE a.tablespace_name = dt.tablespace_name ) x";
// Free space is the file's total less what the extent pool reports as used: 100 MB with 30 MB used
// leaves 70. A file without a pool row counts as unused. The column names match those of
// kDataFiles, so one grid layout serves both statements, and both take the tablespace name as
// their one variable.
const char *const kTempFiles
    = "SELECT dtf.file_name, round(dtf.BYTES/1024/1024,2) bytes,       round(SUM (tsh.bytes_free + tsh."
      "bytes_used - NVL (tep.bytes_used, 0) )/1024/1024,2) bytes_free,          dtf.status, dtf.blocks,"
      " dtf.autoextensible,          NVL (dtf.increment_by, 0) increment_by, dtf.maxbytes, dtf.maxblock"
      "s     FROM dba_temp_files dtf, v$temp_space_header tsh, v$temp_extent_pool tep    WHERE tsh.file"
      "_id = tep.file_id(+)      AND tsh.tablespace_name = tep.tablespace_name(+)      AND tsh.file_id "
      "= dtf.file_id      AND dtf.tablespace_name = :pName GROUP BY tsh.file_id,          dtf.file_name"
      ",          dtf.BYTES,          dtf.status,          dtf.blocks,          dtf.autoextensible,    "
      "      NVL (dtf.increment_by, 0),          dtf.maxbytes,          dtf.maxblocks ";
// The outer join keeps a completely full file, with 0 free. Free extents are summed per file,
// which is why the other file columns must be repeated in GROUP BY; a new one has to go into both
// places. Size and free space are in megabytes, but maxbytes stays in bytes.
const char *const kDataFiles
    = "SELECT   ddf.file_name, ROUND(ddf.BYTES/1024/1024,2) bytes, ROUND(NVL (SUM (dfs.BYTES), 0)/1024/"
      "1024,2) bytes_free, ddf.status,          ddf.blocks, ddf.autoextensible,          NVL (ddf.incre"
      "ment_by, 0) increment_by, ddf.maxbytes, ddf.maxblocks     FROM dba_data_files ddf, dba_free_spac"
      "e dfs    WHERE ddf.file_id = dfs.file_id(+) AND ddf.tablespace_name = :pName GROUP BY ddf.file_i"
      "d,          ddf.file_name,          ddf.BYTES,          ddf.status,          ddf.blocks,        "
      "  ddf.autoextensible,          NVL (ddf.increment_by, 0),          ddf.maxbytes,         ddf.max"
      "blocks ";
// A partition is shown as segment and partition, as in SALES:P1, so that the parts of one table
// can be told apart. The size appears twice, rounded to megabytes in object_size and in plain
// bytes in ttlsize.
const char *const kSegments
    = "SELECT owner,        DECODE (partition_name,                NULL, segment_name,                s"
      "egment_name || ':' || partition_name               ) objectname,        segment_type object_type"
      ", ROUND (BYTES / 1024 / 1024, 2) object_size,        initial_extent initial_ex, next_extent next"
      "_ex, extents, BYTES ttlsize,        max_extents   FROM dba_segments  WHERE tablespace_name = :pN"
      "ame ";
// A MAX_BYTES of -1 means no limit: the quota then reads Unlimited and the percentage is 0. A zero
// quota also gives 0 percent, which avoids dividing by zero. Otherwise 512 KB used of 2048 KB
// gives 25. Three of the four columns are expressions without an alias, so the grid can name them
// only by their place.
const char *const kQuotas
    = "SELECT USERNAME,   DECODE(MAX_BYTES, -1, 'Unlimited', MAX_BYTES/1024),   BYTES/1024, DECODE(MAX_"
      "BYTES, -1, 0, 0, 0, ROUND((BYTES/MAX_BYTES)*100, 2)) from   sys.dba_ts_quotas WHERE tablespace_n"
      "ame= :pName ";
// The index falls as free space breaks up into more and smaller pieces. One single chunk gives
// 100; sixteen equal chunks give the root of 1/16, which is 0.25, times 100 / 2, so 12.5. Ordering
// by the second column descending puts the least fragmented tablespaces first, and the name
// settles ties.
const char *const kFragmentation
    = "SELECT   tablespace_name,           ROUND (  SQRT (MAX (blocks) / SUM (blocks))                 "
      "* (100 / SQRT (SQRT (COUNT (blocks)))),                 2                ) fragmentation_index, "
      "         COUNT (*) free_chunks,          DECODE (ROUND ((MAX (BYTES) / 1024000), 2),            "
      "      NULL, 0,                  ROUND ((MAX (BYTES) / 1024000), 2)                 ) largest_chu"
      "nk     FROM SYS.dba_free_space GROUP BY tablespace_name ORDER BY 2 DESC, 1 ";
// Starts from the list of tablespaces and joins the sums to it from outside, so a tablespace
// without segments still has its line, filled with zeroes by NVL. Partitions and subpartitions
// count with their table or index, and a LOB's index counts with the LOB. Each sum takes a
// segment's bytes if the type matches and 0 otherwise, which turns the types into columns.
const char *const kSpaceByKind
    = "SELECT   /*+ RULE */          s_name tablespace_name, ROUND (NVL (table_space, 0), 2) table_mb, "
      "         ROUND (NVL (index_space, 0), 2) index_mb,          ROUND (NVL (cluster_space, 0), 2) cl"
      "uster_mb,         ROUND (NVL (rollback_space, 0), 2) rollback_mb,         ROUND (NVL (lob_space,"
      " 0), 2) lob_mb       FROM (SELECT NAME s_name             FROM SYS.ts$            WHERE online$ "
      "<> 3),         (SELECT   tablespace_name t_name,                    (    SUM (DECODE (segment_ty"
      "pe, 'TABLE', NVL (BYTES, 0), 0 )) / 1024 / 1024                    +   SUM (DECODE (segment_type"
      ", 'TABLE PARTITION', NVL (BYTES, 0), 0 ) ) / 1024 / 1024                    +   SUM (DECODE (seg"
      "ment_type, 'TABLE SUBPARTITION', NVL (BYTES, 0), 0 ) ) / 1024 / 1024                    +   SUM "
      "(DECODE (segment_type, 'NESTED TABLE', NVL (BYTES, 0), 0 ) ) / 1024 / 1024                   ) t"
      "able_space,                        SUM (DECODE (segment_type, 'INDEX', NVL (BYTES, 0), 0) ) / 10"
      "24 / 1024                    +   SUM (DECODE (segment_type, 'INDEX PARTITION', NVL (BYTES, 0), 0"
      " ) ) / 1024 / 1024                   +   SUM (DECODE (segment_type, 'INDEX SUBPARTITION', NVL (B"
      "YTES, 0), 0 ) ) / 1024 / 1024 index_space,                       SUM (DECODE (segment_type, 'CLU"
      "STER', NVL (BYTES, 0), 0) ) / 1024 / 1024 cluster_space,                       SUM (DECODE (segm"
      "ent_type, 'ROLLBACK', NVL (BYTES, 0), 0 ) ) / 1024 / 1024                   +   SUM (DECODE (seg"
      "ment_type, 'TYPE2 UNDO', NVL (BYTES, 0), 0 ) ) / 1024 / 1024 rollback_space,                    "
      "   SUM (DECODE (segment_type, 'LOBINDEX', NVL (BYTES, 0), 0 ) ) / 1024 / 1024                   "
      "+   SUM (DECODE (segment_type, 'LOBSEGMENT', NVL (BYTES, 0), 0 ) ) / 1024 / 1024 lob_space      "
      "        FROM SYS.dba_segments              WHERE segment_type IN                       ('TABLE',"
      "                        'TABLE PARTITION',                        'TABLE SUBPARTITION',         "
      "               'INDEX',                        'INDEX PARTITION',                        'INDEX "
      "SUBPARTITION',                        'ROLLBACK',                        'TYPE2 UNDO',          "
      "              'CLUSTER',                        'LOBINDEX',                        'LOBSEGMENT' "
      "                      )           GROUP BY tablespace_name)    WHERE s_name = t_name(+) ORDER BY"
      " 1 ";
// Data files and temp files are numbered separately, so file 1 can appear twice, once from each
// half. The name tells them apart. Both halves must keep the same columns in the same order, as
// UNION matches them by place.
const char *const kFileIO
    = "SELECT fs.file#, NAME, phyrds, phywrts, phyblkrd, phyblkwrt, singleblkrds,        readtim, write"
      "tim, singleblkrdtim, avgiotim, lstiotim, miniotim,        maxiortm, maxiowtm   FROM v$filestat f"
      "s, v$datafile df  WHERE fs.file# = df.file# UNION SELECT ts.file#, NAME, phyrds, phywrts, phyblk"
      "rd, phyblkwrt, singleblkrds,        readtim, writetim, singleblkrdtim, avgiotim, lstiotim, minio"
      "tim,        maxiortm, maxiowtm   FROM v$tempstat ts, v$tempfile tf  WHERE ts.file# = tf.file# ";
// The tabs and the leading blank are part of the text and should survive editing, including by
// editors that convert tabs.
const char *const kSgaStat = " select * from \tv$sgastat order\tby NAME ";
// Limited to tablespaces whose contents are UNDO. Sizes come out in bytes here; undoGroup wraps
// this text in an outer query that adds megabyte columns, so it must stay usable as an inline
// view, without a closing semicolon. CONTENTS itself is used as a filter and not returned.
const char *const kUndoTablespaces
    = "SELECT dt.tablespace_name, ddf.BYTES, ddf.maxbytes,       NVL (dfs.bytes_free, 0) bytes_free, dt"
      ".status, 'DATA' tablespace_type,    \t   ROUND((100*(BYTES-BYTES_FREE))/BYTES,2) PERCENT_USED   "
      "FROM (SELECT   tablespace_name, SUM (BYTES) BYTES,                  SUM (DECODE (autoextensible,"
      " 'YES', maxbytes, 'NO', BYTES)                      ) maxbytes             FROM dba_data_files  "
      "       GROUP BY tablespace_name) ddf,        (SELECT   tablespace_name, SUM (BYTES) bytes_free  "
      "           FROM dba_free_space         GROUP BY tablespace_name) dfs,        dba_tablespaces dt "
      " WHERE dt.tablespace_name = ddf.tablespace_name    AND ddf.tablespace_name = dfs.tablespace_name"
      "(+)    AND dt.CONTENTS = 'UNDO' ";
const char *const kRollbackSegments
    = "SELECT segment_id, segment_name, owner, status, instance_num, initial_extent,        next_extent"
      ", min_extents, max_extents, pct_increase   FROM dba_rollback_segs  WHERE tablespace_name = :pNam"
      "e ";
// The runtime view knows segments by number alone, so the join to dba_rollback_segs is what ties
// them to a tablespace. Segments without a row in v$rollstat drop out, and this list can be
// shorter than that of kRollbackSegments.
const char *const kRollStat
    = "SELECT rs.usn, rs.extents, rs.rssize, rs.writes, rs.xacts, rs.gets, rs.waits,   rs.optsize, rs.h"
      "wmsize, rs.shrinks, rs.wraps, rs.EXTENDS, rs.aveshrink,    rs.aveactive, rs.status, rs.curext, r"
      "s.curblk  FROM v$rollstat rs, dba_rollback_segs drs WHERE rs.usn = drs.segment_id   AND drs.tabl"
      "espace_name = :pName ";
// Follows a transaction in two directions: through the session address to who runs it, and through
// the undo segment number to where its undo lies. The result is one line per active transaction in
// the chosen tablespace, and none when it is idle.
const char *const kUndoTransactions
    = "SELECT drs.segment_name, t.xidusn, t.status xact_status, t.start_time,        t.used_ublk, t.log"
      "_io, t.phy_io, t.cr_get, t.cr_change, s.SID,        s.serial#, s.username, s.osuser, s.machine, "
      "s.terminal, s.program   FROM v$transaction t, v$session s, dba_rollback_segs drs  WHERE t.ses_ad"
      "dr = s.saddr    AND t.xidusn = drs.segment_id    AND drs.tablespace_name = :pName ";
// Folds the server's short sampling intervals into hours: blocks and transactions are added up,
// while the longest query is the maximum and not a sum. Six intervals with 100 blocks each make
// one line with 600. The newest day and hour come first.
const char *const kUndoStat
    = "SELECT  TRUNC (begin_time) thedate,         TO_NUMBER (TO_CHAR (begin_time, 'hh24')) thehour,   "
      "      SUM (undoblks) sum_undoblks, SUM (txncount) sum_tnxcount,         MAX (maxquerylen) max_qu"
      "erylen    FROM v$undostat   GROUP BY TRUNC (begin_time),          TO_CHAR (begin_time, 'hh24')  "
      " ORDER BY 1 DESC, 2 DESC, 3 DESC, 4 DESC ";
// GROUP# is both shown and used as the key for the Members detail.
const char *const kRedoGroups
    = "SELECT group#, thread#, sequence#, BYTES, members, archived, status,       first_change#, first_"
      "time  FROM v$log ";
// A group can have several mirrored members, so several rows may come back. The status stands
// first and the file name second, which the list of pairs shows in that order.
const char *const kRedoMembers = "select status, member from v$logfile where group# = :pGroup";
// Turns hours into columns: each log start adds 1 to the column of its hour and 0 to the other 23.
// A switch at 14:05 counts in h14 alone. The condition compares whole days, so today and the
// thirteen days before it are covered. Days without a switch have no line. The aliases h0 to h23
// must agree with the names that redoGroup generates.
const char *const kLogSwitches
    = "SELECT   TO_NUMBER (TO_CHAR (first_time, 'YYYY')) theyear,         TO_NUMBER (TO_CHAR (first_tim"
      "e, 'MM')) themonth,         TO_NUMBER (TO_CHAR (first_time, 'DD')) theday,         SUM (DECODE ("
      "TO_CHAR (first_time, 'hh24'), '00', 1, 0)) h0,          SUM (DECODE (TO_CHAR (first_time, 'hh24'"
      "), '01', 1, 0)) h1,          SUM (DECODE (TO_CHAR (first_time, 'hh24'), '02', 1, 0)) h2,        "
      "  SUM (DECODE (TO_CHAR (first_time, 'hh24'), '03', 1, 0)) h3,          SUM (DECODE (TO_CHAR (fir"
      "st_time, 'hh24'), '04', 1, 0)) h4,          SUM (DECODE (TO_CHAR (first_time, 'hh24'), '05', 1, "
      "0)) h5,          SUM (DECODE (TO_CHAR (first_time, 'hh24'), '06', 1, 0)) h6,          SUM (DECOD"
      "E (TO_CHAR (first_time, 'hh24'), '07', 1, 0)) h7,          SUM (DECODE (TO_CHAR (first_time, 'hh"
      "24'), '08', 1, 0)) h8,          SUM (DECODE (TO_CHAR (first_time, 'hh24'), '09', 1, 0)) h9,     "
      "     SUM (DECODE (TO_CHAR (first_time, 'hh24'), '10', 1, 0)) h10,         SUM (DECODE (TO_CHAR ("
      "first_time, 'hh24'), '11', 1, 0)) h11,         SUM (DECODE (TO_CHAR (first_time, 'hh24'), '12', "
      "1, 0)) h12,         SUM (DECODE (TO_CHAR (first_time, 'hh24'), '13', 1, 0)) h13,         SUM (DE"
      "CODE (TO_CHAR (first_time, 'hh24'), '14', 1, 0)) h14,         SUM (DECODE (TO_CHAR (first_time, "
      "'hh24'), '15', 1, 0)) h15,         SUM (DECODE (TO_CHAR (first_time, 'hh24'), '16', 1, 0)) h16, "
      "        SUM (DECODE (TO_CHAR (first_time, 'hh24'), '17', 1, 0)) h17,         SUM (DECODE (TO_CHA"
      "R (first_time, 'hh24'), '18', 1, 0)) h18,         SUM (DECODE (TO_CHAR (first_time, 'hh24'), '19"
      "', 1, 0)) h19,         SUM (DECODE (TO_CHAR (first_time, 'hh24'), '20', 1, 0)) h20,         SUM "
      "(DECODE (TO_CHAR (first_time, 'hh24'), '21', 1, 0)) h21,         SUM (DECODE (TO_CHAR (first_tim"
      "e, 'hh24'), '22', 1, 0)) h22,         SUM (DECODE (TO_CHAR (first_time, 'hh24'), '23', 1, 0)) h2"
      "3     FROM v$log_history    WHERE TRUNC (SYSDATE) - TRUNC (first_time) < 14  GROUP BY TO_NUMBER "
      "(TO_CHAR (first_time, 'YYYY')),         TO_NUMBER (TO_CHAR (first_time, 'MM')),           TO_NUM"
      "BER (TO_CHAR (first_time, 'DD'))   ORDER BY 1, 2, 3 ";
const char *const kArchiveDest
    = "SELECT dest_id, status, BINDING, name_space, target, reopen_secs, destination,       fail_date, "
      "fail_sequence, fail_block, error  FROM v$archive_dest ";
// One log sent to two destinations has a row for each, so the restriction to dest_id keeps a log
// from being listed twice.
const char *const kArchivedLogs
    = "SELECT NAME, thread#, sequence#, resetlogs_change#, resetlogs_time,      first_change#, first_ti"
      "me, next_change#, next_time, blocks, block_size,      creator, registrar, standby_dest, archived"
      ", applied, deleted, status,      completion_time, dictionary_begin, dictionary_end  FROM v$archi"
      "ved_log WHERE dest_id = :pID ";
// The temp file half of kFileIO, with the same columns. A column added to one is worth adding to
// the other.
const char *const kTempStat
    = "SELECT ts.file#, NAME, phyrds, phywrts, phyblkrd, phyblkwrt, singleblkrds,       readtim, writet"
      "im, singleblkrdtim, avgiotim, lstiotim, miniotim,       maxiortm, maxiowtm  FROM v$tempstat ts, "
      "v$tempfile tf WHERE ts.file# = tf.file# ";
const char *const kControlFiles = "SELECT * from v$ControlFile";
// The used and free sizes are products: records of 100 bytes with 40 of 200 in use give 4000 used
// and 16000 free. The first column is an expression without an alias, so its page captions the
// fields by place, and the column order here must not change without changing the captions.
const char *const kControlSections
    = "SELECT INITCAP(TYPE), record_size, records_total, records_used, (record_size*records_used) \"Use"
      "d\", record_size*(records_total-records_used) \"Free\"  FROM V$CONTROLFILE_RECORD_SECTION ORDER "
      "BY 1 ";
// The inline views are combined without join conditions, which works because each is meant to give
// exactly one row; a view with two rows would double the result and an empty one would wipe it
// out. That is why cache_advice goes through MAX and NVL: a server without that parameter gives
// OFF instead of no row. The lock count joins on an object number that exists for TM locks only,
// so other locks are not counted.
const char *const kStatusSummary
    = "SELECT /*+ RULE */        instance_name, VERSION, startup_time, host_name, current_sessions,    "
      "    current_locks, blocked_sessions, log_mode, optimizer_mode, created,        cache_advice, tot"
      "al_space   FROM (SELECT instance_name, VERSION, startup_time, host_name           FROM SYS.v_$in"
      "stance),        (SELECT log_mode, created           FROM SYS.v_$database),        (SELECT COUNT "
      "(*) current_sessions           FROM SYS.v_$session),        (SELECT COUNT (*) blocked_sessions  "
      "         FROM SYS.v_$session          WHERE lockwait IS NOT NULL),        (SELECT VALUE optimize"
      "r_mode           FROM SYS.v_$parameter          WHERE NAME = 'optimizer_mode'),        (SELECT /"
      "*+ rule */                COUNT (*) current_locks           FROM v$lock l, SYS.dba_objects o, v$"
      "session s          WHERE l.SID = s.SID AND DECODE (l.TYPE, 'TM', l.id1) = o.object_id),        ("
      "SELECT NVL (MAX (VALUE), 'OFF') cache_advice           FROM SYS.v_$parameter          WHERE NAME"
      " = 'db_cache_advice'), \t     (SELECT ROUND (((total_perm_space + total_temp_space) / 1048576.0)"
      ", 2 ) total_space           FROM (SELECT SUM (NVL (BYTES, 0.0)) total_perm_space           FROM "
      "SYS.dba_data_files),        (SELECT NVL (SUM (NVL (BYTES, 0.0)), 0.0) total_temp_space          "
      " FROM SYS.dba_temp_files)) ";
// Gives one row per memory area as a name and a size in megabytes. The sizes of the extra block
// size caches are parameters that may carry a suffix, so the last character decides the
// conversion: 8192K gives 8, 8M gives 8, and a plain 8388608 gives 8 as well. Their sum is taken
// off the buffer cache and listed on its own line, so that it is not counted twice.
const char *const kStatusSga
    = "\t   select 'DB Buffers (MB)' detail, db_size_in_mb - db_caches value  from      (SELECT ROUND ("
      "MAX (a.BYTES) / 1048576.0, 2) db_size_in_mb       FROM SYS.v_$sgastat a      WHERE (a.NAME = 'db"
      "_block_buffers' OR a.NAME = 'buffer_cache')),  (SELECT NVL               (SUM (DECODE (SUBSTR (U"
      "PPER (b.VALUE), -1, 1),                             'K', ROUND ((  REPLACE (UPPER (b.VALUE), 'K'"
      ", '' ) / 1024 ), 2),                            'M', REPLACE (UPPER (b.VALUE), 'M', ''),        "
      "                     'B', ROUND ((  REPLACE (UPPER (b.VALUE), 'B', '')/ 1048576.0), 2 ),        "
      "                     ROUND ((b.VALUE / 1048576.0), 2)                            ) ), 0 ) db_cac"
      "hes       FROM SYS.v_$parameter b      WHERE b.NAME LIKE '%k_cache_size') union all    (SELECT '"
      "DB Caches (MB)' detail, NVL               (SUM (DECODE (SUBSTR (UPPER (b.VALUE), -1, 1),        "
      "                     'K', ROUND ((  REPLACE (UPPER (b.VALUE), 'K', '' ) / 1024 ), 2),           "
      "                  'M', REPLACE (UPPER (b.VALUE), 'M', ''),                             'B', ROUN"
      "D ((  REPLACE (UPPER (b.VALUE), 'B', '')/ 1048576.0), 2 ),                             ROUND ((b"
      ".VALUE / 1048576.0), 2)                            ) ), 0 ) value       FROM SYS.v_$parameter b "
      "     WHERE b.NAME LIKE '%k_cache_size') \tunion all     (SELECT 'Fixed Size (MB)' detail, ROUND "
      "(SUM (b.BYTES) / 1048576.0, 2)value       FROM SYS.v_$sgastat b  WHERE b.NAME = 'fixed_sga') uni"
      "on all    (SELECT 'Log Buffer (MB)' detail, ROUND (SUM (c.BYTES) / 1048576.0, 2) value       FRO"
      "M SYS.v_$sgastat c   WHERE c.NAME = 'log_buffer') union all    (SELECT 'Shared Pool (MB)' detail"
      ", ROUND (SUM (d.BYTES) / 1048576.0, 2) value       FROM SYS.v_$sgastat d  WHERE d.pool = 'shared"
      " pool')   union all    (SELECT 'Large Pool (MB)' detail, ROUND (SUM (e.BYTES) / 1048576.0, 2) va"
      "lue       FROM SYS.v_$sgastat e  WHERE e.pool = 'large pool')  union all    (SELECT 'Java Pool ("
      "MB)' detail, ROUND (SUM (f.BYTES) / 1048576.0, 2) value       FROM SYS.v_$sgastat f  WHERE f.poo"
      "l = 'java pool')  ";

// The constants are plain ASCII, so the Latin-1 conversion is exact. An empty constant gives an
// empty text, which the builders use for lists without a fixed statement.
QString S(const char *text)
{
    return QString::fromLatin1(text);
}

// Leaves Show at the default of TList, where the other builders set it. The column entries follow
// the rules of TMonitorGrid::SetColumns: a field, a field with a caption, or captions by place; an
// empty list asks for all fields.
TList grid(const QString &name, const char *sql, const QStringList &columns)
{
    TList l;
    l.Name = name;
    l.SQL = S(sql);
    l.Columns = columns;
    return l;
}

// Meant for statements whose answer is one row with many fields. No columns are named, so the list
// follows whatever fields the server's release returns.
TList properties(const QString &name, const char *sql, const QString &caption = QStringLiteral("Details"))
{
    TList l;
    l.Name = name;
    l.SQL = S(sql);
    l.Show = TShow::Properties;
    l.Caption = caption;
    return l;
}

// Meant for statements with many rows of a name and a value. Such a statement should select the
// two in that order, since no column names are recorded here.
TList pairs(const QString &name, const char *sql, const QString &caption,
    const QString &value = QStringLiteral("Value"))
{
    TList l;
    l.Name = name;
    l.SQL = S(sql);
    l.Show = TShow::Pairs;
    l.Caption = caption;
    l.ValueCaption = value;
    return l;
}

// Serves the kinds that need neither captions nor, in some cases, a statement: those showing the
// master row itself pass no SQL and run nothing of their own.
TList other(const QString &name, TShow show, const char *sql = "", const QStringList &columns = {})
{
    TList l;
    l.Name = name;
    l.SQL = S(sql);
    l.Show = show;
    l.Columns = columns;
    return l;
}

// The query name is a label and no key: several System pages share qTemp. Charts, binds and
// details are left empty and are added by the group functions afterwards, before the page is
// copied into its group. A change made to the local page after that copy would be lost.
TPage page(const QString &name, const QString &query, const QList<TList> &lists)
{
    TPage p;
    p.Name = name;
    p.Query = query;
    p.Lists = lists;
    return p;
}

// The record is filled by position, so a reordering of the fields of TDetail has to be followed
// here. The binds are names of master row fields, listed in the order in which the statement's
// variables first appear. The last two texts stay empty except where filesDetail sets its own.
TDetail detail(const QString &name, const QList<TList> &lists, const QStringList &binds)
{
    return TDetail {name, lists, binds, QString(), QString()};
}

// Fits both file statements, which return the same field names. It is a global object built at
// program start, so Groups() must not be called from the static initialiser of another source
// file, where this list might not exist yet.
const QStringList kFileColumns {QStringLiteral("FILE_NAME=File Name"), QStringLiteral("BYTES=Size (Mb)"),
    QStringLiteral("BYTES_FREE=Free (Mb)"), QStringLiteral("STATUS=Status"), QStringLiteral("BLOCKS=Blocks"),
    QStringLiteral("AUTOEXTENSIBLE=Autoextensible"), QStringLiteral("INCREMENT_BY=Increment by"),
    QStringLiteral("MAXBYTES=Max bytes"), QStringLiteral("MAXBLOCKS=Max blocks")};

// Bare names, so the grid shows the server's own names as captions. The order follows the select
// list of kTempStat.
const QStringList kStatColumns {QStringLiteral("FILE#"), QStringLiteral("NAME"), QStringLiteral("PHYRDS"),
    QStringLiteral("PHYWRTS"), QStringLiteral("PHYBLKRD"), QStringLiteral("PHYBLKWRT"),
    QStringLiteral("SINGLEBLKRDS"), QStringLiteral("READTIM"), QStringLiteral("WRITETIM"),
    QStringLiteral("SINGLEBLKRDTIM"), QStringLiteral("AVGIOTIM"), QStringLiteral("LSTIOTIM"),
    QStringLiteral("MINIOTIM"), QStringLiteral("MAXIORTM"), QStringLiteral("MAXIOWTM")};

// Carries two statements for one grid, one for data files and one for temp files, since the right
// one depends on the tablespace selected. Both take the same single bind. The contents field names
// the master column that tells the kinds apart; the undo page passes none, because its statement
// has no such column and its tablespaces lie on data files.
TDetail filesDetail(const QString &gridName, const QString &contentsField)
{
    TDetail d = detail(
        QStringLiteral("Files"), {grid(gridName, "", kFileColumns)}, {QStringLiteral("TABLESPACE_NAME")});
    d.Lists[0].SQL = TablespaceFilesSQL(false);
    d.ContentsField = contentsField;
    d.TempSQL = TablespaceFilesSQL(true);
    return d;
}

// Pages that describe the instance and database as a whole. None has details or binds, so each can
// be loaded without a selection or a choice by the user.
TGroup systemGroup()
{
    TGroup g {QStringLiteral("System"), {}, false};
    g.Pages << page(QStringLiteral("Instance"), QStringLiteral("qInstance"),
        {properties(QStringLiteral("lvInstance"), kInstance)});
    g.Pages << page(QStringLiteral("Parameters"), QStringLiteral("qParameters"),
        {grid(QStringLiteral("grdParameters"), kParameters,
            {QStringLiteral("INSTANCE"), QStringLiteral("NAME"), QStringLiteral("VALUE"),
                QStringLiteral("DEFAULT"), QStringLiteral("SES_MODIFIABLE"),
                QStringLiteral("ISSYS_MODIFIABLE"), QStringLiteral("SYS_MODIFIABLE"),
                QStringLiteral("DESCRIPTION"), QStringLiteral("UPDATE_COMMENT")})});
    g.Pages << page(QStringLiteral("System Statistics"), QStringLiteral("qTemp"),
        {grid(QStringLiteral("grdSystemStatistics"), kSysStat,
            {QStringLiteral("STATISTIC#"), QStringLiteral("NAME"), QStringLiteral("CLASS"),
                QStringLiteral("VALUE")})});
    // Three lists on one page, each with a statement of its own, so the page takes three queries
    // to fill.
    g.Pages << page(QStringLiteral("NLS Parameters"), QStringLiteral("qTemp"),
        {pairs(QStringLiteral("lvDatabaseParameters"), kNlsDatabase, QStringLiteral("Database Parameters")),
            pairs(
                QStringLiteral("lvInstanceParameters"), kNlsInstance, QStringLiteral("Instance Parameters")),
            pairs(QStringLiteral("lvSessionParameters"), kNlsSession, QStringLiteral("Session Parameters"))});
    g.Pages << page(QStringLiteral("Database"), QStringLiteral("qTemp"),
        {properties(QStringLiteral("lvDatabase"), kDatabase)});
    g.Pages << page(QStringLiteral("Options"), QStringLiteral("qTemp"),
        {pairs(QStringLiteral("lvOptions"), kOptions, QStringLiteral("Details"))});
    // Built as pairs for the name, statement and caption, then switched to captions alone, as a
    // version line is a complete text and has no value beside it.
    TList version = pairs(QStringLiteral("lvVersion"), kVersion, QStringLiteral("Version Parameters"));
    version.Show = TShow::Captions;
    g.Pages << page(QStringLiteral("Version"), QStringLiteral("qTemp"),
        {version, properties(QStringLiteral("lvLicense"), kLicense, QStringLiteral("Lisance Parameters"))});
    return g;
}

// Pages that rank statements, segments and sessions. Each takes the row limit as a bind, and the
// last two also take the name of the statistic to rank by. The details work on the row selected in
// the ranking.
TGroup topGroup()
{
    TGroup g {QStringLiteral("Top"), {}, false};
    // The statement is left empty because its ORDER BY depends on the chosen key; TopSqlSQL
    // supplies the text. The fields named here must therefore exist in kTopSqlHead.
    TPage sql = page(QStringLiteral("Top Sql"), QStringLiteral("qTopSQL"),
        {grid(QStringLiteral("grdTopSQL"), "",
            {QStringLiteral("SQL_TEXT"), QStringLiteral("BUFFER_GETS"), QStringLiteral("ROWS_PROCESSED"),
                QStringLiteral("DISK_READS"), QStringLiteral("EXECUTIONS"), QStringLiteral("SHARABLE_MEM"),
                QStringLiteral("PERSISTENT_MEM"), QStringLiteral("RUNTIME_MEM"), QStringLiteral("SORTS"),
                QStringLiteral("PARSE_CALLS"), QStringLiteral("INVALIDATIONS"),
                QStringLiteral("FIRST_LOAD_TIME"), QStringLiteral("BUFFER_GETS_PER_EXECUTIONS"),
                QStringLiteral("DISK_READS_PER_EXECUTIONS"), QStringLiteral("ROWS_PROCESSED_PER_EXECUTIONS"),
                QStringLiteral("HIT_RATIO")})});
    sql.Binds = QStringList {QStringLiteral("row1")};
    // These three fields are selected by the statement but not shown in the grid. The order is
    // that of the variables in both kTopSqlPlan and kTopSqlStats, so one list serves the two
    // details.
    const QStringList statement {
        QStringLiteral("ADDRESS"), QStringLiteral("HASH_VALUE"), QStringLiteral("CHILD_NUMBER")};
    // The first two details read the master row that is already loaded and need no binds. The plan
    // and the statistics go back to the server, and may come back empty if the cursor has left the
    // shared pool in the meantime.
    sql.Details << detail(QStringLiteral("Information"),
        {other(QStringLiteral("lvTopSQLInformation"), TShow::MasterProperties)}, {})
                << detail(QStringLiteral("SQL"),
                       {other(
                           QStringLiteral("memTopSQL"), TShow::MasterText, "", {QStringLiteral("SQL_TEXT")})},
                       {})
                << detail(QStringLiteral("Explain Plan"),
                       {other(QStringLiteral("tlTopSQLPlan"), TShow::Plan, kTopSqlPlan)}, statement)
                << detail(QStringLiteral("SQL Stats"),
                       {properties(QStringLiteral("lvTopSQLStats"), kTopSqlStats)}, statement);
    g.Pages << sql;
    TPage segments = page(QStringLiteral("Top Segments"), QStringLiteral("qTopSegment"),
        {grid(QStringLiteral("grdTopSegments"), kTopSegments,
            {QStringLiteral("OWNER"), QStringLiteral("FULL_OBJECT_NAME"), QStringLiteral("OBJECT_TYPE"),
                QStringLiteral("VALUE"), QStringLiteral("TABLESPACE_NAME"), QStringLiteral("STATISTIC_NAME"),
                QStringLiteral("OBJ#"), QStringLiteral("DATAOBJ#")})});
    // The same order as in kTopSegments: the statistic name appears first in the text and the row
    // limit second. Swapping them would compare a name with a number.
    segments.Binds = QStringList {QStringLiteral("str1"), QStringLiteral("row1")};
    segments.Chart = TChart {
        QStringLiteral("FULL_OBJECT_NAME"), {QStringLiteral("VALUE=Value")}, false, QString(), false};
    // The detail asks by object number and not by name, so the two number columns must stay in the
    // master statement even if the grid should stop showing them.
    segments.Details << detail(QStringLiteral("Statistics"),
        {pairs(QStringLiteral("lvSegmentStatistics"), kTopSegmentDetail, QStringLiteral("Statistic"))},
        {QStringLiteral("OBJ#"), QStringLiteral("DATAOBJ#")});
    g.Pages << segments;
    TPage sessions = page(QStringLiteral("Top Sessions"), QStringLiteral("qTopSession"),
        {grid(QStringLiteral("grdTopSessions"), kTopSessions,
            {QStringLiteral("SID"), QStringLiteral("SESSIONS"), QStringLiteral("STATUS"),
                QStringLiteral("OSUSER"), QStringLiteral("MACHINE"), QStringLiteral("TERMINAL"),
                QStringLiteral("PROGRAM"), QStringLiteral("NAME"), QStringLiteral("VALUE"),
                QStringLiteral("MODULE"), QStringLiteral("ACTION"), QStringLiteral("CLIENT_INFO")})});
    // Named like the binds of the segment page, but the statistic is matched against v$statname
    // here, so it has to come from TopSessionSortItems and not from the segment list.
    sessions.Binds = QStringList {QStringLiteral("str1"), QStringLiteral("row1")};
    sessions.Chart
        = TChart {QStringLiteral("SESSIONS"), {QStringLiteral("VALUE=Value")}, false, QString(), false};
    g.Pages << sessions;
    return g;
}

// Pages about the buffer cache, the shared pool and the memory of server processes. The advice
// pages show the server's estimates for other sizes, one row per size, and change nothing.
TGroup memoryGroup()
{
    TGroup g {QStringLiteral("Memory"), {}, true};
    TPage pools = page(QStringLiteral("Buffer Pools"), QStringLiteral("qBufferPool"),
        {grid(QStringLiteral("grdBufferPools"), kBufferPools,
            {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("BLOCK_SIZE"),
                QStringLiteral("RESIZE_STATE"), QStringLiteral("CURRENT_SIZE"), QStringLiteral("BUFFERS"),
                QStringLiteral("TARGET_SIZE"), QStringLiteral("TARGET_BUFFERS"), QStringLiteral("PREV_SIZE"),
                QStringLiteral("PREV_BUFFERS")})});
    // The pool's ID fills the :id variable of the statistics statement, whose one row is then
    // shown field by field.
    pools.Details << detail(QStringLiteral("Statistics"),
        {properties(QStringLiteral("lvBufferPoolStatistics"), kBufferPoolStats)}, {QStringLiteral("ID")});
    g.Pages << pools;
    TPage waits = page(QStringLiteral("Buffer Wait Stats"), QStringLiteral("qBufferWait"),
        {grid(QStringLiteral("grdBufferWaits"), kWaitStat,
            {QStringLiteral("CLASS"), QStringLiteral("COUNT"), QStringLiteral("TIME")})});
    // Charts the time waited per block class and not the number of waits, so a few long waits
    // stand out over many short ones.
    waits.Chart = TChart {QStringLiteral("CLASS"), {QStringLiteral("TIME=Time")}, false, QString(), false};
    g.Pages << waits;
    g.Pages << page(QStringLiteral("Shared Pool Advice"), QStringLiteral("qSharedPoolAdvice"),
        {grid(QStringLiteral("grdSharedPoolAdvice"), kSharedPoolAdvice,
            {QStringLiteral("SHARED_POOL_SIZE_FOR_ESTIMATE"), QStringLiteral("SHARED_POOL_SIZE_FACTOR"),
                QStringLiteral("ESTD_LC_SIZE"), QStringLiteral("ESTD_LC_MEMORY_OBJECTS"),
                QStringLiteral("ESTD_LC_TIME_SAVED"), QStringLiteral("ESTD_LC_TIME_SAVED_FACTOR"),
                QStringLiteral("ESTD_LC_MEMORY_OBJECT_HITS")})});
    // The names are the aliases given in kPgaAdvice, which hide the fact that the figures have
    // been scaled to megabytes and percentages.
    g.Pages << page(QStringLiteral("PGA Advice"), QStringLiteral("qPGAAdvice"),
        {grid(QStringLiteral("grdPGAAdvice"), kPgaAdvice,
            {QStringLiteral("PGA_TARGET_FOR_ESTIMATE"), QStringLiteral("PGA_TARGET_FACTOR"),
                QStringLiteral("BYTES_PROCESSED"), QStringLiteral("ESTD_EXTRA_BYTES_RW"),
                QStringLiteral("ESTD_PGA_CACHE_HIT_PERCENTAGE"), QStringLiteral("ESTD_OVERALLOC_COUNT")})});
    g.Pages << page(QStringLiteral("PGA Stats"), QStringLiteral("qPGAStat"),
        {grid(QStringLiteral("grdPGAStats"), kPgaStat,
            {QStringLiteral("NAME"), QStringLiteral("VALUE"), QStringLiteral("UNIT")})});
    g.Pages << page(QStringLiteral("Data Cache Advice"), QStringLiteral("qDataCacheAdvice"),
        {grid(QStringLiteral("grdDataCacheAdvice"), kDbCacheAdvice,
            {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("BLOCK_SIZE"),
                QStringLiteral("ADVICE_STATUS"), QStringLiteral("SIZE_FOR_ESTIMATE"),
                QStringLiteral("SIZE_FACTOR"), QStringLiteral("BUFFERS_FOR_ESTIMATE"),
                QStringLiteral("ESTD_PHYSICAL_READ_FACTOR"), QStringLiteral("ESTD_PHYSICAL_READS")})});
    return g;
}

// Pages about what sessions wait for. The Locks page lists sessions, and its details go from the
// selected session to its objects, its last statement and its own waits; the other pages stand
// alone.
TGroup waitsGroup()
{
    TGroup g {QStringLiteral("Waits"), {}, true};
    // Four of the names contain a blank and lower-case letters, because they repeat the quoted
    // aliases of kEvents. A change in one place needs the same change in the other.
    g.Pages << page(QStringLiteral("Events"), QStringLiteral("qEvent"),
        {grid(QStringLiteral("grdEvents"), kEvents,
            {QStringLiteral("EVENT"), QStringLiteral("Total waits"), QStringLiteral("Total timeouts"),
                QStringLiteral("Time waited"), QStringLiteral("Average wait")})});
    TPage locks = page(QStringLiteral("Locks"), QStringLiteral("qLocks"),
        {grid(QStringLiteral("grdLocks"), kLocks,
            {QStringLiteral("SID"), QStringLiteral("USERNAME"), QStringLiteral("STATUS"),
                QStringLiteral("TYPE"), QStringLiteral("OSUSER"), QStringLiteral("SERVER"),
                QStringLiteral("SERIAL#")})});
    // Shared by the details that look at the session itself; the statements call their variable
    // :sid or :pSid, which makes no difference, as binds go by place.
    const QStringList sid {QStringLiteral("SID")};
    // The statement last completed by the session, not the one now running. A session that waits
    // or sits idle with an open transaction often has no current statement, while the previous one
    // is still known.
    const QStringList previous {QStringLiteral("PREV_SQL_ADDR"), QStringLiteral("PREV_HASH_VALUE")};
    locks.Details << detail(QStringLiteral("Locked Objects"),
        {grid(QStringLiteral("grdLockedObjects"), kLockedObjects,
            {QStringLiteral("TYPE=Lock Type"), QStringLiteral("CTIME=Time holding (sec)"),
                QStringLiteral("OBJECT_TYPE=Object type"), QStringLiteral("OWNER=Owner"),
                QStringLiteral("OBJECT_NAME=Object"), QStringLiteral("LOCKED_MODE=Locked Mode")})},
        sid);
    locks.Details << detail(
        QStringLiteral("Session"), {properties(QStringLiteral("lvLockSession"), kLockSession)}, sid);
    // Shown as one text and not as a grid, since the rows are pieces of a single statement.
    locks.Details << detail(
        QStringLiteral("SQL"), {other(QStringLiteral("memLockSQL"), TShow::Text, kLockSql)}, previous);
    TDetail stats = detail(
        QStringLiteral("SQL Stat"), {properties(QStringLiteral("lvLockSQLStat"), kLockSqlStats)}, previous);
    stats.Binds << QStringLiteral("PREV_CHILD_NUMBER");
    locks.Details << stats;
    locks.Details << detail(QStringLiteral("Session Stats"),
        {pairs(QStringLiteral("lvLockSessionStats"), kLockSessionStats, QStringLiteral("Statistic"))}, sid);
    locks.Details << detail(QStringLiteral("Lock Waits"),
        {grid(QStringLiteral("grdLockWaits"), kLockWaits,
            {QStringLiteral("EVENT"), QStringLiteral("TIME_WAITED"), QStringLiteral("TOTAL_WAITS"),
                QStringLiteral("TOTAL_TIMEOUTS"), QStringLiteral("AVERAGE_WAIT"),
                QStringLiteral("MAX_WAIT")})},
        sid);
    g.Pages << locks;
    g.Pages << page(QStringLiteral("Latches"), QStringLiteral("qLatches"),
        {grid(QStringLiteral("grdLatches"), kLatches,
            {QStringLiteral("LATCH#"), QStringLiteral("LEVEL#"), QStringLiteral("NAME"),
                QStringLiteral("WAIT_TIME"), QStringLiteral("HIT_RATE"), QStringLiteral("GETS"),
                QStringLiteral("MISSES"), QStringLiteral("SLEEPS"), QStringLiteral("IMMEDIATE_GETS"),
                QStringLiteral("IMMEDIATE_MISSES"), QStringLiteral("SPIN_GETS"), QStringLiteral("SLEEP1"),
                QStringLiteral("SLEEP2"), QStringLiteral("SLEEP3"), QStringLiteral("SLEEP4")})});
    g.Pages << page(QStringLiteral("Child Latches"), QStringLiteral("qChildLatches"),
        {grid(QStringLiteral("grdChildLatches"), kChildLatches,
            {QStringLiteral("LATCH#"), QStringLiteral("CHILD#"), QStringLiteral("LEVEL#"),
                QStringLiteral("GETS"), QStringLiteral("MISSES"), QStringLiteral("SLEEPS"),
                QStringLiteral("IMMEDIATE_GETS"), QStringLiteral("IMMEDIATE_MISSES"),
                QStringLiteral("SPIN_GETS"), QStringLiteral("SLEEP1"), QStringLiteral("SLEEP2"),
                QStringLiteral("SLEEP3"), QStringLiteral("SLEEP4")})});
    g.Pages << page(QStringLiteral("Latch Holders"), QStringLiteral("qLatchHolders"),
        {grid(QStringLiteral("grdLatchHolders"), kLatchHolders,
            {QStringLiteral("NAME"), QStringLiteral("SID"), QStringLiteral("SERIAL#"),
                QStringLiteral("USERNAME"), QStringLiteral("OSUSER"), QStringLiteral("MACHINE"),
                QStringLiteral("TERMINAL"), QStringLiteral("PROGRAM")})});
    return g;
}

// Pages about space. The Tablespace page is the master for files, segments and quotas, each looked
// up by tablespace name; the other two pages summarise all tablespaces at once.
TGroup storageGroup()
{
    TGroup g {QStringLiteral("Storage"), {}, false};
    TList spaces = grid(QStringLiteral("grdTablespaces"), kTablespaces,
        {QStringLiteral("TABLESPACE_NAME=Tablespace Name"), QStringLiteral("PERCENT_USED=Percent Used"),
            QStringLiteral("BYTES=Size (Mb)"), QStringLiteral("MAXBYTES=Max (Mb)"),
            QStringLiteral("BYTES_FREE=Free (Mb)"), QStringLiteral("TABLESPACE_TYPE=Type"),
            QStringLiteral("STATUS=Status"), QStringLiteral("CONTENTS=Contents"),
            QStringLiteral("LOGGING=Logging"), QStringLiteral("EXTENT_MANAGEMENT=Extent Management"),
            QStringLiteral("ALLOCATION_TYPE=Allocation Type")});
    // Names the column to be drawn as a bar. It fits because the statement gives this figure as a
    // number between 0 and 100, without a percent sign.
    spaces.PercentField = QStringLiteral("PERCENT_USED");
    TPage tablespaces = page(QStringLiteral("Tablespace"), QStringLiteral("qTablespace"), {spaces});
    // Both series use the megabyte columns of the statement, so they share one scale. Free space
    // is part of the size, so the two figures must not be added to get a total.
    tablespaces.Chart = TChart {QStringLiteral("TABLESPACE_NAME"),
        {QStringLiteral("BYTES=Size (Mb)"), QStringLiteral("BYTES_FREE=Free (Mb)")}, false,
        QStringLiteral("Total Space (MB)"), true};
    const QStringList name {QStringLiteral("TABLESPACE_NAME")};
    // The CONTENTS column is in the master statement, so the kind of the selected tablespace is
    // known without another query.
    tablespaces.Details << filesDetail(QStringLiteral("grdFiles"), QStringLiteral("CONTENTS"));
    tablespaces.Details << detail(QStringLiteral("Objects"),
        {grid(QStringLiteral("grdSegments"), kSegments,
            {QStringLiteral("OWNER"), QStringLiteral("OBJECTNAME"), QStringLiteral("OBJECT_TYPE"),
                QStringLiteral("OBJECT_SIZE"), QStringLiteral("INITIAL_EX"), QStringLiteral("NEXT_EX"),
                QStringLiteral("EXTENTS"), QStringLiteral("TTLSIZE"), QStringLiteral("MAX_EXTENTS")})},
        name);
    // Captions by place, in the order of the select list in kQuotas: user, quota, used,
    // percentage. An extra column there would shift the captions that follow it.
    TList quotas = grid(QStringLiteral("grdQuotas"), kQuotas,
        {QStringLiteral("#=User name"), QStringLiteral("#=Quota (KB)"), QStringLiteral("#=Used (Kb)"),
            QStringLiteral("#=Percent Used")});
    tablespaces.Details << detail(QStringLiteral("Quotas"), {quotas}, name);
    g.Pages << tablespaces;
    g.Pages << page(QStringLiteral("Fragmentation"), QStringLiteral("qFragmentations"),
        {grid(QStringLiteral("grdFragmentation"), kFragmentation,
            {QStringLiteral("TABLESPACE_NAME=Tablespace Name"),
                QStringLiteral("FRAGMENTATION_INDEX=Fragmentation Index"),
                QStringLiteral("FREE_CHUNKS=Free Chunks"), QStringLiteral("LARGEST_CHUNK=Largest Chunk")})});
    g.Pages << page(QStringLiteral("Objects"), QStringLiteral("qTablespaceObject"),
        {grid(QStringLiteral("grdSpaceByKind"), kSpaceByKind,
            {QStringLiteral("TABLESPACE_NAME=Tablespace Name"), QStringLiteral("TABLE_MB=Table (MB)"),
                QStringLiteral("INDEX_MB=Index (MB)"), QStringLiteral("CLUSTER_MB=Cluster (MB)"),
                QStringLiteral("ROLLBACK_MB=Rollback (MB)"), QStringLiteral("LOB_MB=Lob (MB)")})});
    return g;
}

// Pages with file traffic and the memory areas of the SGA. The times in v$filestat are hundredths
// of a second, as the captions say: a figure of 250 stands for 2.5 seconds.
TGroup ioGroup()
{
    TGroup g {QStringLiteral("I/O"), {}, false};
    g.Pages << page(QStringLiteral("Data Files"), QStringLiteral("qIOFiles"),
        {grid(QStringLiteral("grdFileIO"), kFileIO,
            {QStringLiteral("FILE#=File#"), QStringLiteral("NAME=Name"), QStringLiteral("PHYRDS=Reads"),
                QStringLiteral("PHYWRTS=Writes"), QStringLiteral("PHYBLKRD=Blocks Read"),
                QStringLiteral("PHYBLKWRT=Blocks Writetten"),
                QStringLiteral("SINGLEBLKRDS=Single Block Reads"),
                QStringLiteral("READTIM=Time Reading (1/100s)"),
                QStringLiteral("WRITETIM=Time Writing (1/100s)"),
                QStringLiteral("SINGLEBLKRDTIM=Cumulative Single Block Read Time "),
                QStringLiteral("AVGIOTIM=Average I/O Time (1/100s)"),
                QStringLiteral("LSTIOTIM=Last I/O Time (1/100s)"),
                QStringLiteral("MINIOTIM=Single I/O Min Time"),
                QStringLiteral("MAXIORTM=Max Time Single Read"),
                QStringLiteral("MAXIOWTM=Max Time Single write")})});
    g.Pages << page(QStringLiteral("SGA Stats"), QStringLiteral("qSGAStats"),
        {grid(QStringLiteral("grdSGAStats"), kSgaStat,
            {QStringLiteral("POOL"), QStringLiteral("NAME"), QStringLiteral("BYTES")})});
    return g;
}

// Pages about undo. The first has the undo tablespaces as master, with files, segments, segment
// statistics and running transactions as details by name; the second shows the load by hour and
// has no details.
TGroup undoGroup()
{
    TGroup g {QStringLiteral("Undo"), {}, false};
    TList spaces = grid(QStringLiteral("grdUndoTablespaces"), kUndoTablespaces,
        {QStringLiteral("TABLESPACE_NAME=Name"), QStringLiteral("PERCENT_USED=Percent Used"),
            QStringLiteral("BYTES_MB=Size (Mb)"), QStringLiteral("MAXBYTES_MB=Max (Mb)"),
            QStringLiteral("BYTES_FREE_MB=Free (Mb)"), QStringLiteral("STATUS=Status"),
            QStringLiteral("TABLESPACE_TYPE=Type")});
    spaces.PercentField = QStringLiteral("PERCENT_USED");
    // The statement gives the sizes in bytes; the grid shows megabytes.
    spaces.SQL
        = QStringLiteral("SELECT u.*, ROUND (u.BYTES / 1048576, 2) BYTES_MB, ROUND (u.MAXBYTES / 1048576, 2) "
                         "MAXBYTES_MB, ROUND (u.BYTES_FREE / 1048576, 2) BYTES_FREE_MB FROM (")
        + spaces.SQL + QStringLiteral(") u");
    TPage undo = page(QStringLiteral("Tablespaces"), QStringLiteral("qUndoTablespace"), {spaces});
    const QStringList name {QStringLiteral("TABLESPACE_NAME")};
    // No contents field is given, as the master row has none; the data file statement is the one
    // that applies.
    undo.Details << filesDetail(QStringLiteral("grdUndoFiles"), QString());
    undo.Details << detail(QStringLiteral("Rollback Segments"),
        {grid(QStringLiteral("grdRollbackSegments"), kRollbackSegments,
            {QStringLiteral("SEGMENT_ID=Segment ID"), QStringLiteral("SEGMENT_NAME=Segment Name"),
                QStringLiteral("OWNER=Owner"), QStringLiteral("STATUS=Status"),
                QStringLiteral("INSTANCE_NUM=Instance Num"), QStringLiteral("INITIAL_EXTENT=Initial Extent"),
                QStringLiteral("NEXT_EXTENT=Next Extent"), QStringLiteral("MIN_EXTENTS=Min Extents"),
                QStringLiteral("MAX_EXTENTS=Max Extents"), QStringLiteral("PCT_INCREASE=PCT Increase")})},
        name);
    undo.Details << detail(QStringLiteral("Rollback Stats"),
        {grid(QStringLiteral("grdRollbackStats"), kRollStat,
            {QStringLiteral("USN=Segment Number"), QStringLiteral("EXTENTS=Extents"),
                QStringLiteral("RSSIZE=Size (bytes)"), QStringLiteral("WRITES=Bytes written"),
                QStringLiteral("XACTS=Active transactions"), QStringLiteral("GETS=Header Gets"),
                QStringLiteral("WAITS=Header Waits"), QStringLiteral("OPTSIZE=Optimal Size"),
                QStringLiteral("HWMSIZE=High Water Mark"), QStringLiteral("SHRINKS=Shrinks"),
                QStringLiteral("WRAPS=Wraps"), QStringLiteral("EXTENDS=Extents")})},
        name);
    undo.Details << detail(QStringLiteral("Current Transaction"),
        {grid(QStringLiteral("grdUndoTransactions"), kUndoTransactions,
            {QStringLiteral("SEGMENT_NAME=Segment Name"), QStringLiteral("XIDUSN=Segment Number"),
                QStringLiteral("XACT_STATUS=Status"), QStringLiteral("START_TIME=Start Time"),
                QStringLiteral("USED_UBLK=Undo Blocks Used"), QStringLiteral("LOG_IO=Logical I/O"),
                QStringLiteral("PHY_IO=Physical I/O"), QStringLiteral("CR_GET=Consistent Gets"),
                QStringLiteral("CR_CHANGE=Consistent Changes"), QStringLiteral("SID"),
                QStringLiteral("SERIAL#=Serial #"), QStringLiteral("USERNAME=User Name"),
                QStringLiteral("OSUSER=OS User"), QStringLiteral("MACHINE=Machine"),
                QStringLiteral("TERMINAL=Terminal"), QStringLiteral("PROGRAM=Program")})},
        name);
    g.Pages << undo;
    // The names are the aliases of kUndoStat, spelled as they stand there, SUM_TNXCOUNT included;
    // correcting the spelling in one place would break the match.
    TPage stats = page(QStringLiteral("Undo Stats"), QStringLiteral("qUndoStat"),
        {grid(QStringLiteral("grdUndoStats"), kUndoStat,
            {QStringLiteral("THEDATE"), QStringLiteral("THEHOUR"), QStringLiteral("SUM_UNDOBLKS"),
                QStringLiteral("SUM_TNXCOUNT"), QStringLiteral("MAX_QUERYLEN")})});
    stats.Chart = TChart {
        QStringLiteral("THEDATE"), {QStringLiteral("SUM_TNXCOUNT=Transactions")}, true, QString(), false};
    g.Pages << stats;
    return g;
}

// Pages about the redo logs: the online groups with their files, the switches by day and hour, and
// the archive destinations with the logs sent to them.
TGroup redoGroup()
{
    TGroup g {QStringLiteral("Redo"), {}, false};
    TPage groups = page(QStringLiteral("Groups"), QStringLiteral("qRedoGroups"),
        {grid(QStringLiteral("grdRedoGroups"), kRedoGroups,
            {QStringLiteral("GROUP#"), QStringLiteral("THREAD#"), QStringLiteral("SEQUENCE#"),
                QStringLiteral("BYTES"), QStringLiteral("MEMBERS"), QStringLiteral("ARCHIVED"),
                QStringLiteral("STATUS"), QStringLiteral("FIRST_CHANGE#"), QStringLiteral("FIRST_TIME")})});
    groups.Details << detail(QStringLiteral("Members"),
        {pairs(QStringLiteral("lvRedoMembers"), kRedoMembers, QStringLiteral("Statistic"))},
        {QStringLiteral("GROUP#")});
    g.Pages << groups;
    // The three date parts come first, then the loop adds H0 to H23, giving 27 columns. There is
    // no leading zero in these names: the hour 07 is found in H7.
    QStringList hours {QStringLiteral("THEYEAR"), QStringLiteral("THEMONTH"), QStringLiteral("THEDAY")};
    for (int h = 0; h < 24; ++h)
        hours << QStringLiteral("H%1").arg(h);
    g.Pages << page(QStringLiteral("Log Switch History"), QStringLiteral("qLogSwitchHistory"),
        {grid(QStringLiteral("grdLogSwitches"), kLogSwitches, hours)});
    TPage archived = page(QStringLiteral("Archived Logs"), QStringLiteral("qArchivedLogs"),
        {grid(QStringLiteral("grdArchiveDest"), kArchiveDest,
            {QStringLiteral("DEST_ID"), QStringLiteral("STATUS"), QStringLiteral("BINDING"),
                QStringLiteral("NAME_SPACE"), QStringLiteral("TARGET"), QStringLiteral("REOPEN_SECS"),
                QStringLiteral("DESTINATION"), QStringLiteral("FAIL_DATE"), QStringLiteral("FAIL_SEQUENCE"),
                QStringLiteral("FAIL_BLOCK"), QStringLiteral("ERROR")})});
    // The empty column list lets the grid show all fields of kArchivedLogs under their own names,
    // so a field added to the statement appears by itself.
    archived.Details << detail(QStringLiteral("Logs"),
        {grid(QStringLiteral("grdArchivedLogs"), kArchivedLogs, {})}, {QStringLiteral("DEST_ID")});
    g.Pages << archived;
    return g;
}

// A single page with the traffic of the temp files, which the data file page of the I/O group
// lists as well, there with captions.
TGroup tempGroup()
{
    TGroup g {QStringLiteral("Temp"), {}, false};
    g.Pages << page(QStringLiteral("Temp Files"), QStringLiteral("qTempfiles"),
        {grid(QStringLiteral("grdTempFiles"), kTempStat, kStatColumns)});
    return g;
}

TGroup controlGroup()
{
    TGroup g {QStringLiteral("Control"), {}, false};
    // Two independent lists on one page: the control file names above, and the record sections
    // they contain. The second is no detail of the first, since all copies of the control file
    // have the same content.
    g.Pages << page(QStringLiteral("Control Files"), QStringLiteral("qControlFiles"),
        {grid(QStringLiteral("grdControlFiles"), kControlFiles,
             {QStringLiteral("STATUS"), QStringLiteral("NAME")}),
            grid(QStringLiteral("grdControlSections"), kControlSections,
                {QStringLiteral("#=Type"), QStringLiteral("#=Record Size"), QStringLiteral("#=Records Total"),
                    QStringLiteral("#=Records Used"), QStringLiteral("#=Used"), QStringLiteral("#=Free")})});
    return g;
}

} // namespace

// Built on the first call and kept until the program ends; the language makes this first call safe
// for several threads at once. Callers get a reference to constant data, so pointers into it, such
// as those from FindPage, stay valid.
const QList<TGroup> &Groups()
{
    // The order in this list is the order in which callers meet the groups.
    static const QList<TGroup> groups {systemGroup(), topGroup(), memoryGroup(), waitsGroup(), storageGroup(),
        ioGroup(), undoGroup(), redoGroup(), tempGroup(), controlGroup()};
    return groups;
}

// Both names must match exactly, including case. The group is needed because a page name need be
// unique within its own group only. The pointer refers to the shared table and must not be
// deleted; an unknown group or page gives nullptr.
const TPage *FindPage(const QString &group, const QString &name)
{
    for (const TGroup &g : Groups())
        if (g.Name == group)
            for (const TPage &p : g.Pages)
                if (p.Name == name)
                    return &p;
    return nullptr;
}

namespace {

// Ties the text offered to the user to the SQL that sorts by it, so the two cannot drift apart.
struct TSortItem
{
    const char *Text;
    const char *Expression;
};

// The expressions are placed inside the inline view of kTopSqlHead, where only the columns of
// v$sql are visible. The ratios computed further out cannot be named there, so they are written
// out again with the same zero guards. The text on the left is also the lookup key: a change in
// its spelling loses any choice stored or compared elsewhere under the old one.
const TSortItem kTopSqlSorts[] = {{"Buffer gets", "buffer_gets"}, {"Disk reads", "disk_reads"},
    {"Row processed", "rows_processed"}, {"Executions", "executions"}, {"Sharable memory", "sharable_mem"},
    {"Persistent memory", "persistent_mem"}, {"Runtime memory", "runtime_mem"}, {"Sorts", "sorts"},
    {"Parse calls", "parse_calls"}, {"Invalidations", "invalidations"},
    {"First load time", "first_load_time"},
    {"Bufferr gets/execution", "decode(executions, 0, 0, buffer_gets/executions)"},
    {"Disk reads/execution", "decode(executions, 0, 0, disk_reads/executions)"},
    {"Rows processed/execution", "decode(executions, 0, 0, rows_processed/executions)"},
    {"Hit ratio", "DECODE (buffer_gets, 0, 100, ((buffer_gets - disk_reads) / buffer_gets) * 100 )"}};

} // namespace

// Texts come in table order, so the first entry, Buffer gets, is the natural default for a list
// that preselects its first line.
QStringList TopSqlSortItems()
{
    QStringList items;
    for (const TSortItem &s : kTopSqlSorts)
        items << QLatin1String(s.Text);
    return items;
}

// Returns one of the fixed expressions of the table and not the caller's text, so nothing typed by
// a user gets into the statement. The comparison is exact; a text outside the table gives an empty
// result.
QString TopSqlSortExpression(const QString &sortText)
{
    for (const TSortItem &s : kTopSqlSorts)
        if (sortText == QLatin1String(s.Text))
            return QLatin1String(s.Expression);
    return QString();
}

// Joins head, key, tail and row limit. For Disk reads the middle reads ORDER BY disk_reads DESC.
// The text must be one of TopSqlSortItems, since an empty key would leave an ORDER BY that the
// server rejects. The limit is strict, so a row1 of 21 gives up to 20 statements.
QString TopSqlSQL(const QString &sortText)
{
    return S(kTopSqlHead) + TopSqlSortExpression(sortText) + S(kTopSqlTail)
        + QStringLiteral(" WHERE ROWNUM < :row1 ");
}

QStringList TopSegmentSortItems()
{
    // The global cache statistics carry the names the server gives them today.
    return {QStringLiteral("logical reads"), QStringLiteral("buffer busy waits"),
        QStringLiteral("db block changes"), QStringLiteral("physical reads"),
        QStringLiteral("physical writes"), QStringLiteral("physical reads direct"),
        QStringLiteral("physical writes direct"), QStringLiteral("gc cr blocks received"),
        QStringLiteral("gc current blocks received"), QStringLiteral("ITL waits")};
}

// These are names from v$statname and are compared letter for letter when bound to :str1, so they
// must not be translated or tidied up. A name the server does not know gives an empty list and no
// error. The units differ between entries: some count blocks or rows, others bytes.
QStringList TopSessionSortItems()
{
    return {QStringLiteral("physical reads"), QStringLiteral("physical writes"),
        QStringLiteral("session logical reads"), QStringLiteral("bytes sent via SQL*Net to client"),
        QStringLiteral("bytes received via SQL*Net from client"), QStringLiteral("redo size"),
        QStringLiteral("session uga memory"), QStringLiteral("session pga memory"),
        QStringLiteral("CPU used by this session"), QStringLiteral("sorts (rows)")};
}

// Both statements return the same fields and take the tablespace name as their one variable, so a
// caller can switch between them without touching the grid or the binds.
QString TablespaceFilesSQL(bool temporary)
{
    return S(temporary ? kTempFiles : kDataFiles);
}

// Two scalar subqueries give one row with both figures in a single round trip. The user calls are
// a running total since startup, so a rate needs two readings: 5000 and then 5300 ten seconds
// later make 30 calls per second. A smaller second reading means that the instance was restarted
// in between.
QString SystemFiguresSQL()
{
    return QStringLiteral(
        "SELECT (SELECT COUNT (*) FROM v$session) sessions, (SELECT VALUE FROM v$sysstat WHERE "
        "NAME = 'user calls') user_calls FROM DUAL");
}

// One row with a field per figure; it reads the dictionary through the SYS names of the views, so
// the login needs rights on those.
QString StatusSummarySQL()
{
    return S(kStatusSummary);
}

// Several rows with the columns detail and value, one per memory area. An area that the server
// does not have still gives its row, with an empty value, because a sum over no rows is NULL.
QString StatusSgaSQL()
{
    return S(kStatusSga);
}

} // namespace OraDBA
