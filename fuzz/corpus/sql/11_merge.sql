merge into t1 d using (select id, label from t2) s on (d.id = s.id) when matched then update set d.name = s.label when not matched then insert (id, name) values (s.id, s.label)
