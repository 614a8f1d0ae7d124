delete from t2 where t1_id not in (select id from t1) and label like 'x\_%' escape '\'
