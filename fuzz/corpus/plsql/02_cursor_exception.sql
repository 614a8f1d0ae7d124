declare
  cursor c(p_dept number) is select ename, sal from emp where deptno = p_dept;
  r c%rowtype;
  e_low exception;
  pragma exception_init(e_low, -20001);
begin
  open c(10);
  loop
    fetch c into r;
    exit when c%notfound;
    if r.sal < 1000 then
      raise_application_error(-20001, 'low ' || r.ename);
    end if;
  end loop;
  close c;
exception
  when e_low then dbms_output.put_line(sqlerrm);
  when no_data_found or too_many_rows then null;
  when others then raise;
end;
