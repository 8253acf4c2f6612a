-- Demo catalogue: subcategories and documents of a few categories, and a few of my documents.
-- The files lie below dane/ of the demo installation; @APP_DIR@ is that installation's folder.

-- BHP (66)
INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (NEXT VALUE FOR g_tree2, '66', 'Szkolenia');
INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA)
    SELECT NEXT VALUE FOR g_kompo, TR_ID, 'BHP', KAT, 'dane/BHP/Szkolenia/Karta szkolenia wstępnego.txt', 'Karta szkolenia wstępnego'
    FROM tree2 WHERE ID = '66' AND KAT = 'Szkolenia';
INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA)
    SELECT NEXT VALUE FOR g_kompo, TR_ID, 'BHP', KAT, 'dane/BHP/Szkolenia/Program instruktażu ogólnego.html', 'Program instruktażu ogólnego'
    FROM tree2 WHERE ID = '66' AND KAT = 'Szkolenia';
INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA)
    SELECT NEXT VALUE FOR g_kompo, TR_ID, 'BHP', KAT, 'dane/BHP/Szkolenia/Rejestr szkoleń BHP.xlsx', 'Rejestr szkoleń BHP'
    FROM tree2 WHERE ID = '66' AND KAT = 'Szkolenia';
INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (NEXT VALUE FOR g_tree2, '66', 'Ocena ryzyka');
INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA)
    SELECT NEXT VALUE FOR g_kompo, TR_ID, 'BHP', KAT, 'dane/BHP/Ocena ryzyka/Ocena ryzyka zawodowego.csv', 'Ocena ryzyka zawodowego'
    FROM tree2 WHERE ID = '66' AND KAT = 'Ocena ryzyka';
INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (NEXT VALUE FOR g_tree2, '66', 'Instrukcje stanowiskowe');

-- Druki ds. kadrowych (3)
INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (NEXT VALUE FOR g_tree2, '3', 'Umowy o pracę');
INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA)
    SELECT NEXT VALUE FOR g_kompo, TR_ID, 'Druki ds. kadrowych', KAT, 'dane/Druki ds. kadrowych/Umowy o pracę/Umowa o pracę na czas określony.txt', 'Umowa o pracę na czas określony'
    FROM tree2 WHERE ID = '3' AND KAT = 'Umowy o pracę';
INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA)
    SELECT NEXT VALUE FOR g_kompo, TR_ID, 'Druki ds. kadrowych', KAT, 'dane/Druki ds. kadrowych/Umowy o pracę/Świadectwo pracy.html', 'Świadectwo pracy'
    FROM tree2 WHERE ID = '3' AND KAT = 'Umowy o pracę';
INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA)
    SELECT NEXT VALUE FOR g_kompo, TR_ID, 'Druki ds. kadrowych', KAT, 'dane/Druki ds. kadrowych/Umowy o pracę/Porozumienie o rozwiązaniu umowy o pracę.docx', 'Porozumienie o rozwiązaniu umowy o pracę'
    FROM tree2 WHERE ID = '3' AND KAT = 'Umowy o pracę';
INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (NEXT VALUE FOR g_tree2, '3', 'Urlopy');
INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA)
    SELECT NEXT VALUE FOR g_kompo, TR_ID, 'Druki ds. kadrowych', KAT, 'dane/Druki ds. kadrowych/Urlopy/Wniosek o urlop wypoczynkowy.txt', 'Wniosek o urlop wypoczynkowy'
    FROM tree2 WHERE ID = '3' AND KAT = 'Urlopy';
INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (NEXT VALUE FOR g_tree2, '3', 'Oświadczenia');
INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA)
    SELECT NEXT VALUE FOR g_kompo, TR_ID, 'Druki ds. kadrowych', KAT, 'dane/Druki ds. kadrowych/Oświadczenia/Oświadczenie o niekaralności.pdf', 'Oświadczenie o niekaralności'
    FROM tree2 WHERE ID = '3' AND KAT = 'Oświadczenia';

-- Druki ds. podatkowych (4)
INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (NEXT VALUE FOR g_tree2, '4', 'VAT');
INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA)
    SELECT NEXT VALUE FOR g_kompo, TR_ID, 'Druki ds. podatkowych', KAT, 'dane/Druki ds. podatkowych/VAT/Zestawienie faktur VAT.csv', 'Zestawienie faktur VAT'
    FROM tree2 WHERE ID = '4' AND KAT = 'VAT';
INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (NEXT VALUE FOR g_tree2, '4', 'ZUS');
INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA)
    SELECT NEXT VALUE FOR g_kompo, TR_ID, 'Druki ds. podatkowych', KAT, 'dane/Druki ds. podatkowych/ZUS/Zgłoszenie do ubezpieczeń ZUS ZUA - objaśnienia.odt', 'Zgłoszenie do ubezpieczeń ZUS ZUA - objaśnienia'
    FROM tree2 WHERE ID = '4' AND KAT = 'ZUS';

-- Druki ds. umów (7)
INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (NEXT VALUE FOR g_tree2, '7', 'Umowy cywilnoprawne');
INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA)
    SELECT NEXT VALUE FOR g_kompo, TR_ID, 'Druki ds. umów', KAT, 'dane/Druki ds. umów/Umowy cywilnoprawne/Umowa zlecenie.txt', 'Umowa zlecenie'
    FROM tree2 WHERE ID = '7' AND KAT = 'Umowy cywilnoprawne';
INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA)
    SELECT NEXT VALUE FOR g_kompo, TR_ID, 'Druki ds. umów', KAT, 'dane/Druki ds. umów/Umowy cywilnoprawne/Umowa o dzieło.txt', 'Umowa o dzieło'
    FROM tree2 WHERE ID = '7' AND KAT = 'Umowy cywilnoprawne';
INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (NEXT VALUE FOR g_tree2, '7', 'Umowy najmu');
INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA)
    SELECT NEXT VALUE FOR g_kompo, TR_ID, 'Druki ds. umów', KAT, 'dane/Druki ds. umów/Umowy najmu/umowa.v2.txt', 'umowa.v2'
    FROM tree2 WHERE ID = '7' AND KAT = 'Umowy najmu';
INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA)
    SELECT NEXT VALUE FOR g_kompo, TR_ID, 'Druki ds. umów', KAT, 'dane/Druki ds. umów/Umowy najmu/Wypowiedzenie umowy najmu lokalu.doc', 'Wypowiedzenie umowy najmu lokalu'
    FROM tree2 WHERE ID = '7' AND KAT = 'Umowy najmu';

-- Wskaźniki i stawki (16)
INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (NEXT VALUE FOR g_tree2, '16', 'Płace');
INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA)
    SELECT NEXT VALUE FOR g_kompo, TR_ID, 'Wskaźniki i stawki', KAT, 'dane/Wskaźniki i stawki/Płace/Minimalne wynagrodzenie.csv', 'Minimalne wynagrodzenie'
    FROM tree2 WHERE ID = '16' AND KAT = 'Płace';
INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA)
    SELECT NEXT VALUE FOR g_kompo, TR_ID, 'Wskaźniki i stawki', KAT, 'dane/Wskaźniki i stawki/Płace/Stawki diet krajowych.html', 'Stawki diet krajowych'
    FROM tree2 WHERE ID = '16' AND KAT = 'Płace';

INSERT INTO mydocs (MD_ID, MD_NAME, MD_PATH) VALUES (NEXT VALUE FOR g_mydocs, 'Notatka ze spotkania', '@APP_DIR@dane/Moje dokumenty/Notatka ze spotkania.txt');
INSERT INTO mydocs (MD_ID, MD_NAME, MD_PATH) VALUES (NEXT VALUE FOR g_mydocs, 'Cennik usług', '@APP_DIR@dane/Moje dokumenty/Cennik usług.csv');
INSERT INTO mydocs (MD_ID, MD_NAME, MD_PATH) VALUES (NEXT VALUE FOR g_mydocs, 'Lista telefonów', '@APP_DIR@dane/Moje dokumenty/Lista telefonów.html');

COMMIT;
