begin dbms_output.put_line('hello ' || to_char(42)); end;
