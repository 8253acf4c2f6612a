-- Planner database, upgrade 2: the table of recurring events' rules, PLAN_RECURRENCE, beside
-- "PLAN" (see planner.sql). "PLAN" itself stays as it is.
--
-- Safe to run again and on any database: a table that exists is left alone, a database without
-- the table "PLAN" is left alone, and no row is changed. An administrator's step, run on the
-- planner database (TERMIN.GDB) while no program uses it, e.g.:
--   isql-fb -user SYSDBA -i db/upgrade/002-planner-recurrence.sql /opt/kompendo/db/TERMIN.GDB
--   isql-fb -user SYSDBA -password '...' -i db/upgrade/002-planner-recurrence.sql localhost:/srv/kompendo/TERMIN.GDB
-- A server whose programs log in as a user of their own gives it the rows of the new table:
--   GRANT SELECT, INSERT, UPDATE, DELETE ON TABLE PLAN_RECURRENCE TO USER KOMPENDO;

SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
    IF (EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PLAN')
        AND NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PLAN_RECURRENCE')) THEN
        EXECUTE STATEMENT 'CREATE TABLE PLAN_RECURRENCE (
            KEY     VARCHAR(38) NOT NULL,
            RRULE   VARCHAR(1024) NOT NULL,
            EXDATE  BLOB SUB_TYPE TEXT,
            CONSTRAINT PK_PLAN_RECURRENCE PRIMARY KEY (KEY),
            CONSTRAINT FK_PLAN_RECURRENCE_PLAN FOREIGN KEY (KEY) REFERENCES "PLAN" (KEY) ON DELETE CASCADE)';
END^
SET TERM ; ^
COMMIT;
