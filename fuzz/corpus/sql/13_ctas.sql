create table t4 as select id, name, cast(price as number(12,2)) price from t1 where 1 = 0
