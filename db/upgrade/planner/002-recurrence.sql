-- The table of recurring events' rules, PLAN_RECURRENCE, beside "PLAN" (see planner.sql). "PLAN"
-- itself stays as it is.
--
-- A step of upgrade-databases.sh (whose --grant gives the programs' own user the new table's
-- rows). Safe to run again and on any database: a table that exists is left alone, a database
-- without the table "PLAN" is left alone, and no row is changed.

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
