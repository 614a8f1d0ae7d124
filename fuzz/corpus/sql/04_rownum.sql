select * from (select id, name from t1 order by created desc) where rownum <= 10
