insert into t1 (id, name, created, price) values (:id, :name, sysdate, :price)
