with x as (select id from t1 union all select id from t2) select id, count(*) from x group by id minus select 1, 1 from dual
