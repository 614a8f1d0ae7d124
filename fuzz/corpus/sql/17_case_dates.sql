select case when created > add_months(trunc(sysdate), -1) then 'NEW' else 'OLD' end, to_date('01-01-2024', 'dd-mm-yyyy') + interval '1' day, extract(year from stamp) from t1
