select t1_id, count(*), sum(amount), avg(rate) from t2 group by t1_id having count(*) > 1
