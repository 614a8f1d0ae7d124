-- Velmora LOCAL instance: stored code, object types, triggers and clusters in SCOTT's schema.
-- Run once, as SYS, after 10_scott.sql. Stored code keeps its own semicolons and ends at a
-- line holding only "/"; every object is qualified with its owner.

CREATE OR REPLACE PACKAGE SCOTT.EMP_MGMT AS
  -- Hiring, raises and salary lookups on SCOTT.EMP.
  FUNCTION get_salary (p_empno IN NUMBER) RETURN NUMBER;
  PROCEDURE raise_salary (p_empno IN NUMBER, p_percent IN NUMBER DEFAULT 10);
  PROCEDURE hire (p_ename IN VARCHAR2, p_job IN VARCHAR2, p_deptno IN NUMBER, p_empno OUT NUMBER);
END emp_mgmt;
/

CREATE OR REPLACE PACKAGE BODY SCOTT.EMP_MGMT AS
  FUNCTION get_salary (p_empno IN NUMBER) RETURN NUMBER IS
    v_sal emp.sal%TYPE;
  BEGIN
    SELECT sal INTO v_sal FROM emp WHERE empno = p_empno;
    RETURN v_sal;
  END get_salary;

  PROCEDURE raise_salary (p_empno IN NUMBER, p_percent IN NUMBER DEFAULT 10) IS
  BEGIN
    UPDATE emp SET sal = sal * (1 + p_percent / 100) WHERE empno = p_empno;
  END raise_salary;

  PROCEDURE hire (p_ename IN VARCHAR2, p_job IN VARCHAR2, p_deptno IN NUMBER, p_empno OUT NUMBER) IS
  BEGIN
    SELECT NVL(MAX(empno), 0) + 1 INTO p_empno FROM emp;
    INSERT INTO emp (empno, ename, job, hiredate, deptno) VALUES (p_empno, p_ename, p_job, SYSDATE, p_deptno);
  END hire;
END emp_mgmt;
/

CREATE OR REPLACE PROCEDURE SCOTT.ADD_DEPT (p_deptno IN NUMBER, p_dname IN VARCHAR2, p_loc IN VARCHAR2 DEFAULT NULL) IS
BEGIN
  INSERT INTO dept (deptno, dname, loc) VALUES (p_deptno, p_dname, p_loc);
END add_dept;
/

CREATE OR REPLACE FUNCTION SCOTT.DEPT_HEADCOUNT (p_deptno IN dept.deptno%TYPE) RETURN NUMBER IS
  v_count NUMBER;
BEGIN
  SELECT COUNT(*) INTO v_count FROM emp WHERE deptno = p_deptno;
  RETURN v_count;
END dept_headcount;
/

CREATE OR REPLACE TYPE SCOTT.ADDRESS_T AS OBJECT (
  street VARCHAR2(40),
  city   VARCHAR2(30),
  zip    VARCHAR2(10),
  MEMBER FUNCTION label RETURN VARCHAR2
) NOT FINAL;
/

CREATE OR REPLACE TYPE BODY SCOTT.ADDRESS_T AS
  MEMBER FUNCTION label RETURN VARCHAR2 IS
  BEGIN
    RETURN street || ', ' || zip || ' ' || city;
  END;
END;
/

CREATE OR REPLACE TYPE SCOTT.PHONE_LIST_T AS VARRAY(5) OF VARCHAR2(20);
/

CREATE OR REPLACE TYPE SCOTT.ADDRESS_LIST_T AS TABLE OF SCOTT.ADDRESS_T;
/

CREATE OR REPLACE TRIGGER SCOTT.EMP_BIU
BEFORE INSERT OR UPDATE OF SAL, COMM
ON SCOTT.EMP
REFERENCING NEW AS NEW OLD AS OLD
FOR EACH ROW
WHEN (NEW.SAL < 0)
BEGIN
  :NEW.SAL := 0;
END;
/

CREATE OR REPLACE TRIGGER SCOTT.EMP_AUDIT_AD
AFTER DELETE ON SCOTT.EMP
DISABLE
BEGIN
  NULL;
END;
/

CREATE CLUSTER SCOTT.EMP_DEPT_CLU (DEPTNO NUMBER(2))
  SIZE 512 PCTFREE 20 PCTUSED 60 TABLESPACE USERS STORAGE (INITIAL 64K NEXT 64K)
  INDEX;

CREATE INDEX SCOTT.EMP_DEPT_CLU_IDX ON CLUSTER SCOTT.EMP_DEPT_CLU TABLESPACE USERS;

CREATE CLUSTER SCOTT.ORDER_CLU (ORDER_ID NUMBER(10))
  SIZE 256 SINGLE TABLE HASHKEYS 1000;
