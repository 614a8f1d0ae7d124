declare
  type t_names is table of varchar2(30) index by pls_integer;
  type t_list is table of number;
  type t_rec is record (id number, name varchar2(20));
  names t_names;
  list t_list := t_list(1, 2, 3);
  rec t_rec;
  i pls_integer;
begin
  select ename bulk collect into names from emp;
  list.extend(2);
  i := names.first;
  while i is not null loop
    i := names.next(i);
  end loop;
  forall k in 1..list.count insert into t values (list(k));
  rec.id := case list.count when 5 then 1 else 0 end;
end;
