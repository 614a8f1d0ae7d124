select name from t1 where id in (select t1_id from t2 where amount > 10) and exists (select 1 from dual)
