declare
  x number := 0;
  s varchar2(100);
begin
  for i in 1..10 loop
    x := x + i;
    continue when mod(i, 2) = 0;
    s := s || i;
  end loop;
  dbms_output.put_line(x || ' ' || s);
end;
