select q'[it's]', n'text', 'it''s', trim(both 'x' from 'xax'), regexp_replace(name, '[0-9]+', '#') from t1 /*+ full(t1) */ -- comment
