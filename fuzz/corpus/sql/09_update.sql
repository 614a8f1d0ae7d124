update t1 set price = price * 1.1, note = 'raised ' || to_char(sysdate, 'YYYY-MM-DD') where id = :id returning price into :p
