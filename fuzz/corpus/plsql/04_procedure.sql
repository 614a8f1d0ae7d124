procedure raise_salary(p_empno in emp.empno%type, p_pct in number default 10, p_new out number) is
  v_sal emp.sal%type;
begin
  select sal into v_sal from emp where empno = p_empno for update;
  p_new := v_sal * (1 + p_pct / 100);
  update emp set sal = p_new where empno = p_empno;
exception
  when no_data_found then
    p_new := null;
end raise_salary;
