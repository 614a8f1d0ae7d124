select id, name, row_number() over (partition by flag order by price desc nulls last) rn, lag(price, 1, 0) over (order by id) prev from t1
