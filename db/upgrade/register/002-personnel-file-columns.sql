-- The personnel file's "Dowód wydany w" (the place the identity card was issued in) and "Numer
-- specjalności wojskowej" get columns of their own, akta.DOWWYDW and akta.NRSPECWOJ. Before, they
-- edited DOWWYDPRZEZ and NRKSWOJ, where the values stay.
--
-- A step of upgrade-databases.sh. Safe to run again and on any database: a column that exists is
-- left alone, a database without the table akta is left alone, and no row is changed.

SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
    IF (EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'AKTA')) THEN
    BEGIN
        IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                        WHERE RDB$RELATION_NAME = 'AKTA' AND RDB$FIELD_NAME = 'DOWWYDW')) THEN
            EXECUTE STATEMENT 'ALTER TABLE akta ADD DOWWYDW VARCHAR(255)';
        IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                        WHERE RDB$RELATION_NAME = 'AKTA' AND RDB$FIELD_NAME = 'NRSPECWOJ')) THEN
            EXECUTE STATEMENT 'ALTER TABLE akta ADD NRSPECWOJ VARCHAR(255)';
    END
END^
SET TERM ; ^
COMMIT;
