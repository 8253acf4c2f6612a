-- PLAN_UID, the iCalendar UIDs of imported events (see planner.sql), for a planner database made
-- before it.
--
-- A step of upgrade-databases.sh (whose --grant gives the programs' own user the new table's
-- rows). Safe to run again: an existing table is left as it is.

SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PLAN_UID')) THEN
        EXECUTE STATEMENT
            'CREATE TABLE PLAN_UID (
                KEY            VARCHAR(38) NOT NULL,
                ICAL_UID       VARCHAR(2000) NOT NULL,
                RECURRENCE_ID  VARCHAR(20),
                CONSTRAINT PK_PLAN_UID PRIMARY KEY (KEY),
                CONSTRAINT FK_PLAN_UID_PLAN FOREIGN KEY (KEY) REFERENCES "PLAN" (KEY) ON DELETE CASCADE
            )';
END^
SET TERM ; ^
COMMIT;
