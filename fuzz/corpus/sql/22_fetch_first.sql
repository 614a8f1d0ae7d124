select id from t1 order by id offset 5 rows fetch first 10 rows only for update nowait
