-- Recurring events: the rule of an event of "PLAN", keyed by the event's key. "PLAN" itself stays
-- as it is: its row holds the first occurrence, and a program that knows nothing of this table sees
-- that occurrence as an ordinary event.
-- RRULE is an RFC 5545 recurrence rule value ("FREQ=WEEKLY;BYDAY=MO"), EXDATE the occurrences left
-- out as an RFC 5545 EXDATE value: local starts without a zone ("20270315T100000"), comma-separated.
-- Both read in the event's wall-clock time, so an occurrence keeps its clock time across the
-- changes to and from daylight-saving time.
-- Run by create-databases.sh for a new planner database and by upgrade-databases.sh for one made
-- before; it adds the table only when the database has none.
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PLAN_RECURRENCE')) THEN
    BEGIN
        EXECUTE STATEMENT 'CREATE TABLE PLAN_RECURRENCE (
            KEY     VARCHAR(38) NOT NULL,
            RRULE   VARCHAR(1024) NOT NULL,
            EXDATE  BLOB SUB_TYPE TEXT,
            CONSTRAINT PK_PLAN_RECURRENCE PRIMARY KEY (KEY),
            CONSTRAINT FK_PLAN_RECURRENCE_PLAN FOREIGN KEY (KEY) REFERENCES "PLAN" (KEY) ON DELETE CASCADE)';
    END
END^
SET TERM ; ^
