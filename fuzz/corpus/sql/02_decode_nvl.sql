select decode(job, 'CLERK', 1, 'MANAGER', 2, 0), nvl(comm, 0), nvl2(mgr, 'Y', 'N') from scott.emp
