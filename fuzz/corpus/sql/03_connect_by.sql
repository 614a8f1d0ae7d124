select level, lpad(' ', 2 * level) || ename from emp start with mgr is null connect by prior empno = mgr order siblings by ename
