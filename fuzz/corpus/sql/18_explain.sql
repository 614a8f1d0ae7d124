explain plan set statement_id = 'x' for select * from t1 where id = 1
