-- Demo planner: a busy current week and a few undated tasks.
-- @D1@ ... @D7@ are this week's Monday ... Sunday (YYYY-MM-DD), filled in when the
-- databases are created, so the demo week is always the week of the installation.
-- Lead times are times of day on the zero date 1899-12-30.

INSERT INTO "PLAN" (KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, ALARM_MESSAGE, ALARM_TIME_BEFORE)
VALUES ('{' || UUID_TO_CHAR(GEN_UUID()) || '}', '@D1@ 09:00', '@D1@ 10:00', 'Spotkanie zespołu',
        'Omówienie planu tygodnia' || ASCII_CHAR(13) || 'Zebrać wnioski urlopowe', 1,
        'Za kwadrans spotkanie zespołu', '1899-12-30 00:15');
INSERT INTO "PLAN" (KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, ALARM_MESSAGE, ALARM_TIME_BEFORE)
VALUES ('{' || UUID_TO_CHAR(GEN_UUID()) || '}', '@D1@ 13:00', '@D1@ 14:30', 'Przegląd umów zleceń',
        NULL, 0, 'Przegląd umów zleceń', '1899-12-30 00:30');
INSERT INTO "PLAN" (KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, ALARM_MESSAGE, ALARM_TIME_BEFORE)
VALUES ('{' || UUID_TO_CHAR(GEN_UUID()) || '}', '@D2@ 10:00', '@D2@ 11:30', 'Wizyta w Łódzkich Zakładach Mięsnych',
        'ul. Piotrkowska 120, Łódź' || ASCII_CHAR(13) || 'Zabrać ofertę i cennik', 1,
        'Wyjazd do Łodzi', '1899-12-30 01:00');
INSERT INTO "PLAN" (KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, ALARM_MESSAGE, ALARM_TIME_BEFORE)
VALUES ('{' || UUID_TO_CHAR(GEN_UUID()) || '}', '@D3@ 08:00', '@D3@ 12:00', 'Szkolenie BHP dla nowych pracowników',
        'Sala konferencyjna, karta szkolenia wstępnego', 0, 'Szkolenie BHP', '1899-12-30 00:30');
INSERT INTO "PLAN" (KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, ALARM_MESSAGE, ALARM_TIME_BEFORE)
VALUES ('{' || UUID_TO_CHAR(GEN_UUID()) || '}', '@D3@ 15:00', '@D3@ 15:30', 'Telefon do księgowej',
        NULL, 1, 'Zadzwonić w sprawie deklaracji VAT', '1899-12-30 00:10');
INSERT INTO "PLAN" (KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, ALARM_MESSAGE, ALARM_TIME_BEFORE)
VALUES ('{' || UUID_TO_CHAR(GEN_UUID()) || '}', '@D4@ 11:00', '@D4@ 12:00', 'Rozmowa kwalifikacyjna – specjalista ds. kadr',
        'Kandydatka: Żaneta Wróblewska', 0, 'Rozmowa kwalifikacyjna', '1899-12-30 00:30');
INSERT INTO "PLAN" (KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, ALARM_MESSAGE, ALARM_TIME_BEFORE)
VALUES ('{' || UUID_TO_CHAR(GEN_UUID()) || '}', '@D5@ 09:30', '@D5@ 10:30', 'Rozliczenie delegacji',
        NULL, 0, 'Rozliczenie delegacji', '1899-12-30 00:30');
INSERT INTO "PLAN" (KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, ALARM_MESSAGE, ALARM_TIME_BEFORE)
VALUES ('{' || UUID_TO_CHAR(GEN_UUID()) || '}', '@D5@ 14:00', '@D5@ 16:00', 'Inwentaryzacja magazynu',
        'Magazyn nr 2' || ASCII_CHAR(13) || 'Arkusze spisowe u kierownika', 1,
        'Inwentaryzacja za godzinę', '1899-12-30 01:00');
INSERT INTO "PLAN" (KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, ALARM_MESSAGE, ALARM_TIME_BEFORE)
VALUES ('{' || UUID_TO_CHAR(GEN_UUID()) || '}', '@D6@ 10:00', '@D6@ 11:00', 'Dzień otwarty firmy',
        NULL, 0, 'Dzień otwarty firmy', '1899-12-30 00:30');

INSERT INTO list (OPIS) VALUES ('Zamówić tonery do drukarek');
INSERT INTO list (OPIS) VALUES ('Przygotować ofertę dla Apteki Pod Orłem');
INSERT INTO list (OPIS) VALUES ('Sprawdzić ważność badań okresowych');

COMMIT;
