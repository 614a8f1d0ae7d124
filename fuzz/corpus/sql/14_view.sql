create or replace view v2 (id, label) as select id, nvl(name, '-') from t1 with read only
