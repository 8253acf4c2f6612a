-- Adds PLAN_UID (the iCalendar UIDs of imported events, see planner.sql) to a planner database
-- made before it. Safe to run again: an existing table is left as it is.
-- Run it with every Pilotex closed, for example:
--   isql-fb -user SYSDBA -i planner-uid.sql /opt/kompendo/db/TERMIN.GDB
--   isql-fb -user SYSDBA -password ... -i planner-uid.sql localhost:/srv/kompendo/db/TERMIN.GDB
-- A database with a user of its own for the programs (create-databases.sh --grant) needs
--   GRANT SELECT, INSERT, UPDATE, DELETE ON PLAN_UID TO USER KOMPENDO;
-- afterwards.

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
