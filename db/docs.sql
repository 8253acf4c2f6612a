-- Document database: the document catalogue (categories, subcategories, documents)
-- and the installation's list of my documents.
-- Loaded by create-databases.sh into a freshly created UTF8 database.

CREATE COLLATION PL_PL FOR UTF8 FROM UNICODE 'LOCALE=pl_PL';

-- Categories are delivered with the database; the programs only read them.
CREATE TABLE kategorie (
    KAT_ID     INTEGER NOT NULL,
    KAT_NAZWA  VARCHAR(255) NOT NULL COLLATE PL_PL,
    CONSTRAINT PK_KATEGORIE PRIMARY KEY (KAT_ID)
);

-- ID is text, yet every query compares it with category numbers (and the
-- administration panel casts it to INTEGER), so it may hold nothing but digits.
CREATE TABLE tree2 (
    TR_ID  INTEGER NOT NULL,
    ID     VARCHAR(30) NOT NULL,
    KAT    VARCHAR(255) COLLATE PL_PL,
    CONSTRAINT PK_TREE2 PRIMARY KEY (TR_ID),
    CONSTRAINT CHK_TREE2_ID CHECK (ID SIMILAR TO '[0-9]+')
);

-- KATEGORIA and KATEGORIA2 are copies of names that the lists select by exact
-- comparison; they keep the plain UTF8 collation. A subcategory may be deleted
-- while its documents stay, so KMP_TR_ID carries no foreign key.
CREATE TABLE kompo (
    KMP_ID      INTEGER NOT NULL,
    KMP_TR_ID   INTEGER,
    KATEGORIA   VARCHAR(255),
    KATEGORIA2  VARCHAR(255),
    SCIEZKA     VARCHAR(255),
    NAZWA       VARCHAR(255) COLLATE PL_PL,
    CONSTRAINT PK_KOMPO PRIMARY KEY (KMP_ID)
);

CREATE TABLE mydocs (
    MD_ID    INTEGER NOT NULL,
    MD_NAME  VARCHAR(255) NOT NULL COLLATE PL_PL,
    MD_PATH  VARCHAR(255) NOT NULL,
    CONSTRAINT PK_MYDOCS PRIMARY KEY (MD_ID)
);

CREATE SEQUENCE g_tree2;
CREATE SEQUENCE g_kompo;
CREATE SEQUENCE g_mydocs;

-- Browsing: subcategories of a group sorted by name, documents of a category
-- (and of one of its subcategories) sorted by name.
CREATE INDEX IX_TREE2_ID_KAT ON tree2 (ID, KAT);
CREATE INDEX IX_KOMPO_KATEGORIA ON kompo (KATEGORIA);
CREATE INDEX IX_KOMPO_KATEGORIA2 ON kompo (KATEGORIA2, KATEGORIA);
CREATE INDEX IX_KOMPO_NAZWA ON kompo (NAZWA);
-- The search compares UPPER(nazwa); a pattern with a fixed start can use this.
CREATE INDEX IX_KOMPO_NAZWA_UPPER ON kompo COMPUTED BY (UPPER(NAZWA));
CREATE INDEX IX_KOMPO_KMP_TR_ID ON kompo (KMP_TR_ID);
CREATE DESCENDING INDEX IX_MYDOCS_MD_NAME ON mydocs (MD_NAME);

-- Change events: every committed insert, update or delete of a table the programs show posts
-- the event KOMPENDO_<TABLE>, once per transaction, to the desktops that subscribed to it, so
-- that they read what they show of that table again. Triggers named <TABLE>_CHANGED; the
-- programs look for them to know whether a database announces its changes.
SET TERM ^ ;
CREATE TRIGGER KATEGORIE_CHANGED FOR kategorie ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 100 AS
BEGIN
    POST_EVENT 'KOMPENDO_KATEGORIE';
END^
CREATE TRIGGER TREE2_CHANGED FOR tree2 ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 100 AS
BEGIN
    POST_EVENT 'KOMPENDO_TREE2';
END^
CREATE TRIGGER KOMPO_CHANGED FOR kompo ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 100 AS
BEGIN
    POST_EVENT 'KOMPENDO_KOMPO';
END^
CREATE TRIGGER MYDOCS_CHANGED FOR mydocs ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 100 AS
BEGIN
    POST_EVENT 'KOMPENDO_MYDOCS';
END^
SET TERM ; ^

COMMIT;

-- The category numbers and names are those the main window's commands use.
INSERT INTO kategorie (KAT_ID, KAT_NAZWA) VALUES (1, 'Druki ds. finansowych');
INSERT INTO kategorie (KAT_ID, KAT_NAZWA) VALUES (2, 'Druki ds. firmowych');
INSERT INTO kategorie (KAT_ID, KAT_NAZWA) VALUES (3, 'Druki ds. kadrowych');
INSERT INTO kategorie (KAT_ID, KAT_NAZWA) VALUES (4, 'Druki ds. podatkowych');
INSERT INTO kategorie (KAT_ID, KAT_NAZWA) VALUES (5, 'Druki ds. prawnych');
INSERT INTO kategorie (KAT_ID, KAT_NAZWA) VALUES (6, 'Druki zagraniczne');
INSERT INTO kategorie (KAT_ID, KAT_NAZWA) VALUES (7, 'Druki ds. umów');
INSERT INTO kategorie (KAT_ID, KAT_NAZWA) VALUES (8, 'Druki ds. Unii Europejskiej');
INSERT INTO kategorie (KAT_ID, KAT_NAZWA) VALUES (9, 'Druki ds. urzędowych');
INSERT INTO kategorie (KAT_ID, KAT_NAZWA) VALUES (10, 'Służba zdrowia');
INSERT INTO kategorie (KAT_ID, KAT_NAZWA) VALUES (12, 'Transport i spedycja');
INSERT INTO kategorie (KAT_ID, KAT_NAZWA) VALUES (13, 'Nieruchomości');
INSERT INTO kategorie (KAT_ID, KAT_NAZWA) VALUES (14, 'Geodezja');
INSERT INTO kategorie (KAT_ID, KAT_NAZWA) VALUES (15, 'Ustawy i Rozporządzenia');
INSERT INTO kategorie (KAT_ID, KAT_NAZWA) VALUES (16, 'Wskaźniki i stawki');
INSERT INTO kategorie (KAT_ID, KAT_NAZWA) VALUES (17, 'Budownictwo');
INSERT INTO kategorie (KAT_ID, KAT_NAZWA) VALUES (18, 'HACCP');
INSERT INTO kategorie (KAT_ID, KAT_NAZWA) VALUES (66, 'BHP');

COMMIT;
