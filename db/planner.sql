-- Planner database: the events of the day view and the list of undated tasks.
-- Loaded by create-databases.sh into a freshly created UTF8 database.
-- PLAN is a reserved word: the table is always named "PLAN", with the quotes.

-- No Polish collation here: nothing in this database is sorted or searched by its text, and the
-- engine would build the collation at the first statement of every program start.

-- KEY is the event's GUID in its 38-character text form, made by the program.
-- alarm_time_before holds the alarm's lead time as a time of day on the zero
-- date (30 minutes: 1899-12-30 00:30). Subject and message come from one-line
-- edits without a length limit, hence the generous lengths.
CREATE TABLE "PLAN" (
    KEY                VARCHAR(38) NOT NULL,
    STARTTIME          TIMESTAMP,
    ENDTIME            TIMESTAMP,
    SUBJECT            VARCHAR(1024),
    NOTES              BLOB SUB_TYPE TEXT,
    ALARM_F_AKTYWNY    INTEGER,
    ALARM_MESSAGE      VARCHAR(1024),
    ALARM_TIME_BEFORE  TIMESTAMP,
    CONSTRAINT PK_PLAN PRIMARY KEY (KEY)
);

-- The week view reads the events that overlap a window of days.
CREATE INDEX IX_PLAN_STARTTIME ON "PLAN" (STARTTIME);
CREATE INDEX IX_PLAN_ENDTIME ON "PLAN" (ENDTIME);

-- Recurring events: the rule of an event of "PLAN", keyed by the event's key. "PLAN" itself stays
-- as it is: its row holds the first occurrence, and a program that knows nothing of this table sees
-- that occurrence as an ordinary event. RRULE is an RFC 5545 recurrence rule value
-- ("FREQ=WEEKLY;BYDAY=MO"), EXDATE the occurrences left out as an RFC 5545 EXDATE value: local
-- starts without a zone ("20270315T100000"), comma-separated. Both read in the event's wall-clock
-- time, so an occurrence keeps its clock time across the changes of the clocks. Databases made
-- before this table get it from upgrade/002-planner-recurrence.sql.
CREATE TABLE PLAN_RECURRENCE (
    KEY     VARCHAR(38) NOT NULL,
    RRULE   VARCHAR(1024) NOT NULL,
    EXDATE  BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_PLAN_RECURRENCE PRIMARY KEY (KEY),
    CONSTRAINT FK_PLAN_RECURRENCE_PLAN FOREIGN KEY (KEY) REFERENCES "PLAN" (KEY) ON DELETE CASCADE
);

-- Tasks are only ever appended with opis set; ROW_ID lets a program delete the
-- row of a task it takes off the list.
CREATE TABLE list (
    ROW_ID  INTEGER NOT NULL,
    OPIS    VARCHAR(1024),
    CONSTRAINT PK_LIST PRIMARY KEY (ROW_ID)
);

CREATE SEQUENCE GEN_LIST_ROW_ID;

SET TERM ^ ;
CREATE TRIGGER LIST_BI FOR list ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.ROW_ID IS NULL) THEN NEW.ROW_ID = NEXT VALUE FOR GEN_LIST_ROW_ID;
END^
SET TERM ; ^

COMMIT;
