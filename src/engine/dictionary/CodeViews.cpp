// The dictionary views of stored code, object types, triggers and clusters (see CodeViews.h).
#include "engine/dictionary/CodeViews.h"
#include "engine/dictionary/LocalDictionary.h"

#include <QString>
#include <QStringList>

#include <cstring>

namespace engine {

namespace {

// Leaves its ON condition open, so the text that follows in the literal must begin with the id
// column of the child table: SOURCE ends up as JOIN "vm$objects" o ON o.object_id = s.object_id.
// The alias o is fixed, and the queries read owner, object_name and object_type through it. As an
// inner join it drops a stored row whose id has no entry in vm$objects.
#define CODE_OBJECT "JOIN \"vm$objects\" o ON o.object_id = "
// Both arguments are C string literals pasted into the SQL, so dflt is SQL text and not a value:
// "10" gives the number 10, "NULL" gives SQL NULL, and a string default must bring its own single
// quotes, as "'DEFAULT'" does. The query has to call the table with the options column c.
#define COPT(key, dflt) "ora_opt(c.options, '" key "', " dflt ")"

// Each entry gives the family name without prefix, the owner column, the name column, the column
// list and the DBA_ query. Columns and query outputs pair up by position, so change both together.
// A null name column marks a family whose ALL_ rule is in kAllFilters. The CACHE and
// ROWDEPENDENCIES tests pad the options with spaces to match whole words: NOCACHE does not count
// as CACHE. The PROCEDURES tests add no padding, so the stored flags need a space on both sides of
// a word. COLL_TYPES reads the same table as TYPES, limited to typecode COLLECTION.
const DictionaryFamily kCodeFamilies[] = {
    {"SOURCE", "OWNER", "NAME",
        "OWNER VARCHAR2(128), NAME VARCHAR2(128), TYPE VARCHAR2(12), LINE NUMBER, TEXT VARCHAR2(4000), "
        "ORIGIN_CON_ID NUMBER",
        "SELECT o.owner, o.object_name, o.object_type, s.line, s.text, 0 FROM \"vm$source\" s " CODE_OBJECT
        "s.object_id"},
    {"ERRORS", "OWNER", "NAME",
        "OWNER VARCHAR2(128), NAME VARCHAR2(128), TYPE VARCHAR2(12), SEQUENCE NUMBER, LINE NUMBER, POSITION "
        "NUMBER, TEXT VARCHAR2(4000), "
        "ATTRIBUTE VARCHAR2(9), MESSAGE_NUMBER NUMBER, ORIGIN_CON_ID NUMBER",
        "SELECT o.owner, o.object_name, o.object_type, e.sequence, e.line, e.position, e.text, e.attribute, "
        "e.message_number, 0 "
        "FROM \"vm$errors\" e " CODE_OBJECT "e.object_id"},
    {"ARGUMENTS", "OWNER", nullptr,
        "OWNER VARCHAR2(128), OBJECT_NAME VARCHAR2(128), PACKAGE_NAME VARCHAR2(128), OBJECT_ID NUMBER, "
        "OVERLOAD VARCHAR2(40), "
        "SUBPROGRAM_ID NUMBER, ARGUMENT_NAME VARCHAR2(128), POSITION NUMBER, SEQUENCE NUMBER, DATA_LEVEL "
        "NUMBER, DATA_TYPE VARCHAR2(30), "
        "DEFAULTED VARCHAR2(1), DEFAULT_VALUE LONG, DEFAULT_LENGTH NUMBER, IN_OUT VARCHAR2(9), DATA_LENGTH "
        "NUMBER, DATA_PRECISION NUMBER, "
        "DATA_SCALE NUMBER, RADIX NUMBER, CHARACTER_SET_NAME VARCHAR2(44), TYPE_OWNER VARCHAR2(128), "
        "TYPE_NAME VARCHAR2(128), "
        "TYPE_SUBNAME VARCHAR2(128), TYPE_LINK VARCHAR2(128), TYPE_OBJECT_TYPE VARCHAR2(7), PLS_TYPE "
        "VARCHAR2(128), CHAR_LENGTH NUMBER, "
        "CHAR_USED VARCHAR2(1), ORIGIN_CON_ID NUMBER",
        "SELECT o.owner, a.object_name, CASE WHEN o.object_type IN ('PACKAGE', 'TYPE') THEN o.object_name "
        "END, o.object_id, a.overload, "
        "a.subprogram_id, a.argument_name, a.position, a.sequence, 0, a.data_type, a.defaulted, "
        "a.default_value, length(a.default_value), "
        "a.in_out, a.data_length, a.data_precision, a.data_scale, CASE WHEN a.data_type IN ('NUMBER', "
        "'FLOAT') THEN 10 END, "
        "CASE WHEN a.char_used IS NOT NULL THEN 'CHAR_CS' END, a.type_owner, a.type_name, a.type_subname, "
        "NULL, "
        "CASE WHEN a.type_name IS NOT NULL AND a.type_subname IS NULL THEN 'TYPE' WHEN a.type_subname IS NOT "
        "NULL THEN 'PACKAGE' END, "
        "a.pls_type, a.char_length, a.char_used, 0 FROM \"vm$arguments\" a " CODE_OBJECT "a.object_id"},
    {"PROCEDURES", "OWNER", "OBJECT_NAME",
        "OWNER VARCHAR2(128), OBJECT_NAME VARCHAR2(128), PROCEDURE_NAME VARCHAR2(128), OBJECT_ID NUMBER, "
        "SUBPROGRAM_ID NUMBER, "
        "OVERLOAD VARCHAR2(40), OBJECT_TYPE VARCHAR2(13), AGGREGATE VARCHAR2(3), PIPELINED VARCHAR2(3), "
        "IMPLTYPEOWNER VARCHAR2(128), "
        "IMPLTYPENAME VARCHAR2(128), PARALLEL VARCHAR2(3), INTERFACE VARCHAR2(3), DETERMINISTIC VARCHAR2(3), "
        "AUTHID VARCHAR2(12), "
        "RESULT_CACHE VARCHAR2(3), ORIGIN_CON_ID NUMBER, POLYMORPHIC VARCHAR2(5)",
        "SELECT o.owner, o.object_name, p.procedure_name, o.object_id, p.subprogram_id, p.overload, "
        "o.object_type, "
        "CASE WHEN instr(p.flags, ' AGGREGATE ') > 0 THEN 'YES' ELSE 'NO' END, "
        "CASE WHEN instr(p.flags, ' PIPELINED ') > 0 THEN 'YES' ELSE 'NO' END, NULL, NULL, "
        "CASE WHEN instr(p.flags, ' PARALLEL_ENABLE ') > 0 THEN 'YES' ELSE 'NO' END, 'NO', "
        "CASE WHEN instr(p.flags, ' DETERMINISTIC ') > 0 THEN 'YES' ELSE 'NO' END, p.authid, "
        "CASE WHEN instr(p.flags, ' RESULT_CACHE ') > 0 THEN 'YES' ELSE 'NO' END, 0, NULL FROM "
        "\"vm$procedures\" p " CODE_OBJECT "p.object_id"},
    {"DEPENDENCIES", "OWNER", "NAME",
        "OWNER VARCHAR2(128), NAME VARCHAR2(128), TYPE VARCHAR2(19), REFERENCED_OWNER VARCHAR2(128), "
        "REFERENCED_NAME VARCHAR2(128), "
        "REFERENCED_TYPE VARCHAR2(19), REFERENCED_LINK_NAME VARCHAR2(128), DEPENDENCY_TYPE VARCHAR2(4)",
        "SELECT o.owner, o.object_name, o.object_type, d.referenced_owner, d.referenced_name, "
        "d.referenced_type, d.referenced_link_name, "
        "d.dependency_type FROM \"vm$dependencies\" d " CODE_OBJECT "d.object_id"},
    {"TYPES", "OWNER", "TYPE_NAME",
        "OWNER VARCHAR2(128), TYPE_NAME VARCHAR2(128), TYPE_OID RAW(16), TYPECODE VARCHAR2(128), ATTRIBUTES "
        "NUMBER, METHODS NUMBER, "
        "PREDEFINED VARCHAR2(3), INCOMPLETE VARCHAR2(3), FINAL VARCHAR2(3), INSTANTIABLE VARCHAR2(3), "
        "SUPERTYPE_OWNER VARCHAR2(128), "
        "SUPERTYPE_NAME VARCHAR2(128), LOCAL_ATTRIBUTES NUMBER, LOCAL_METHODS NUMBER, TYPEID RAW(16)",
        "SELECT o.owner, o.object_name, t.type_oid, t.typecode, t.attributes, t.methods, 'NO', t.incomplete, "
        "t.final, t.instantiable, "
        "t.supertype_owner, t.supertype_name, t.local_attributes, t.local_methods, NULL FROM \"vm$types\" "
        "t " CODE_OBJECT "t.object_id"},
    {"TYPE_ATTRS", "OWNER", "TYPE_NAME",
        "OWNER VARCHAR2(128), TYPE_NAME VARCHAR2(128), ATTR_NAME VARCHAR2(128), ATTR_TYPE_MOD VARCHAR2(7), "
        "ATTR_TYPE_OWNER VARCHAR2(128), "
        "ATTR_TYPE_NAME VARCHAR2(128), LENGTH NUMBER, PRECISION NUMBER, SCALE NUMBER, CHARACTER_SET_NAME "
        "VARCHAR2(44), ATTR_NO NUMBER, "
        "INHERITED VARCHAR2(3), CHAR_USED VARCHAR2(1)",
        "SELECT o.owner, o.object_name, a.attr_name, a.attr_type_mod, a.attr_type_owner, a.attr_type_name, "
        "a.length, a.precision, a.scale, "
        "CASE WHEN a.char_used IS NOT NULL THEN 'CHAR_CS' END, a.attr_no, a.inherited, a.char_used FROM "
        "\"vm$type_attrs\" a " CODE_OBJECT "a.type_id"},
    {"TYPE_METHODS", "OWNER", "TYPE_NAME",
        "OWNER VARCHAR2(128), TYPE_NAME VARCHAR2(128), METHOD_NAME VARCHAR2(128), METHOD_NO NUMBER, "
        "METHOD_TYPE VARCHAR2(6), "
        "PARAMETERS NUMBER, RESULTS NUMBER, FINAL VARCHAR2(3), INSTANTIABLE VARCHAR2(3), OVERRIDING "
        "VARCHAR2(3), INHERITED VARCHAR2(3)",
        "SELECT o.owner, o.object_name, m.method_name, m.method_no, m.method_type, m.parameters, m.results, "
        "m.final, m.instantiable, "
        "m.overriding, m.inherited FROM \"vm$type_methods\" m " CODE_OBJECT "m.type_id"},
    {"COLL_TYPES", "OWNER", "TYPE_NAME",
        "OWNER VARCHAR2(128), TYPE_NAME VARCHAR2(128), COLL_TYPE VARCHAR2(128), UPPER_BOUND NUMBER, "
        "ELEM_TYPE_MOD VARCHAR2(7), "
        "ELEM_TYPE_OWNER VARCHAR2(128), ELEM_TYPE_NAME VARCHAR2(128), LENGTH NUMBER, PRECISION NUMBER, SCALE "
        "NUMBER, "
        "CHARACTER_SET_NAME VARCHAR2(44), ELEM_STORAGE VARCHAR2(7), NULLS_STORED VARCHAR2(3), CHAR_USED "
        "VARCHAR2(1)",
        "SELECT o.owner, o.object_name, t.coll_type, t.upper_bound, t.elem_type_mod, t.elem_type_owner, "
        "t.elem_type_name, t.elem_length, "
        "t.elem_precision, t.elem_scale, CASE WHEN t.elem_char_used IS NOT NULL THEN 'CHAR_CS' END, NULL, "
        "t.nulls_stored, t.elem_char_used "
        "FROM \"vm$types\" t " CODE_OBJECT "t.object_id WHERE t.typecode = 'COLLECTION'"},
    {"TRIGGERS", "OWNER", nullptr,
        "OWNER VARCHAR2(128), TRIGGER_NAME VARCHAR2(128), TRIGGER_TYPE VARCHAR2(16), TRIGGERING_EVENT "
        "VARCHAR2(246), "
        "TABLE_OWNER VARCHAR2(128), BASE_OBJECT_TYPE VARCHAR2(18), TABLE_NAME VARCHAR2(128), COLUMN_NAME "
        "VARCHAR2(4000), "
        "REFERENCING_NAMES VARCHAR2(422), WHEN_CLAUSE VARCHAR2(4000), STATUS VARCHAR2(8), DESCRIPTION "
        "VARCHAR2(4000), "
        "ACTION_TYPE VARCHAR2(11), TRIGGER_BODY LONG, CROSSEDITION VARCHAR2(7), BEFORE_STATEMENT "
        "VARCHAR2(3), BEFORE_ROW VARCHAR2(3), "
        "AFTER_ROW VARCHAR2(3), AFTER_STATEMENT VARCHAR2(3), INSTEAD_OF_ROW VARCHAR2(3), FIRE_ONCE "
        "VARCHAR2(3), APPLY_SERVER_ONLY VARCHAR2(3)",
        "SELECT o.owner, o.object_name, t.trigger_type, t.triggering_event, t.table_owner, "
        "t.base_object_type, t.table_name, t.column_name, "
        "t.referencing_names, t.when_clause, t.status, t.description, t.action_type, t.trigger_body, 'NO', "
        "CASE WHEN t.trigger_type = 'BEFORE STATEMENT' THEN 'YES' ELSE 'NO' END, "
        "CASE WHEN t.trigger_type = 'BEFORE EACH ROW' THEN 'YES' ELSE 'NO' END, "
        "CASE WHEN t.trigger_type = 'AFTER EACH ROW' THEN 'YES' ELSE 'NO' END, "
        "CASE WHEN t.trigger_type = 'AFTER STATEMENT' THEN 'YES' ELSE 'NO' END, "
        "CASE WHEN t.trigger_type = 'INSTEAD OF' THEN 'YES' ELSE 'NO' END, 'YES', 'NO' FROM \"vm$triggers\" "
        "t " CODE_OBJECT "t.object_id"},
    {"TRIGGER_COLS", "TRIGGER_OWNER", nullptr,
        "TRIGGER_OWNER VARCHAR2(128), TRIGGER_NAME VARCHAR2(128), TABLE_OWNER VARCHAR2(128), TABLE_NAME "
        "VARCHAR2(128), "
        "COLUMN_NAME VARCHAR2(4000), COLUMN_LIST VARCHAR2(3), COLUMN_USAGE VARCHAR2(17)",
        "SELECT o.owner, o.object_name, t.table_owner, t.table_name, c.column_name, c.column_list, "
        "c.column_usage "
        "FROM \"vm$trigger_cols\" c JOIN \"vm$triggers\" t ON t.object_id = c.trigger_id " CODE_OBJECT
        "c.trigger_id"},
    {"CLUSTERS", "OWNER", "CLUSTER_NAME",
        "OWNER VARCHAR2(128), CLUSTER_NAME VARCHAR2(128), TABLESPACE_NAME VARCHAR2(30), PCT_FREE NUMBER, "
        "PCT_USED NUMBER, KEY_SIZE NUMBER, "
        "INI_TRANS NUMBER, MAX_TRANS NUMBER, INITIAL_EXTENT NUMBER, NEXT_EXTENT NUMBER, MIN_EXTENTS NUMBER, "
        "MAX_EXTENTS NUMBER, "
        "PCT_INCREASE NUMBER, FREELISTS NUMBER, FREELIST_GROUPS NUMBER, AVG_BLOCKS_PER_KEY NUMBER, "
        "CLUSTER_TYPE VARCHAR2(5), "
        "FUNCTION VARCHAR2(15), HASHKEYS NUMBER, DEGREE VARCHAR2(10), INSTANCES VARCHAR2(10), CACHE "
        "VARCHAR2(5), BUFFER_POOL VARCHAR2(7), "
        "FLASH_CACHE VARCHAR2(7), CELL_FLASH_CACHE VARCHAR2(7), SINGLE_TABLE VARCHAR2(5), DEPENDENCIES "
        "VARCHAR2(8)",
        "SELECT o.owner, o.object_name, c.tablespace_name, " COPT("PCTFREE", "10") ", " COPT(
            "PCTUSED", "40") ", c.key_size, " COPT("INITRANS", "2") ", " COPT("MAXTRANS",
            "255") ", ora_opt_bytes(c.options, 'INITIAL', 65536), "
                   "ora_opt_bytes(c.options, 'NEXT', 1048576), " COPT("MINEXTENTS", "1") ", " COPT(
                       "MAXEXTENTS", "2147483645") ", " COPT("PCTINCREASE", "NULL") ", " COPT("FREELISTS",
                       "NULL") ", " COPT("FREELIST GROUPS",
                       "NULL") ", NULL, c.cluster_type, "
                               "c.function, c.hashkeys, ora_lpad(" COPT("PARALLEL",
                                   "1") ", 10), ora_lpad('1', 10), "
                                        "ora_lpad(CASE WHEN instr(' ' || c.options || ' ', ' CACHE ') > 0 "
                                        "THEN 'Y' ELSE 'N' END, 5), " COPT("BUFFER_POOL",
                                            "'DEFAULT'") ", "
                                                         "'DEFAULT', 'DEFAULT', c.single_table, "
                                                         "CASE WHEN instr(' ' || c.options || ' ', ' "
                                                         "ROWDEPENDENCIES ') > 0 THEN 'ENABLED' ELSE "
                                                         "'DISABLED' END "
                                                         "FROM \"vm$clusters\" c " CODE_OBJECT "c.object_id"},
    {"CLU_COLUMNS", "OWNER", "CLUSTER_NAME",
        "OWNER VARCHAR2(128), CLUSTER_NAME VARCHAR2(128), CLU_COLUMN_NAME VARCHAR2(128), TABLE_NAME "
        "VARCHAR2(128), TAB_COLUMN_NAME VARCHAR2(4000)",
        "SELECT owner, cluster_name, clu_column_name, table_name, tab_column_name FROM \"vm$clu_columns\""},
    {"CLUSTER_HASH_EXPRESSIONS", "OWNER", "CLUSTER_NAME",
        "OWNER VARCHAR2(128), CLUSTER_NAME VARCHAR2(128), HASH_EXPRESSION LONG",
        "SELECT o.owner, o.object_name, c.hash_expression FROM \"vm$clusters\" c " CODE_OBJECT
        "c.object_id WHERE c.hash_expression IS NOT NULL"},
};

#undef CODE_OBJECT
#undef COPT

} // namespace

namespace {

// ALL_'s visibility where the owner and name alone do not say it: arguments belong to the
// package or type when there is one; triggers are also seen by the owner of their table.
struct AllFilter
{
    // The family name as written in kCodeFamilies, without the ALL_ prefix; a spelling that
    // differs there makes the entry go unnoticed and the default rule apply.
    const char *family;
    // An SQL condition that addDictionaryFamily places after WHERE in the ALL_ view. That view
    // reads the DBA_ view under the alias b, so the condition must use b and the column names the
    // DBA_ view publishes, not those of the vm$ tables.
    const char *filter;
};

// The three families here are the ones in kCodeFamilies with a null name column. ARGUMENTS takes
// the package name when there is one: procedure P of package PKG is checked as PKG, while a
// standalone procedure P has a null PACKAGE_NAME, so coalesce falls through to P itself.
// TRIGGER_COLS repeats the rule of TRIGGERS but calls its owner column TRIGGER_OWNER. A new family
// with a null name column and no entry here would get the general owner test of
// addDictionaryFamily.
const AllFilter kAllFilters[] = {
    {"ARGUMENTS", "ora_visible(b.\"OWNER\", coalesce(b.\"PACKAGE_NAME\", b.\"OBJECT_NAME\"))"},
    {"TRIGGERS",
        "(b.\"OWNER\" = ora_user() OR b.\"TABLE_OWNER\" = ora_user() OR "
        "ora_visible(b.\"OWNER\", b.\"TABLE_NAME\"))"},
    {"TRIGGER_COLS",
        "(b.\"TRIGGER_OWNER\" = ora_user() OR b.\"TABLE_OWNER\" = ora_user() OR "
        "ora_visible(b.\"TRIGGER_OWNER\", b.\"TABLE_NAME\"))"},
};

// Finds the special ALL_ condition of a family by a linear search, which is enough for a handful
// of entries read once per install. The pointer returned refers to a string literal, so it stays
// valid for the whole run and nobody frees it.
const char *allFilter(const char *family)
{
    // The names come from two separate tables of literals, so their text is compared; equal
    // literals need not share an address.
    for (const AllFilter &f : kAllFilters)
        if (std::strcmp(f.family, family) == 0)
            return f.filter;
    // Null is an ordinary answer: it tells addDictionaryFamily to build the condition itself from
    // the owner and name columns, as it does for SOURCE or TYPES.
    return nullptr;
}

} // namespace

// Takes object ids from nextObjectId and leaves it at the next free one, so the caller can go on
// numbering and must store the final value. Each view uses one id and so does each synonym. A
// family here makes a DBA_, an ALL_ and a USER_ view with one synonym each, six ids; with 14
// families and the two ids of PUBLIC_DEPENDENCY the counter moves on by 86.
void installCodeViews(sqlite3 *db, qint64 &nextObjectId)
{
    // The order of the table decides the ids and nothing else, since a family's ALL_ and USER_
    // views read its own DBA_ view and no other family's.
    for (const DictionaryFamily &f : kCodeFamilies)
        addDictionaryFamily(db, nextObjectId, f, allFilter(f.name));
    // Made directly because it has neither an owner column nor prefixed forms. Dependencies are
    // stored with the name of the referenced object, so its id is looked up by owner, name and
    // type together; the type is needed because one name can belong to objects of two types, such
    // as a package and its body. A reference that matches no row of vm$objects is left out, and
    // DISTINCT shows each pair of ids once.
    addDictionaryView(db, nextObjectId, QStringLiteral("PUBLIC_DEPENDENCY"),
        QStringLiteral("OBJECT_ID NUMBER, REFERENCED_OBJECT_ID NUMBER"),
        QStringLiteral(
            "SELECT DISTINCT d.object_id, o.object_id FROM \"vm$dependencies\" d JOIN \"vm$objects\" o "
            "ON o.owner = d.referenced_owner AND o.object_name = d.referenced_name AND o.object_type = "
            "d.referenced_type"),
        true, {QStringLiteral("PUBLIC_DEPENDENCY")});
}

} // namespace engine
