-- Demo register: contractors, employees with latenesses, sick leaves and vacations,
-- personnel files with employment history and children, and attached documents.
-- @APP_DIR@ is the demo installation's folder; the attached files lie below its dane/.

INSERT INTO klienci (NAZWA, ULICA, KOD, MIEJSCOWOSC, NIP, REGON, BANK, NRRACH, TEL1, TEL2, FAX, STRONA, EMAIL)
VALUES ('Łódzkie Zakłady Mięsne Sp. z o.o.', 'ul. Piotrkowska 120', '90-006', 'Łódź', '725-000-11-22', '470000111',
        'Bank Pekao S.A.', '12 1240 0000 0000 0000 0000 0001', '42 630 11 22', NULL, '42 630 11 23',
        'www.lzm.example.pl', 'biuro@lzm.example.pl');
INSERT INTO klienci (NAZWA, ULICA, KOD, MIEJSCOWOSC, NIP, REGON, BANK, NRRACH, TEL1, TEL2, FAX, STRONA, EMAIL)
VALUES ('Lubelska Hurtownia Papieru', 'ul. Zamojska 8', '20-102', 'Lublin', '946-000-33-44', '430000222',
        'PKO BP', '34 1020 0000 0000 0000 0000 0002', '81 532 44 55', '601 200 300', NULL,
        'www.papier-lublin.example.pl', 'zamowienia@papier-lublin.example.pl');
INSERT INTO klienci (NAZWA, ULICA, KOD, MIEJSCOWOSC, NIP, REGON, BANK, NRRACH, TEL1, TEL2, FAX, STRONA, EMAIL)
VALUES ('Zabrzańskie Biuro Rachunkowe „Bilans”', 'ul. Wolności 300', '41-800', 'Zabrze', '648-000-55-66', '270000333',
        'ING Bank Śląski', '56 1050 0000 0000 0000 0000 0003', '32 271 66 77', NULL, NULL,
        NULL, 'bilans@example.pl');
INSERT INTO klienci (NAZWA, ULICA, KOD, MIEJSCOWOSC, NIP, REGON, BANK, NRRACH, TEL1, TEL2, FAX, STRONA, EMAIL)
VALUES ('Apteka Pod Orłem', 'Rynek Główny 13', '31-042', 'Kraków', '676-000-77-88', '350000444',
        NULL, NULL, '12 422 88 99', NULL, NULL, NULL, 'apteka.orzel@example.pl');
INSERT INTO klienci (NAZWA, ULICA, KOD, MIEJSCOWOSC, NIP, REGON, BANK, NRRACH, TEL1, TEL2, FAX, STRONA, EMAIL)
VALUES ('Ślusarstwo Kowalczyk', 'ul. Długa 5', '80-831', 'Gdańsk', '583-000-99-00', '190000555',
        'Santander Bank Polska', '78 1090 0000 0000 0000 0000 0004', '58 301 00 11', NULL, NULL,
        NULL, 'slusarz.kowalczyk@example.pl');

INSERT INTO pracownicy (ID, NAZWISKOIMIE, DATAZAT, DATAKONCAUMOWY, URLOP, URLOPUZAOST, STANOWISKO, NOTATKI)
VALUES (NEXT VALUE FOR GEN_PRACOWNICY_ID, 'Nowak Anna', '2018-03-01', NULL, 26, 20, 'Główna księgowa',
        'Badania okresowe ważne do końca roku.');
INSERT INTO pracownicy (ID, NAZWISKOIMIE, DATAZAT, DATAKONCAUMOWY, URLOP, URLOPUZAOST, STANOWISKO, NOTATKI)
VALUES (NEXT VALUE FOR GEN_PRACOWNICY_ID, 'Żak Piotr', '2022-09-15', '2025-09-14', 20, 14, 'Magazynier', NULL);
INSERT INTO pracownicy (ID, NAZWISKOIMIE, DATAZAT, DATAKONCAUMOWY, URLOP, URLOPUZAOST, STANOWISKO, NOTATKI)
VALUES (NEXT VALUE FOR GEN_PRACOWNICY_ID, 'Łukasik Ewa', '2020-01-02', NULL, 26, 26, 'Sekretarka',
        'Zna język niemiecki.');

INSERT INTO spoznienia (IDPRAC, DATA, OPIS)
    SELECT ID, '2024-02-12', 'Korek na obwodnicy (20 minut)' FROM pracownicy WHERE NAZWISKOIMIE = 'Żak Piotr';
INSERT INTO spoznienia (IDPRAC, DATA, OPIS)
    SELECT ID, '2024-03-04', 'Awaria samochodu (1 godzina)' FROM pracownicy WHERE NAZWISKOIMIE = 'Żak Piotr';
INSERT INTO spoznienia (IDPRAC, DATA, OPIS)
    SELECT ID, '2024-01-22', 'Wizyta u lekarza, uprzedziła' FROM pracownicy WHERE NAZWISKOIMIE = 'Nowak Anna';

INSERT INTO l4 (ID, DATAROZ, DATAZAK, ILEDNI)
    SELECT ID, '2024-02-05', '2024-02-09', 5 FROM pracownicy WHERE NAZWISKOIMIE = 'Nowak Anna';
INSERT INTO l4 (ID, DATAROZ, DATAZAK, ILEDNI)
    SELECT ID, '2023-11-13', '2023-11-24', 12 FROM pracownicy WHERE NAZWISKOIMIE = 'Żak Piotr';

INSERT INTO urlopy (ID, OD, DOK)
    SELECT ID, '2024-07-01', '2024-07-05' FROM pracownicy WHERE NAZWISKOIMIE = 'Nowak Anna';
INSERT INTO urlopy (ID, OD, DOK)
    SELECT ID, '2024-05-02', '2024-05-02' FROM pracownicy WHERE NAZWISKOIMIE = 'Nowak Anna';
INSERT INTO urlopy (ID, OD, DOK)
    SELECT ID, '2024-08-12', '2024-08-23' FROM pracownicy WHERE NAZWISKOIMIE = 'Żak Piotr';

INSERT INTO akta (ID, NAZWISKOIMIE, NAZWISKOROD, IMIONARODZ, NAZWISKORODMATKI, DATAURODZ, MIEJSCEURODZ,
                  OBYWATELSTWO, NIP, PESEL, TELEFON, EMAIL, SERIADOW, NRDOW, DOWWYDPRZEZ, DOWWYDW, WYKSZTAUCENIE,
                  NAZWASZKOLY, ZAWOD, SPECJALNOSC, TYTUL, KURSY, STOSUNEKDOWOJSKA, OSOBADOWYP)
VALUES (NEXT VALUE FOR GEN_AKTA_ID, 'Wiśniewska Małgorzata Zofia', 'Kamińska', 'Jan, Krystyna', 'Lewandowska',
        '1985-06-14', 'Poznań', 'polskie', '777-000-12-34', '85061412345', '601 111 222', 'm.wisniewska@example.pl',
        'ABC', '123456', 'Prezydent Miasta Poznania', 'Poznań', 'wyższe', 'Uniwersytet Ekonomiczny w Poznaniu, 2009',
        'ekonomista', 'rachunkowość', 'magister', 'Kurs kadrowo-płacowy (2015)', 'nie podlega',
        'Tomasz Wiśniewski, tel. 601 111 333');
INSERT INTO akta (ID, NAZWISKOIMIE, NAZWISKOROD, IMIONARODZ, NAZWISKORODMATKI, DATAURODZ, MIEJSCEURODZ,
                  OBYWATELSTWO, PESEL, TELEFON, WYKSZTAUCENIE, NAZWASZKOLY, ZAWOD, STOSUNEKDOWOJSKA,
                  STOPIENWOJ, NRSPECWOJ, NRKSWOJ, WKU, OSOBADOWYP)
VALUES (NEXT VALUE FOR GEN_AKTA_ID, 'Dąbrowski Łukasz', 'Dąbrowski', 'Marek, Halina', 'Zielińska',
        '1990-11-02', 'Gdańsk', 'polskie', '90110254321', '502 333 444', 'średnie techniczne',
        'Technikum Mechaniczne w Gdańsku, 2010', 'technik mechanik', 'przeniesiony do rezerwy',
        'szeregowy', '0000100', 'WKU-123456', 'WKU Gdańsk', 'Halina Dąbrowska, tel. 58 300 20 10');

INSERT INTO zatrudnienie (ID, PRACODAWCA, STANOWISKO, OD, DOZAT)
    SELECT ID, 'Biuro Rachunkowe „Saldo”', 'Księgowa', '2009-09-01', '2017-12-31'
    FROM akta WHERE NAZWISKOIMIE = 'Wiśniewska Małgorzata Zofia';
INSERT INTO zatrudnienie (ID, PRACODAWCA, STANOWISKO, OD, DOZAT)
    SELECT ID, 'Łódzkie Zakłady Mięsne Sp. z o.o.', 'Starsza księgowa', '2018-01-02', NULL
    FROM akta WHERE NAZWISKOIMIE = 'Wiśniewska Małgorzata Zofia';
INSERT INTO zatrudnienie (ID, PRACODAWCA, STANOWISKO, OD, DOZAT)
    SELECT ID, 'Stocznia Gdańska', 'Ślusarz', '2010-07-01', '2019-06-30'
    FROM akta WHERE NAZWISKOIMIE = 'Dąbrowski Łukasz';

INSERT INTO dzieci (ID, IMIE, DATAURODZ)
    SELECT ID, 'Zuzanna', '2012-04-20' FROM akta WHERE NAZWISKOIMIE = 'Wiśniewska Małgorzata Zofia';
INSERT INTO dzieci (ID, IMIE, DATAURODZ)
    SELECT ID, 'Łucja', '2015-09-03' FROM akta WHERE NAZWISKOIMIE = 'Wiśniewska Małgorzata Zofia';
INSERT INTO dzieci (ID, IMIE, DATAURODZ)
    SELECT ID, 'Antoni', '2019-01-11' FROM akta WHERE NAZWISKOIMIE = 'Dąbrowski Łukasz';

INSERT INTO mydoc (ID, NAZWA, TYP)
    SELECT ID, '@APP_DIR@dane/Moje dokumenty/Regulamin pracy.txt', 'szef' FROM pracownicy WHERE NAZWISKOIMIE = 'Nowak Anna';
INSERT INTO mydoc (ID, NAZWA, TYP)
    VALUES (NULL, '@APP_DIR@dane/Moje dokumenty/Lista telefonów.html', 'sek');
INSERT INTO mydoc (ID, NAZWA, TYP)
    SELECT ID, '@APP_DIR@dane/Moje dokumenty/Zaświadczenie o zarobkach.txt', 'ks'
    FROM akta WHERE NAZWISKOIMIE = 'Wiśniewska Małgorzata Zofia';

COMMIT;
