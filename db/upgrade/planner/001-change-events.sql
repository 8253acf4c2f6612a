-- Change events for a planner database made before they were delivered: the triggers that
-- db/planner.sql creates, made or brought up to date here. Safe to run again.
SET TERM ^ ;
CREATE OR ALTER TRIGGER PLAN_CHANGED FOR "PLAN" ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 100 AS
BEGIN
    POST_EVENT 'KOMPENDO_PLAN';
END^
CREATE OR ALTER TRIGGER LIST_CHANGED FOR list ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 100 AS
BEGIN
    POST_EVENT 'KOMPENDO_LIST';
END^
SET TERM ; ^
