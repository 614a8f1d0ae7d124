-- The dictionary queries of the object model's smaller kinds, one per line, exactly as sent.
-- Bind variables get the values the corpus test gives them by name.
select * from ALL_SEQUENCES  where SEQUENCE_OWNER = 'SCOTT' order by SEQUENCE_NAME 
select * from ALL_DB_LINKS  where OWNER = 'SCOTT' order by DB_LINK 
select * from ALL_VIEWS  where OWNER = 'SCOTT' order by view_name 
Select c.table_name VIEW_NAME, c.column_id, c.column_name, substr(c.data_type, 1, 30) DATA_TYPE  from   ALL_TAB_COLUMNS c  where  c.owner = 'SCOTT' and    c.data_type_owner is not null  and    c.data_type is not null  and    exists (select 'x'                 from   ALL_VIEWS v                 where  v.owner = c.owner                 and    v.view_name = c.TABLE_NAME)  and    exists (select /*+ ALL_ROWS */ 'x'                 from   ALL_TYPES t                 where  t.type_name = c.data_type                 and    t.owner     = c.data_type_owner)  order by 1,2 
select * from ALL_TRIGGERS  where OWNER = 'SCOTT' order by trigger_name 
Select t.trigger_name, t.trigger_type, t.triggering_event,      t.when_clause, t.status, t.description, t.trigger_body,      t.owner, o.object_id, o.CREATED, o.LAST_DDL_TIME from ALL_OBJECTS o, ALL_TRIGGERS t WHERE o.object_type = 'TRIGGER'   and o.object_name = t.trigger_name    and t.table_name  = :pName   and t.BASE_OBJECT_TYPE = :pType   and o.owner  = t.owner   and t.table_owner = :pOwner 
select * from all_objects   where OWNER = 'SCOTT'  and object_type = 'PROCEDURE' order by object_name 
    SELECT object_name , sequence,  RPAD(' ', data_level*2, ' ') || argument_name AS argument_name,        (CASE          WHEN data_type IN ('VARCHAR2','CHAR') then TO_CHAR(nvl(data_length,200))          WHEN data_scale IS NULL OR data_scale = 0 THEN TO_CHAR(data_precision)          ELSE TO_CHAR(data_precision) || ',' || TO_CHAR(data_scale)        END) DATA_SIZE,        data_type, in_out,  default_value FROM   ALL_arguments WHERE  package_name is null   AND  object_name  = DECODE(UPPER(:pName), 'ALL', object_name, UPPER(:pName))   and owner = :pOwner ORDER BY object_name, overload, sequence
SELECT object_name, overload, sequence, RPAD(' ', data_level*2, ' ') || argument_name AS argument_name, (CASE WHEN data_type IN ('VARCHAR2','CHAR') then TO_CHAR(nvl(data_length,200)) WHEN data_scale IS NULL OR data_scale = 0 THEN TO_CHAR(data_precision) ELSE TO_CHAR(data_precision) || ',' || TO_CHAR(data_scale) END) DATA_SIZE, data_type, in_out, default_value FROM ALL_arguments WHERE package_name = UPPER(:pName) AND owner = :pOwner ORDER BY object_name, overload, sequence
SELECT * FROM sys.all_clusters  where OWNER = 'SCOTT'
SELECT * FROM sys.all_clusters  where OWNER = 'SCOTT' and cluster_type = 'HASH'
SELECT * FROM sys.all_tab_columns WHERE owner = 'SCOTT'  and table_name = 'EMP_DEPT_CLU' ORDER BY column_id
 Select GRANTEE, spm.name,  decode(dsp.GRANTEE,null,'NO','YES') GRANTED,  nvl(dsp.ADMIN_OPTION,'NO') ADMIN_OPTION,  PROPERTY  from sys.dba_sys_privs dsp,  sys.system_privilege_map spm  where dsp.privilege(+) = spm.name  and dsp.grantee(+)= :pName  and spm.name not in ('DEBUG CONNECT ANY', 'DEBUG CONNECT USER')  order by spm.name 
Select *  from DBA_TEMP_FILES WHERE tablespace_name = :pName 
Select * from ALL_MVIEWS WHERE OWNER = :pOwner   AND MVIEW_NAME = :pName 
Select * from ALL_MVIEW_LOGS WHERE LOG_OWNER = :pOwner   AND MASTER = :pName 
