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
-- The longest event's length, read in a few page reads: the week's rows then lie in one range of
-- the start index (see PlanWindow in the program).
CREATE DESCENDING INDEX IX_PLAN_LENGTH ON "PLAN" COMPUTED BY (ENDTIME - STARTTIME);

-- The iCalendar UID of an event imported from another calendar program, whose key the import
-- made from that UID (and, for one occurrence of a recurring event, from RECURRENCE_ID, the
-- occurrence as iCalendar text). Exporting the event gives back its UID. Events of the planner's
-- own have no row here: their UID is their key. Databases made before this table get it from
-- db/upgrade/planner/003-uid.sql.
CREATE TABLE PLAN_UID (
    KEY            VARCHAR(38) NOT NULL,
    ICAL_UID       VARCHAR(2000) NOT NULL,
    RECURRENCE_ID  VARCHAR(20),
    CONSTRAINT PK_PLAN_UID PRIMARY KEY (KEY),
    CONSTRAINT FK_PLAN_UID_PLAN FOREIGN KEY (KEY) REFERENCES "PLAN" (KEY) ON DELETE CASCADE
);

-- Recurring events: the rule of an event of "PLAN", keyed by the event's key. "PLAN" itself stays
-- as it is: its row holds the first occurrence, and a program that knows nothing of this table sees
-- that occurrence as an ordinary event. RRULE is an RFC 5545 recurrence rule value
-- ("FREQ=WEEKLY;BYDAY=MO"), EXDATE the occurrences left out as an RFC 5545 EXDATE value: local
-- starts without a zone ("20270315T100000"), comma-separated. Both read in the event's wall-clock
-- time, so an occurrence keeps its clock time across the changes of the clocks. Databases made
-- before this table get it from upgrade/planner/002-recurrence.sql.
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

-- Change events: every committed insert, update or delete of a table the programs show posts
-- the event KOMPENDO_<TABLE>, once per transaction, to the desktops that subscribed to it, so
-- that they read what they show of that table again. Triggers named <TABLE>_CHANGED; the
-- programs look for them to know whether a database announces its changes.
SET TERM ^ ;
CREATE TRIGGER PLAN_CHANGED FOR "PLAN" ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 100 AS
BEGIN
    POST_EVENT 'KOMPENDO_PLAN';
END^
CREATE TRIGGER LIST_CHANGED FOR list ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 100 AS
BEGIN
    POST_EVENT 'KOMPENDO_LIST';
END^
SET TERM ; ^

COMMIT;
