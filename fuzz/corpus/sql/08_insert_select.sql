insert into t2 (id, t1_id, label) select s1.nextval, id, substr(name, 1, 20) from t1 where flag = 'Y'
