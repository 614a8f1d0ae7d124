-- Velmora LOCAL instance: the HR sample schema.
-- Regions, countries, locations, departments, jobs, employees and job history, with their keys,
-- checks, indexes, sequences, the EMP_DETAILS_VIEW view and the classic sample rows.
-- Run once, as SYS, after 00_users.sql. Every object is qualified with its owner.
-- DEPARTMENTS.MANAGER_ID and EMPLOYEES.DEPARTMENT_ID refer to each other: the departments go in
-- first, then the employees (each manager before the people who report to him), and only then is
-- DEPT_MGR_FK added, so no enforced constraint is ever violated while the rows load.

-- Tables

CREATE TABLE HR.REGIONS (
  region_id   NUMBER CONSTRAINT REGION_ID_NN NOT NULL,
  region_name VARCHAR2(25),
  CONSTRAINT REG_ID_PK PRIMARY KEY (region_id)
);

CREATE TABLE HR.COUNTRIES (
  country_id   CHAR(2) CONSTRAINT COUNTRY_ID_NN NOT NULL,
  country_name VARCHAR2(40),
  region_id    NUMBER,
  CONSTRAINT COUNTRY_C_ID_PK PRIMARY KEY (country_id),
  CONSTRAINT COUNTR_REG_FK FOREIGN KEY (region_id) REFERENCES HR.REGIONS (region_id)
);

CREATE TABLE HR.LOCATIONS (
  location_id    NUMBER(4),
  street_address VARCHAR2(40),
  postal_code    VARCHAR2(12),
  city           VARCHAR2(30) CONSTRAINT LOC_CITY_NN NOT NULL,
  state_province VARCHAR2(25),
  country_id     CHAR(2),
  CONSTRAINT LOC_ID_PK PRIMARY KEY (location_id),
  CONSTRAINT LOC_C_ID_FK FOREIGN KEY (country_id) REFERENCES HR.COUNTRIES (country_id)
);

CREATE TABLE HR.DEPARTMENTS (
  department_id   NUMBER(4),
  department_name VARCHAR2(30) CONSTRAINT DEPT_NAME_NN NOT NULL,
  manager_id      NUMBER(6),
  location_id     NUMBER(4),
  CONSTRAINT DEPT_ID_PK PRIMARY KEY (department_id),
  CONSTRAINT DEPT_LOC_FK FOREIGN KEY (location_id) REFERENCES HR.LOCATIONS (location_id)
);

CREATE TABLE HR.JOBS (
  job_id     VARCHAR2(10),
  job_title  VARCHAR2(35) CONSTRAINT JOB_TITLE_NN NOT NULL,
  min_salary NUMBER(6),
  max_salary NUMBER(6),
  CONSTRAINT JOB_ID_PK PRIMARY KEY (job_id)
);

CREATE TABLE HR.EMPLOYEES (
  employee_id    NUMBER(6),
  first_name     VARCHAR2(20),
  last_name      VARCHAR2(25) CONSTRAINT EMP_LAST_NAME_NN NOT NULL,
  email          VARCHAR2(25) CONSTRAINT EMP_EMAIL_NN NOT NULL,
  phone_number   VARCHAR2(20),
  hire_date      DATE CONSTRAINT EMP_HIRE_DATE_NN NOT NULL,
  job_id         VARCHAR2(10) CONSTRAINT EMP_JOB_NN NOT NULL,
  salary         NUMBER(8,2),
  commission_pct NUMBER(2,2),
  manager_id     NUMBER(6),
  department_id  NUMBER(4),
  CONSTRAINT EMP_SALARY_MIN CHECK (salary > 0),
  CONSTRAINT EMP_EMAIL_UK UNIQUE (email),
  CONSTRAINT EMP_EMP_ID_PK PRIMARY KEY (employee_id),
  CONSTRAINT EMP_DEPT_FK FOREIGN KEY (department_id) REFERENCES HR.DEPARTMENTS (department_id),
  CONSTRAINT EMP_JOB_FK FOREIGN KEY (job_id) REFERENCES HR.JOBS (job_id),
  CONSTRAINT EMP_MANAGER_FK FOREIGN KEY (manager_id) REFERENCES HR.EMPLOYEES (employee_id)
);

CREATE TABLE HR.JOB_HISTORY (
  employee_id   NUMBER(6) CONSTRAINT JHIST_EMPLOYEE_NN NOT NULL,
  start_date    DATE CONSTRAINT JHIST_START_DATE_NN NOT NULL,
  end_date      DATE CONSTRAINT JHIST_END_DATE_NN NOT NULL,
  job_id        VARCHAR2(10) CONSTRAINT JHIST_JOB_NN NOT NULL,
  department_id NUMBER(4),
  CONSTRAINT JHIST_DATE_INTERVAL CHECK (end_date > start_date),
  CONSTRAINT JHIST_EMP_ID_ST_DATE_PK PRIMARY KEY (employee_id, start_date),
  CONSTRAINT JHIST_JOB_FK FOREIGN KEY (job_id) REFERENCES HR.JOBS (job_id),
  CONSTRAINT JHIST_EMP_FK FOREIGN KEY (employee_id) REFERENCES HR.EMPLOYEES (employee_id),
  CONSTRAINT JHIST_DEPT_FK FOREIGN KEY (department_id) REFERENCES HR.DEPARTMENTS (department_id)
);

-- Sequences for new locations, departments and employees

CREATE SEQUENCE HR.LOCATIONS_SEQ START WITH 3300 INCREMENT BY 100 MAXVALUE 9900 NOCACHE NOCYCLE;
CREATE SEQUENCE HR.DEPARTMENTS_SEQ START WITH 280 INCREMENT BY 10 MAXVALUE 9990 NOCACHE NOCYCLE;
CREATE SEQUENCE HR.EMPLOYEES_SEQ START WITH 207 INCREMENT BY 1 NOCACHE NOCYCLE;

-- Regions

INSERT INTO HR.REGIONS VALUES (1, 'Europe');
INSERT INTO HR.REGIONS VALUES (2, 'Americas');
INSERT INTO HR.REGIONS VALUES (3, 'Asia');
INSERT INTO HR.REGIONS VALUES (4, 'Middle East and Africa');

-- Countries

INSERT INTO HR.COUNTRIES VALUES ('IT', 'Italy', 1);
INSERT INTO HR.COUNTRIES VALUES ('JP', 'Japan', 3);
INSERT INTO HR.COUNTRIES VALUES ('US', 'United States of America', 2);
INSERT INTO HR.COUNTRIES VALUES ('CA', 'Canada', 2);
INSERT INTO HR.COUNTRIES VALUES ('CN', 'China', 3);
INSERT INTO HR.COUNTRIES VALUES ('IN', 'India', 3);
INSERT INTO HR.COUNTRIES VALUES ('AU', 'Australia', 3);
INSERT INTO HR.COUNTRIES VALUES ('ZW', 'Zimbabwe', 4);
INSERT INTO HR.COUNTRIES VALUES ('SG', 'Singapore', 3);
INSERT INTO HR.COUNTRIES VALUES ('UK', 'United Kingdom', 1);
INSERT INTO HR.COUNTRIES VALUES ('FR', 'France', 1);
INSERT INTO HR.COUNTRIES VALUES ('DE', 'Germany', 1);
INSERT INTO HR.COUNTRIES VALUES ('ZM', 'Zambia', 4);
INSERT INTO HR.COUNTRIES VALUES ('EG', 'Egypt', 4);
INSERT INTO HR.COUNTRIES VALUES ('BR', 'Brazil', 2);
INSERT INTO HR.COUNTRIES VALUES ('CH', 'Switzerland', 1);
INSERT INTO HR.COUNTRIES VALUES ('NL', 'Netherlands', 1);
INSERT INTO HR.COUNTRIES VALUES ('MX', 'Mexico', 2);
INSERT INTO HR.COUNTRIES VALUES ('KW', 'Kuwait', 4);
INSERT INTO HR.COUNTRIES VALUES ('IL', 'Israel', 4);
INSERT INTO HR.COUNTRIES VALUES ('DK', 'Denmark', 1);
INSERT INTO HR.COUNTRIES VALUES ('HK', 'HongKong', 3);
INSERT INTO HR.COUNTRIES VALUES ('NG', 'Nigeria', 4);
INSERT INTO HR.COUNTRIES VALUES ('AR', 'Argentina', 2);
INSERT INTO HR.COUNTRIES VALUES ('BE', 'Belgium', 1);

-- Locations

INSERT INTO HR.LOCATIONS VALUES (1000, '1297 Via Cola di Rie', '00989', 'Roma', NULL, 'IT');
INSERT INTO HR.LOCATIONS VALUES (1100, '93091 Calle della Testa', '10934', 'Venice', NULL, 'IT');
INSERT INTO HR.LOCATIONS VALUES (1200, '2017 Shinjuku-ku', '1689', 'Tokyo', 'Tokyo Prefecture', 'JP');
INSERT INTO HR.LOCATIONS VALUES (1300, '9450 Kamiya-cho', '6823', 'Hiroshima', NULL, 'JP');
INSERT INTO HR.LOCATIONS VALUES (1400, '2014 Jabberwocky Rd', '26192', 'Southlake', 'Texas', 'US');
INSERT INTO HR.LOCATIONS VALUES (1500, '2011 Interiors Blvd', '99236', 'South San Francisco', 'California', 'US');
INSERT INTO HR.LOCATIONS VALUES (1600, '2007 Zagora St', '50090', 'South Brunswick', 'New Jersey', 'US');
INSERT INTO HR.LOCATIONS VALUES (1700, '2004 Charade Rd', '98199', 'Seattle', 'Washington', 'US');
INSERT INTO HR.LOCATIONS VALUES (1800, '147 Spadina Ave', 'M5V 2L7', 'Toronto', 'Ontario', 'CA');
INSERT INTO HR.LOCATIONS VALUES (1900, '6092 Boxwood St', 'YSW 9T2', 'Whitehorse', 'Yukon', 'CA');
INSERT INTO HR.LOCATIONS VALUES (2000, '40-5-12 Laogianggen', '190518', 'Beijing', NULL, 'CN');
INSERT INTO HR.LOCATIONS VALUES (2100, '1298 Vileparle (E)', '490231', 'Bombay', 'Maharashtra', 'IN');
INSERT INTO HR.LOCATIONS VALUES (2200, '12-98 Victoria Street', '2901', 'Sydney', 'New South Wales', 'AU');
INSERT INTO HR.LOCATIONS VALUES (2300, '198 Clementi North', '540198', 'Singapore', NULL, 'SG');
INSERT INTO HR.LOCATIONS VALUES (2400, '8204 Arthur St', NULL, 'London', NULL, 'UK');
INSERT INTO HR.LOCATIONS VALUES (2500, 'Magdalen Centre, The Oxford Science Park', 'OX9 9ZB', 'Oxford', 'Oxford', 'UK');
INSERT INTO HR.LOCATIONS VALUES (2600, '9702 Chester Road', '09629850293', 'Stretford', 'Manchester', 'UK');
INSERT INTO HR.LOCATIONS VALUES (2700, 'Schwanthalerstr. 7031', '80925', 'Munich', 'Bavaria', 'DE');
INSERT INTO HR.LOCATIONS VALUES (2800, 'Rua Frei Caneca 1360 ', '01307-002', 'Sao Paulo', 'Sao Paulo', 'BR');
INSERT INTO HR.LOCATIONS VALUES (2900, '20 Rue des Corps-Saints', '1730', 'Geneva', 'Geneve', 'CH');
INSERT INTO HR.LOCATIONS VALUES (3000, 'Murtenstrasse 921', '3095', 'Bern', 'BE', 'CH');
INSERT INTO HR.LOCATIONS VALUES (3100, 'Pieter Breughelstraat 837', '3029SK', 'Utrecht', 'Utrecht', 'NL');
INSERT INTO HR.LOCATIONS VALUES (3200, 'Mariano Escobedo 9991', '11932', 'Mexico City', 'Distrito Federal,', 'MX');

-- Departments (DEPT_MGR_FK is added once the employees are loaded)

INSERT INTO HR.DEPARTMENTS VALUES (10, 'Administration', 200, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (20, 'Marketing', 201, 1800);
INSERT INTO HR.DEPARTMENTS VALUES (30, 'Purchasing', 114, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (40, 'Human Resources', 203, 2400);
INSERT INTO HR.DEPARTMENTS VALUES (50, 'Shipping', 121, 1500);
INSERT INTO HR.DEPARTMENTS VALUES (60, 'IT', 103, 1400);
INSERT INTO HR.DEPARTMENTS VALUES (70, 'Public Relations', 204, 2700);
INSERT INTO HR.DEPARTMENTS VALUES (80, 'Sales', 145, 2500);
INSERT INTO HR.DEPARTMENTS VALUES (90, 'Executive', 100, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (100, 'Finance', 108, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (110, 'Accounting', 205, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (120, 'Treasury', NULL, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (130, 'Corporate Tax', NULL, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (140, 'Control And Credit', NULL, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (150, 'Shareholder Services', NULL, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (160, 'Benefits', NULL, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (170, 'Manufacturing', NULL, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (180, 'Construction', NULL, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (190, 'Contracting', NULL, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (200, 'Operations', NULL, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (210, 'IT Support', NULL, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (220, 'NOC', NULL, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (230, 'IT Helpdesk', NULL, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (240, 'Government Sales', NULL, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (250, 'Retail Sales', NULL, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (260, 'Recruiting', NULL, 1700);
INSERT INTO HR.DEPARTMENTS VALUES (270, 'Payroll', NULL, 1700);

-- Jobs

INSERT INTO HR.JOBS VALUES ('AD_PRES', 'President', 20080, 40000);
INSERT INTO HR.JOBS VALUES ('AD_VP', 'Administration Vice President', 15000, 30000);
INSERT INTO HR.JOBS VALUES ('AD_ASST', 'Administration Assistant', 3000, 6000);
INSERT INTO HR.JOBS VALUES ('FI_MGR', 'Finance Manager', 8200, 16000);
INSERT INTO HR.JOBS VALUES ('FI_ACCOUNT', 'Accountant', 4200, 9000);
INSERT INTO HR.JOBS VALUES ('AC_MGR', 'Accounting Manager', 8200, 16000);
INSERT INTO HR.JOBS VALUES ('AC_ACCOUNT', 'Public Accountant', 4200, 9000);
INSERT INTO HR.JOBS VALUES ('SA_MAN', 'Sales Manager', 10000, 20080);
INSERT INTO HR.JOBS VALUES ('SA_REP', 'Sales Representative', 6000, 12008);
INSERT INTO HR.JOBS VALUES ('PU_MAN', 'Purchasing Manager', 8000, 15000);
INSERT INTO HR.JOBS VALUES ('PU_CLERK', 'Purchasing Clerk', 2500, 5500);
INSERT INTO HR.JOBS VALUES ('ST_MAN', 'Stock Manager', 5500, 8500);
INSERT INTO HR.JOBS VALUES ('ST_CLERK', 'Stock Clerk', 2008, 5000);
INSERT INTO HR.JOBS VALUES ('SH_CLERK', 'Shipping Clerk', 2500, 5500);
INSERT INTO HR.JOBS VALUES ('IT_PROG', 'Programmer', 4000, 10000);
INSERT INTO HR.JOBS VALUES ('MK_MAN', 'Marketing Manager', 9000, 15000);
INSERT INTO HR.JOBS VALUES ('MK_REP', 'Marketing Representative', 4000, 9000);
INSERT INTO HR.JOBS VALUES ('HR_REP', 'Human Resources Representative', 4000, 9000);
INSERT INTO HR.JOBS VALUES ('PR_REP', 'Public Relations Representative', 4500, 10500);

-- Employees, each manager before the people who report to him

INSERT INTO HR.EMPLOYEES VALUES (100, 'Steven', 'King', 'SKING', '515.123.4567', to_date('17-06-2003','dd-mm-yyyy'), 'AD_PRES', 24000, NULL, NULL, 90);
INSERT INTO HR.EMPLOYEES VALUES (101, 'Neena', 'Kochhar', 'NKOCHHAR', '515.123.4568', to_date('21-09-2005','dd-mm-yyyy'), 'AD_VP', 17000, NULL, 100, 90);
INSERT INTO HR.EMPLOYEES VALUES (102, 'Lex', 'De Haan', 'LDEHAAN', '515.123.4569', to_date('13-01-2001','dd-mm-yyyy'), 'AD_VP', 17000, NULL, 100, 90);
INSERT INTO HR.EMPLOYEES VALUES (103, 'Alexander', 'Hunold', 'AHUNOLD', '590.423.4567', to_date('03-01-2006','dd-mm-yyyy'), 'IT_PROG', 9000, NULL, 102, 60);
INSERT INTO HR.EMPLOYEES VALUES (104, 'Bruce', 'Ernst', 'BERNST', '590.423.4568', to_date('21-05-2007','dd-mm-yyyy'), 'IT_PROG', 6000, NULL, 103, 60);
INSERT INTO HR.EMPLOYEES VALUES (105, 'David', 'Austin', 'DAUSTIN', '590.423.4569', to_date('25-06-2005','dd-mm-yyyy'), 'IT_PROG', 4800, NULL, 103, 60);
INSERT INTO HR.EMPLOYEES VALUES (106, 'Valli', 'Pataballa', 'VPATABAL', '590.423.4560', to_date('05-02-2006','dd-mm-yyyy'), 'IT_PROG', 4800, NULL, 103, 60);
INSERT INTO HR.EMPLOYEES VALUES (107, 'Diana', 'Lorentz', 'DLORENTZ', '590.423.5567', to_date('07-02-2007','dd-mm-yyyy'), 'IT_PROG', 4200, NULL, 103, 60);
INSERT INTO HR.EMPLOYEES VALUES (108, 'Nancy', 'Greenberg', 'NGREENBE', '515.124.4569', to_date('17-08-2002','dd-mm-yyyy'), 'FI_MGR', 12008, NULL, 101, 100);
INSERT INTO HR.EMPLOYEES VALUES (109, 'Daniel', 'Faviet', 'DFAVIET', '515.124.4169', to_date('16-08-2002','dd-mm-yyyy'), 'FI_ACCOUNT', 9000, NULL, 108, 100);
INSERT INTO HR.EMPLOYEES VALUES (110, 'John', 'Chen', 'JCHEN', '515.124.4269', to_date('28-09-2005','dd-mm-yyyy'), 'FI_ACCOUNT', 8200, NULL, 108, 100);
INSERT INTO HR.EMPLOYEES VALUES (111, 'Ismael', 'Sciarra', 'ISCIARRA', '515.124.4369', to_date('30-09-2005','dd-mm-yyyy'), 'FI_ACCOUNT', 7700, NULL, 108, 100);
INSERT INTO HR.EMPLOYEES VALUES (112, 'Jose Manuel', 'Urman', 'JMURMAN', '515.124.4469', to_date('07-03-2006','dd-mm-yyyy'), 'FI_ACCOUNT', 7800, NULL, 108, 100);
INSERT INTO HR.EMPLOYEES VALUES (113, 'Luis', 'Popp', 'LPOPP', '515.124.4567', to_date('07-12-2007','dd-mm-yyyy'), 'FI_ACCOUNT', 6900, NULL, 108, 100);
INSERT INTO HR.EMPLOYEES VALUES (114, 'Den', 'Raphaely', 'DRAPHEAL', '515.127.4561', to_date('07-12-2002','dd-mm-yyyy'), 'PU_MAN', 11000, NULL, 100, 30);
INSERT INTO HR.EMPLOYEES VALUES (115, 'Alexander', 'Khoo', 'AKHOO', '515.127.4562', to_date('18-05-2003','dd-mm-yyyy'), 'PU_CLERK', 3100, NULL, 114, 30);
INSERT INTO HR.EMPLOYEES VALUES (116, 'Shelli', 'Baida', 'SBAIDA', '515.127.4563', to_date('24-12-2005','dd-mm-yyyy'), 'PU_CLERK', 2900, NULL, 114, 30);
INSERT INTO HR.EMPLOYEES VALUES (117, 'Sigal', 'Tobias', 'STOBIAS', '515.127.4564', to_date('24-07-2005','dd-mm-yyyy'), 'PU_CLERK', 2800, NULL, 114, 30);
INSERT INTO HR.EMPLOYEES VALUES (118, 'Guy', 'Himuro', 'GHIMURO', '515.127.4565', to_date('15-11-2006','dd-mm-yyyy'), 'PU_CLERK', 2600, NULL, 114, 30);
INSERT INTO HR.EMPLOYEES VALUES (119, 'Karen', 'Colmenares', 'KCOLMENA', '515.127.4566', to_date('10-08-2007','dd-mm-yyyy'), 'PU_CLERK', 2500, NULL, 114, 30);
INSERT INTO HR.EMPLOYEES VALUES (120, 'Matthew', 'Weiss', 'MWEISS', '650.123.1234', to_date('18-07-2004','dd-mm-yyyy'), 'ST_MAN', 8000, NULL, 100, 50);
INSERT INTO HR.EMPLOYEES VALUES (121, 'Adam', 'Fripp', 'AFRIPP', '650.123.2234', to_date('10-04-2005','dd-mm-yyyy'), 'ST_MAN', 8200, NULL, 100, 50);
INSERT INTO HR.EMPLOYEES VALUES (122, 'Payam', 'Kaufling', 'PKAUFLIN', '650.123.3234', to_date('01-05-2003','dd-mm-yyyy'), 'ST_MAN', 7900, NULL, 100, 50);
INSERT INTO HR.EMPLOYEES VALUES (123, 'Shanta', 'Vollman', 'SVOLLMAN', '650.123.4234', to_date('10-10-2005','dd-mm-yyyy'), 'ST_MAN', 6500, NULL, 100, 50);
INSERT INTO HR.EMPLOYEES VALUES (124, 'Kevin', 'Mourgos', 'KMOURGOS', '650.123.5234', to_date('16-11-2007','dd-mm-yyyy'), 'ST_MAN', 5800, NULL, 100, 50);
INSERT INTO HR.EMPLOYEES VALUES (125, 'Julia', 'Nayer', 'JNAYER', '650.124.1214', to_date('16-07-2005','dd-mm-yyyy'), 'ST_CLERK', 3200, NULL, 120, 50);
INSERT INTO HR.EMPLOYEES VALUES (126, 'Irene', 'Mikkilineni', 'IMIKKILI', '650.124.1224', to_date('28-09-2006','dd-mm-yyyy'), 'ST_CLERK', 2700, NULL, 120, 50);
INSERT INTO HR.EMPLOYEES VALUES (127, 'James', 'Landry', 'JLANDRY', '650.124.1334', to_date('14-01-2007','dd-mm-yyyy'), 'ST_CLERK', 2400, NULL, 120, 50);
INSERT INTO HR.EMPLOYEES VALUES (128, 'Steven', 'Markle', 'SMARKLE', '650.124.1434', to_date('08-03-2008','dd-mm-yyyy'), 'ST_CLERK', 2200, NULL, 120, 50);
INSERT INTO HR.EMPLOYEES VALUES (129, 'Laura', 'Bissot', 'LBISSOT', '650.124.5234', to_date('20-08-2005','dd-mm-yyyy'), 'ST_CLERK', 3300, NULL, 121, 50);
INSERT INTO HR.EMPLOYEES VALUES (130, 'Mozhe', 'Atkinson', 'MATKINSO', '650.124.6234', to_date('30-10-2005','dd-mm-yyyy'), 'ST_CLERK', 2800, NULL, 121, 50);
INSERT INTO HR.EMPLOYEES VALUES (131, 'James', 'Marlow', 'JAMRLOW', '650.124.7234', to_date('16-02-2005','dd-mm-yyyy'), 'ST_CLERK', 2500, NULL, 121, 50);
INSERT INTO HR.EMPLOYEES VALUES (132, 'TJ', 'Olson', 'TJOLSON', '650.124.8234', to_date('10-04-2007','dd-mm-yyyy'), 'ST_CLERK', 2100, NULL, 121, 50);
INSERT INTO HR.EMPLOYEES VALUES (133, 'Jason', 'Mallin', 'JMALLIN', '650.127.1934', to_date('14-06-2004','dd-mm-yyyy'), 'ST_CLERK', 3300, NULL, 122, 50);
INSERT INTO HR.EMPLOYEES VALUES (134, 'Michael', 'Rogers', 'MROGERS', '650.127.1834', to_date('26-08-2006','dd-mm-yyyy'), 'ST_CLERK', 2900, NULL, 122, 50);
INSERT INTO HR.EMPLOYEES VALUES (135, 'Ki', 'Gee', 'KGEE', '650.127.1734', to_date('12-12-2007','dd-mm-yyyy'), 'ST_CLERK', 2400, NULL, 122, 50);
INSERT INTO HR.EMPLOYEES VALUES (136, 'Hazel', 'Philtanker', 'HPHILTAN', '650.127.1634', to_date('06-02-2008','dd-mm-yyyy'), 'ST_CLERK', 2200, NULL, 122, 50);
INSERT INTO HR.EMPLOYEES VALUES (137, 'Renske', 'Ladwig', 'RLADWIG', '650.121.1234', to_date('14-07-2003','dd-mm-yyyy'), 'ST_CLERK', 3600, NULL, 123, 50);
INSERT INTO HR.EMPLOYEES VALUES (138, 'Stephen', 'Stiles', 'SSTILES', '650.121.2034', to_date('26-10-2005','dd-mm-yyyy'), 'ST_CLERK', 3200, NULL, 123, 50);
INSERT INTO HR.EMPLOYEES VALUES (139, 'John', 'Seo', 'JSEO', '650.121.2019', to_date('12-02-2006','dd-mm-yyyy'), 'ST_CLERK', 2700, NULL, 123, 50);
INSERT INTO HR.EMPLOYEES VALUES (140, 'Joshua', 'Patel', 'JPATEL', '650.121.1834', to_date('06-04-2006','dd-mm-yyyy'), 'ST_CLERK', 2500, NULL, 123, 50);
INSERT INTO HR.EMPLOYEES VALUES (141, 'Trenna', 'Rajs', 'TRAJS', '650.121.8009', to_date('17-10-2003','dd-mm-yyyy'), 'ST_CLERK', 3500, NULL, 124, 50);
INSERT INTO HR.EMPLOYEES VALUES (142, 'Curtis', 'Davies', 'CDAVIES', '650.121.2994', to_date('29-01-2005','dd-mm-yyyy'), 'ST_CLERK', 3100, NULL, 124, 50);
INSERT INTO HR.EMPLOYEES VALUES (143, 'Randall', 'Matos', 'RMATOS', '650.121.2874', to_date('15-03-2006','dd-mm-yyyy'), 'ST_CLERK', 2600, NULL, 124, 50);
INSERT INTO HR.EMPLOYEES VALUES (144, 'Peter', 'Vargas', 'PVARGAS', '650.121.2004', to_date('09-07-2006','dd-mm-yyyy'), 'ST_CLERK', 2500, NULL, 124, 50);
INSERT INTO HR.EMPLOYEES VALUES (145, 'John', 'Russell', 'JRUSSEL', '011.44.1344.429268', to_date('01-10-2004','dd-mm-yyyy'), 'SA_MAN', 14000, 0.4, 100, 80);
INSERT INTO HR.EMPLOYEES VALUES (146, 'Karen', 'Partners', 'KPARTNER', '011.44.1344.467268', to_date('05-01-2005','dd-mm-yyyy'), 'SA_MAN', 13500, 0.3, 100, 80);
INSERT INTO HR.EMPLOYEES VALUES (147, 'Alberto', 'Errazuriz', 'AERRAZUR', '011.44.1344.429278', to_date('10-03-2005','dd-mm-yyyy'), 'SA_MAN', 12000, 0.3, 100, 80);
INSERT INTO HR.EMPLOYEES VALUES (148, 'Gerald', 'Cambrault', 'GCAMBRAU', '011.44.1344.619268', to_date('15-10-2007','dd-mm-yyyy'), 'SA_MAN', 11000, 0.3, 100, 80);
INSERT INTO HR.EMPLOYEES VALUES (149, 'Eleni', 'Zlotkey', 'EZLOTKEY', '011.44.1344.429018', to_date('29-01-2008','dd-mm-yyyy'), 'SA_MAN', 10500, 0.2, 100, 80);
INSERT INTO HR.EMPLOYEES VALUES (150, 'Peter', 'Tucker', 'PTUCKER', '011.44.1344.129268', to_date('30-01-2005','dd-mm-yyyy'), 'SA_REP', 10000, 0.3, 145, 80);
INSERT INTO HR.EMPLOYEES VALUES (151, 'David', 'Bernstein', 'DBERNSTE', '011.44.1344.345268', to_date('24-03-2005','dd-mm-yyyy'), 'SA_REP', 9500, 0.25, 145, 80);
INSERT INTO HR.EMPLOYEES VALUES (152, 'Peter', 'Hall', 'PHALL', '011.44.1344.478968', to_date('20-08-2005','dd-mm-yyyy'), 'SA_REP', 9000, 0.25, 145, 80);
INSERT INTO HR.EMPLOYEES VALUES (153, 'Christopher', 'Olsen', 'COLSEN', '011.44.1344.498718', to_date('30-03-2006','dd-mm-yyyy'), 'SA_REP', 8000, 0.2, 145, 80);
INSERT INTO HR.EMPLOYEES VALUES (154, 'Nanette', 'Cambrault', 'NCAMBRAU', '011.44.1344.987668', to_date('09-12-2006','dd-mm-yyyy'), 'SA_REP', 7500, 0.2, 145, 80);
INSERT INTO HR.EMPLOYEES VALUES (155, 'Oliver', 'Tuvault', 'OTUVAULT', '011.44.1344.486508', to_date('23-11-2007','dd-mm-yyyy'), 'SA_REP', 7000, 0.15, 145, 80);
INSERT INTO HR.EMPLOYEES VALUES (156, 'Janette', 'King', 'JKING', '011.44.1345.429268', to_date('30-01-2004','dd-mm-yyyy'), 'SA_REP', 10000, 0.35, 146, 80);
INSERT INTO HR.EMPLOYEES VALUES (157, 'Patrick', 'Sully', 'PSULLY', '011.44.1345.929268', to_date('04-03-2004','dd-mm-yyyy'), 'SA_REP', 9500, 0.35, 146, 80);
INSERT INTO HR.EMPLOYEES VALUES (158, 'Allan', 'McEwen', 'AMCEWEN', '011.44.1345.829268', to_date('01-08-2004','dd-mm-yyyy'), 'SA_REP', 9000, 0.35, 146, 80);
INSERT INTO HR.EMPLOYEES VALUES (159, 'Lindsey', 'Smith', 'LSMITH', '011.44.1345.729268', to_date('10-03-2005','dd-mm-yyyy'), 'SA_REP', 8000, 0.3, 146, 80);
INSERT INTO HR.EMPLOYEES VALUES (160, 'Louise', 'Doran', 'LDORAN', '011.44.1345.629268', to_date('15-12-2005','dd-mm-yyyy'), 'SA_REP', 7500, 0.3, 146, 80);
INSERT INTO HR.EMPLOYEES VALUES (161, 'Sarath', 'Sewall', 'SSEWALL', '011.44.1345.529268', to_date('03-11-2006','dd-mm-yyyy'), 'SA_REP', 7000, 0.25, 146, 80);
INSERT INTO HR.EMPLOYEES VALUES (162, 'Clara', 'Vishney', 'CVISHNEY', '011.44.1346.129268', to_date('11-11-2005','dd-mm-yyyy'), 'SA_REP', 10500, 0.25, 147, 80);
INSERT INTO HR.EMPLOYEES VALUES (163, 'Danielle', 'Greene', 'DGREENE', '011.44.1346.229268', to_date('19-03-2007','dd-mm-yyyy'), 'SA_REP', 9500, 0.15, 147, 80);
INSERT INTO HR.EMPLOYEES VALUES (164, 'Mattea', 'Marvins', 'MMARVINS', '011.44.1346.329268', to_date('24-01-2008','dd-mm-yyyy'), 'SA_REP', 7200, 0.1, 147, 80);
INSERT INTO HR.EMPLOYEES VALUES (165, 'David', 'Lee', 'DLEE', '011.44.1346.529268', to_date('23-02-2008','dd-mm-yyyy'), 'SA_REP', 6800, 0.1, 147, 80);
INSERT INTO HR.EMPLOYEES VALUES (166, 'Sundar', 'Ande', 'SANDE', '011.44.1346.629268', to_date('24-03-2008','dd-mm-yyyy'), 'SA_REP', 6400, 0.1, 147, 80);
INSERT INTO HR.EMPLOYEES VALUES (167, 'Amit', 'Banda', 'ABANDA', '011.44.1346.729268', to_date('21-04-2008','dd-mm-yyyy'), 'SA_REP', 6200, 0.1, 147, 80);
INSERT INTO HR.EMPLOYEES VALUES (168, 'Lisa', 'Ozer', 'LOZER', '011.44.1343.929268', to_date('11-03-2005','dd-mm-yyyy'), 'SA_REP', 11500, 0.25, 148, 80);
INSERT INTO HR.EMPLOYEES VALUES (169, 'Harrison', 'Bloom', 'HBLOOM', '011.44.1343.829268', to_date('23-03-2006','dd-mm-yyyy'), 'SA_REP', 10000, 0.2, 148, 80);
INSERT INTO HR.EMPLOYEES VALUES (170, 'Tayler', 'Fox', 'TFOX', '011.44.1343.729268', to_date('24-01-2006','dd-mm-yyyy'), 'SA_REP', 9600, 0.2, 148, 80);
INSERT INTO HR.EMPLOYEES VALUES (171, 'William', 'Smith', 'WSMITH', '011.44.1343.629268', to_date('23-02-2007','dd-mm-yyyy'), 'SA_REP', 7400, 0.15, 148, 80);
INSERT INTO HR.EMPLOYEES VALUES (172, 'Elizabeth', 'Bates', 'EBATES', '011.44.1343.529268', to_date('24-03-2007','dd-mm-yyyy'), 'SA_REP', 7300, 0.15, 148, 80);
INSERT INTO HR.EMPLOYEES VALUES (173, 'Sundita', 'Kumar', 'SKUMAR', '011.44.1343.329268', to_date('21-04-2008','dd-mm-yyyy'), 'SA_REP', 6100, 0.1, 148, 80);
INSERT INTO HR.EMPLOYEES VALUES (174, 'Ellen', 'Abel', 'EABEL', '011.44.1644.429267', to_date('11-05-2004','dd-mm-yyyy'), 'SA_REP', 11000, 0.3, 149, 80);
INSERT INTO HR.EMPLOYEES VALUES (175, 'Alyssa', 'Hutton', 'AHUTTON', '011.44.1644.429266', to_date('19-03-2005','dd-mm-yyyy'), 'SA_REP', 8800, 0.25, 149, 80);
INSERT INTO HR.EMPLOYEES VALUES (176, 'Jonathon', 'Taylor', 'JTAYLOR', '011.44.1644.429265', to_date('24-03-2006','dd-mm-yyyy'), 'SA_REP', 8600, 0.2, 149, 80);
INSERT INTO HR.EMPLOYEES VALUES (177, 'Jack', 'Livingston', 'JLIVINGS', '011.44.1644.429264', to_date('23-04-2006','dd-mm-yyyy'), 'SA_REP', 8400, 0.2, 149, 80);
INSERT INTO HR.EMPLOYEES VALUES (178, 'Kimberely', 'Grant', 'KGRANT', '011.44.1644.429263', to_date('24-05-2007','dd-mm-yyyy'), 'SA_REP', 7000, 0.15, 149, NULL);
INSERT INTO HR.EMPLOYEES VALUES (179, 'Charles', 'Johnson', 'CJOHNSON', '011.44.1644.429262', to_date('04-01-2008','dd-mm-yyyy'), 'SA_REP', 6200, 0.1, 149, 80);
INSERT INTO HR.EMPLOYEES VALUES (180, 'Winston', 'Taylor', 'WTAYLOR', '650.507.9876', to_date('24-01-2006','dd-mm-yyyy'), 'SH_CLERK', 3200, NULL, 120, 50);
INSERT INTO HR.EMPLOYEES VALUES (181, 'Jean', 'Fleaur', 'JFLEAUR', '650.507.9877', to_date('23-02-2006','dd-mm-yyyy'), 'SH_CLERK', 3100, NULL, 120, 50);
INSERT INTO HR.EMPLOYEES VALUES (182, 'Martha', 'Sullivan', 'MSULLIVA', '650.507.9878', to_date('21-06-2007','dd-mm-yyyy'), 'SH_CLERK', 2500, NULL, 120, 50);
INSERT INTO HR.EMPLOYEES VALUES (183, 'Girard', 'Geoni', 'GGEONI', '650.507.9879', to_date('03-02-2008','dd-mm-yyyy'), 'SH_CLERK', 2800, NULL, 120, 50);
INSERT INTO HR.EMPLOYEES VALUES (184, 'Nandita', 'Sarchand', 'NSARCHAN', '650.509.1876', to_date('27-01-2004','dd-mm-yyyy'), 'SH_CLERK', 4200, NULL, 121, 50);
INSERT INTO HR.EMPLOYEES VALUES (185, 'Alexis', 'Bull', 'ABULL', '650.509.2876', to_date('20-02-2005','dd-mm-yyyy'), 'SH_CLERK', 4100, NULL, 121, 50);
INSERT INTO HR.EMPLOYEES VALUES (186, 'Julia', 'Dellinger', 'JDELLING', '650.509.3876', to_date('24-06-2006','dd-mm-yyyy'), 'SH_CLERK', 3400, NULL, 121, 50);
INSERT INTO HR.EMPLOYEES VALUES (187, 'Anthony', 'Cabrio', 'ACABRIO', '650.509.4876', to_date('07-02-2007','dd-mm-yyyy'), 'SH_CLERK', 3000, NULL, 121, 50);
INSERT INTO HR.EMPLOYEES VALUES (188, 'Kelly', 'Chung', 'KCHUNG', '650.505.1876', to_date('14-06-2005','dd-mm-yyyy'), 'SH_CLERK', 3800, NULL, 122, 50);
INSERT INTO HR.EMPLOYEES VALUES (189, 'Jennifer', 'Dilly', 'JDILLY', '650.505.2876', to_date('13-08-2005','dd-mm-yyyy'), 'SH_CLERK', 3600, NULL, 122, 50);
INSERT INTO HR.EMPLOYEES VALUES (190, 'Timothy', 'Gates', 'TGATES', '650.505.3876', to_date('11-07-2006','dd-mm-yyyy'), 'SH_CLERK', 2900, NULL, 122, 50);
INSERT INTO HR.EMPLOYEES VALUES (191, 'Randall', 'Perkins', 'RPERKINS', '650.505.4876', to_date('19-12-2007','dd-mm-yyyy'), 'SH_CLERK', 2500, NULL, 122, 50);
INSERT INTO HR.EMPLOYEES VALUES (192, 'Sarah', 'Bell', 'SBELL', '650.501.1876', to_date('04-02-2004','dd-mm-yyyy'), 'SH_CLERK', 4000, NULL, 123, 50);
INSERT INTO HR.EMPLOYEES VALUES (193, 'Britney', 'Everett', 'BEVERETT', '650.501.2876', to_date('03-03-2005','dd-mm-yyyy'), 'SH_CLERK', 3900, NULL, 123, 50);
INSERT INTO HR.EMPLOYEES VALUES (194, 'Samuel', 'McCain', 'SMCCAIN', '650.501.3876', to_date('01-07-2006','dd-mm-yyyy'), 'SH_CLERK', 3200, NULL, 123, 50);
INSERT INTO HR.EMPLOYEES VALUES (195, 'Vance', 'Jones', 'VJONES', '650.501.4876', to_date('17-03-2007','dd-mm-yyyy'), 'SH_CLERK', 2800, NULL, 123, 50);
INSERT INTO HR.EMPLOYEES VALUES (196, 'Alana', 'Walsh', 'AWALSH', '650.507.9811', to_date('24-04-2006','dd-mm-yyyy'), 'SH_CLERK', 3100, NULL, 124, 50);
INSERT INTO HR.EMPLOYEES VALUES (197, 'Kevin', 'Feeney', 'KFEENEY', '650.507.9822', to_date('23-05-2006','dd-mm-yyyy'), 'SH_CLERK', 3000, NULL, 124, 50);
INSERT INTO HR.EMPLOYEES VALUES (198, 'Donald', 'OConnell', 'DOCONNEL', '650.507.9833', to_date('21-06-2007','dd-mm-yyyy'), 'SH_CLERK', 2600, NULL, 124, 50);
INSERT INTO HR.EMPLOYEES VALUES (199, 'Douglas', 'Grant', 'DGRANT', '650.507.9844', to_date('13-01-2008','dd-mm-yyyy'), 'SH_CLERK', 2600, NULL, 124, 50);
INSERT INTO HR.EMPLOYEES VALUES (200, 'Jennifer', 'Whalen', 'JWHALEN', '515.123.4444', to_date('17-09-2003','dd-mm-yyyy'), 'AD_ASST', 4400, NULL, 101, 10);
INSERT INTO HR.EMPLOYEES VALUES (201, 'Michael', 'Hartstein', 'MHARTSTE', '515.123.5555', to_date('17-02-2004','dd-mm-yyyy'), 'MK_MAN', 13000, NULL, 100, 20);
INSERT INTO HR.EMPLOYEES VALUES (202, 'Pat', 'Fay', 'PFAY', '603.123.6666', to_date('17-08-2005','dd-mm-yyyy'), 'MK_REP', 6000, NULL, 201, 20);
INSERT INTO HR.EMPLOYEES VALUES (203, 'Susan', 'Mavris', 'SMAVRIS', '515.123.7777', to_date('07-06-2002','dd-mm-yyyy'), 'HR_REP', 6500, NULL, 101, 40);
INSERT INTO HR.EMPLOYEES VALUES (204, 'Hermann', 'Baer', 'HBAER', '515.123.8888', to_date('07-06-2002','dd-mm-yyyy'), 'PR_REP', 10000, NULL, 101, 70);
INSERT INTO HR.EMPLOYEES VALUES (205, 'Shelley', 'Higgins', 'SHIGGINS', '515.123.8080', to_date('07-06-2002','dd-mm-yyyy'), 'AC_MGR', 12008, NULL, 101, 110);
INSERT INTO HR.EMPLOYEES VALUES (206, 'William', 'Gietz', 'WGIETZ', '515.123.8181', to_date('07-06-2002','dd-mm-yyyy'), 'AC_ACCOUNT', 8300, NULL, 205, 110);

-- Job history

INSERT INTO HR.JOB_HISTORY VALUES (102, to_date('13-01-2001','dd-mm-yyyy'), to_date('24-07-2006','dd-mm-yyyy'), 'IT_PROG', 60);
INSERT INTO HR.JOB_HISTORY VALUES (101, to_date('21-09-1997','dd-mm-yyyy'), to_date('27-10-2001','dd-mm-yyyy'), 'AC_ACCOUNT', 110);
INSERT INTO HR.JOB_HISTORY VALUES (101, to_date('28-10-2001','dd-mm-yyyy'), to_date('15-03-2005','dd-mm-yyyy'), 'AC_MGR', 110);
INSERT INTO HR.JOB_HISTORY VALUES (201, to_date('17-02-2004','dd-mm-yyyy'), to_date('19-12-2007','dd-mm-yyyy'), 'MK_REP', 20);
INSERT INTO HR.JOB_HISTORY VALUES (114, to_date('24-03-2006','dd-mm-yyyy'), to_date('31-12-2007','dd-mm-yyyy'), 'ST_CLERK', 50);
INSERT INTO HR.JOB_HISTORY VALUES (122, to_date('01-01-2007','dd-mm-yyyy'), to_date('31-12-2007','dd-mm-yyyy'), 'ST_CLERK', 50);
INSERT INTO HR.JOB_HISTORY VALUES (200, to_date('17-09-1995','dd-mm-yyyy'), to_date('17-06-2001','dd-mm-yyyy'), 'AD_ASST', 90);
INSERT INTO HR.JOB_HISTORY VALUES (176, to_date('24-03-2006','dd-mm-yyyy'), to_date('31-12-2006','dd-mm-yyyy'), 'SA_REP', 80);
INSERT INTO HR.JOB_HISTORY VALUES (176, to_date('01-01-2007','dd-mm-yyyy'), to_date('31-12-2007','dd-mm-yyyy'), 'SA_MAN', 80);
INSERT INTO HR.JOB_HISTORY VALUES (200, to_date('01-07-2002','dd-mm-yyyy'), to_date('31-12-2006','dd-mm-yyyy'), 'AC_ACCOUNT', 90);

-- Every department manager is now an employee

ALTER TABLE HR.DEPARTMENTS ADD CONSTRAINT DEPT_MGR_FK FOREIGN KEY (manager_id) REFERENCES HR.EMPLOYEES (employee_id);

-- Indexes

CREATE INDEX HR.EMP_DEPARTMENT_IX ON HR.EMPLOYEES (department_id);
CREATE INDEX HR.EMP_JOB_IX ON HR.EMPLOYEES (job_id);
CREATE INDEX HR.EMP_MANAGER_IX ON HR.EMPLOYEES (manager_id);
CREATE INDEX HR.EMP_NAME_IX ON HR.EMPLOYEES (last_name, first_name);
CREATE INDEX HR.DEPT_LOCATION_IX ON HR.DEPARTMENTS (location_id);
CREATE INDEX HR.JHIST_JOB_IX ON HR.JOB_HISTORY (job_id);
CREATE INDEX HR.JHIST_EMPLOYEE_IX ON HR.JOB_HISTORY (employee_id);
CREATE INDEX HR.JHIST_DEPARTMENT_IX ON HR.JOB_HISTORY (department_id);
CREATE INDEX HR.LOC_CITY_IX ON HR.LOCATIONS (city);
CREATE INDEX HR.LOC_STATE_PROVINCE_IX ON HR.LOCATIONS (state_province);
CREATE INDEX HR.LOC_COUNTRY_IX ON HR.LOCATIONS (country_id);

-- The employee details view

CREATE VIEW HR.EMP_DETAILS_VIEW AS
SELECT e.employee_id, e.job_id, e.manager_id, e.department_id, d.location_id, l.country_id,
       e.first_name, e.last_name, e.salary, e.commission_pct, d.department_name, j.job_title,
       l.city, l.state_province, c.country_name, r.region_name
  FROM HR.EMPLOYEES e, HR.DEPARTMENTS d, HR.JOBS j, HR.LOCATIONS l, HR.COUNTRIES c, HR.REGIONS r
 WHERE e.department_id = d.department_id
   AND d.location_id = l.location_id
   AND l.country_id = c.country_id
   AND c.region_id = r.region_id
   AND j.job_id = e.job_id
WITH READ ONLY;

-- Comments

COMMENT ON TABLE HR.REGIONS IS 'Regions table that contains region numbers and names. References with the Countries table.';
COMMENT ON TABLE HR.COUNTRIES IS 'Country table. References with the Locations table.';
COMMENT ON TABLE HR.LOCATIONS IS 'Locations table that contains specific addresses of the offices, warehouses and production sites of the company.';
COMMENT ON TABLE HR.DEPARTMENTS IS 'Departments table that shows details of the departments where employees work.';
COMMENT ON TABLE HR.JOBS IS 'Jobs table with job titles and salary ranges.';
COMMENT ON TABLE HR.EMPLOYEES IS 'Employees table. References with the Departments, Jobs and Job History tables. Contains a self reference.';
COMMENT ON TABLE HR.JOB_HISTORY IS 'Table that stores the job history of the employees.';
COMMENT ON COLUMN HR.EMPLOYEES.EMPLOYEE_ID IS 'Primary key of the employees table.';
COMMENT ON COLUMN HR.EMPLOYEES.SALARY IS 'Monthly salary of the employee. Must be greater than zero (enforced by constraint EMP_SALARY_MIN).';
COMMENT ON COLUMN HR.EMPLOYEES.COMMISSION_PCT IS 'Commission percentage of the employee. Only employees in the sales department are eligible for commission.';
COMMENT ON COLUMN HR.EMPLOYEES.MANAGER_ID IS 'Manager id of the employee. Has the same domain as the employee id column.';
COMMENT ON COLUMN HR.DEPARTMENTS.MANAGER_ID IS 'Manager of the department. Foreign key to the employee id column of the employees table.';
COMMENT ON COLUMN HR.JOB_HISTORY.END_DATE IS 'Last day of the employee in this job role. Must be greater than the start date.';

COMMIT;
