create table t3 (id number(10) constraint t3_pk primary key, name varchar2(30 char) default 'none' not null, amount number(9,2) check (amount >= 0), created date default sysdate)
