-- IX_PLAN_LENGTH, the index of events' lengths (see planner.sql), for a planner database made
-- before it: without it the week is read by a statement that scans every earlier event.
--
-- A step of upgrade-databases.sh. Safe to run again: an existing index is left as it is, and a
-- database without the PLAN table is not touched.

SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
    IF (EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PLAN')
        AND NOT EXISTS (SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_PLAN_LENGTH')) THEN
        EXECUTE STATEMENT
            'CREATE DESCENDING INDEX IX_PLAN_LENGTH ON "PLAN" COMPUTED BY (ENDTIME - STARTTIME)';
END^
SET TERM ; ^
COMMIT;
