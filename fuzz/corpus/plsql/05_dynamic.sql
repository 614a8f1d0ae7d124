<<top>>
declare
  rc sys_refcursor;
  n number;
begin
  execute immediate 'select count(*) from ' || 'dual' into n;
  execute immediate 'begin :x := :y + 1; end;' using out n, in n;
  open rc for 'select * from dept where deptno = :d' using 10;
  close rc;
  goto done;
  <<done>>
  null;
end top;
