/*
 * Checks the search of document names in the catalogue table kompo. The data module TdmfZnajdzDok
 * fills qrySzuk from RunSearch(phrase, inside, limit), and the window TZnajdzDokument drives it
 * through its phrase combo, limit field, grid, status label and open button. Results are compared
 * with the SQL statement the database would run, and with the in-memory matching done by
 * CatalogueNames and MatchesLikePattern. Later tests cover the names held in memory: how they go
 * stale (MarkCatalogueNamesStale, clearing, the generator), the read a window starts when shown,
 * and closing during that read. The rest cover the history and settings one window leaves to the
 * next, and opening found files.
 */
#include "CatalogueFixture.h"
#include "Controls.h"
#include "Recorders.h"
#include "TestMain.h"
#include "catalogue/BackgroundNamesRead.h"
#include "catalogue/CatalogueModule.h"
#include "catalogue/CatalogueNames.h"
#include "catalogue/SearchModule.h"
#include "catalogue/SearchSettings.h"
#include "catalogue/SearchWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

// A new fixture per test. init also resets the remembered search settings.
class TestSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<CatalogueFixture> fx;

    // Shared by the rows with a negative limit, a non-number limit and a fractional limit.
    const QString errorLimit
        = QStringLiteral("Pole \"Maksymalna liczba pozycji\" musi zawierać liczbę całkowitą, zero lub większą.");

    static QStringList names(const TZnajdzDokument &window) { return names(*window.dataModule()); }
    // The NAZWA column of qrySzuk, in the dataset's order.
    static QStringList names(const TdmfZnajdzDok &dm) { return columnValues(dm.qrySzuk, QStringLiteral("NAZWA")); }

    // Types the phrase into the combo's edit text and replaces the limit before clicking Search.
    // The limit is passed as text so that invalid values can be tried.
    static void search(TZnajdzDokument &window, const QString &phrase, const QString &limit = QStringLiteral("25"))
    {
        Control<QComboBox>(&window, "cbSzukanaFraza")->setCurrentText(phrase);
        Control<QLineEdit>(&window, "edtMaksLiczPoz")->setText(limit);
        QTest::mouseClick(Control<QPushButton>(&window, "btnSzukaj"), Qt::LeftButton);
    }

    // Names, then "name|path" rows, of the statement the search stands for.
    QList<QStringList> statementRows(const QString &phrase, bool inside, int limit) const
    {
        QSqlQuery query(fx->db);
        query.prepare(QStringLiteral("SELECT FIRST %1 SKIP 0 DISTINCT nazwa, sciezka FROM kompo "
                                     "WHERE upper(nazwa) LIKE upper(?) ORDER BY 1")
                          .arg(limit));
        query.addBindValue(inside ? QStringLiteral("%") + phrase + QStringLiteral("%") : phrase + QStringLiteral("%"));
        ExecOrThrow(query);
        // Both lists exist from the start, so rows[0] and rows[1] can be read even when nothing
        // matches.
        QList<QStringList> rows{{}, {}};
        while (query.next()) {
            rows[0].append(query.value(0).toString());
            rows[1].append(query.value(0).toString() + QLatin1Char('|') + query.value(1).toString());
        }
        return rows;
    }

    // One "name|path" string per record of the dataset, in its order.
    static QStringList rowPairs(const TDataSet *rows)
    {
        QStringList pairs;
        for (int row = 0; row < rows->recordCount(); ++row)
            pairs.append(rows->valueAt(row, QStringLiteral("NAZWA")).toString() + QLatin1Char('|')
                         + rows->valueAt(row, QStringLiteral("SCIEZKA")).toString());
        return pairs;
    }

private slots:
    void init()
    {
        // Called before the fixture, so every test starts from the same remembered search
        // settings; the history starts empty, as the message tests expect.
        InitSearchSettings();
        fx = std::make_unique<CatalogueFixture>();
        // Nine documents here plus three below make twelve, the 12 in the 5012 counted later.
        const QStringList names = {"Umowa najmu",         "umowa zlecenia",   "Aneks do UMOWY",
                                   "Wypowiedzenie umowy", "ŁÓDŹ - delegacja", "Wniosek 100%",
                                   "Wniosek 1000",        "O'Brien",          "Faktura"};
        int id = 1;
        for (const QString &name : names)
            fx->addDocument(id++, QStringLiteral("Kat"), QStringLiteral("Pod"), name);
        // The same name and path twice is listed once; another path is another row.
        fx->addDocument(id++, QStringLiteral("Kat2"), QStringLiteral("Pod"), QStringLiteral("Umowa najmu"));
        // Another path for the same name, so "faktura" lists "Faktura" twice.
        fx->addDocument(id++, QStringLiteral("Kat"), QStringLiteral("Pod"), QStringLiteral("Faktura"),
                        QStringLiteral("dane/inna/Faktura.doc"));
        // A path made only of blanks. Opening it gives the empty-path message in the opening test.
        fx->addDocument(id++, QStringLiteral("Kat"), QStringLiteral("Pod"), QStringLiteral("Bez pliku"),
                        QStringLiteral("   "));
    }
    void cleanup() { fx.reset(); }

    void runSearch_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("expected");
        // '%' around the phrase finds "umow" anywhere in a name, in any case.
        QTest::newRow("inside, any case, sorted")
            << "umow" << true << 25
            << QStringList{"Aneks do UMOWY", "Umowa najmu", "umowa zlecenia", "Wypowiedzenie umowy"};
        QTest::newRow("at start") << "UMOW" << false << 25 << QStringList{"Umowa najmu", "umowa zlecenia"};
        // The limit keeps the first two of the sorted matches.
        QTest::newRow("limit") << "umow" << true << 2 << QStringList{"Aneks do UMOWY", "Umowa najmu"};
        QTest::newRow("limit 0") << "umowa" << true << 0 << QStringList{};
        QTest::newRow("Polish letters in any case") << "łódź" << false << 25 << QStringList{"ŁÓDŹ - delegacja"};
        // '%' in the phrase is a wildcard: "1%0" matches both "100%" and "1000".
        QTest::newRow("percent keeps its meaning")
            << "1%0" << true << 25 << QStringList{"Wniosek 100%", "Wniosek 1000"};
        QTest::newRow("quote is data") << "o'b" << false << 25 << QStringList{"O'Brien"};
        // Same name, two paths, so two rows.
        QTest::newRow("distinct name and path") << "faktura" << false << 25 << QStringList{"Faktura", "Faktura"};
    }
    void runSearch()
    {
        QFETCH(QString, phrase);
        QFETCH(bool, inside);
        QFETCH(int, limit);
        QFETCH(QStringList, expected);
        TdmfZnajdzDok dm;
        dm.RunSearch(phrase, inside, limit);
        QStringList found = columnValues(dm.qrySzuk, QStringLiteral("NAZWA"));
        QCOMPARE(found, expected);
    }

    // The names searched in memory against the statement the database would run for the search,
    // on a catalogue of generated names with Polish letters, '%' and '_' in names and phrases.
    void sameAsTheStatementOnAGeneratedCatalogue()
    {
        const QStringList words
            = {"Umowa",  "umowa",  "ŁÓDŹ",  "łódź", "Żółw",    "źródło",  "Ćma",  "ćwiczenie", "Ślad",
               "śnieg",  "Ąkwa",   "ęga",   "Ńa",   "100%",    "10_0",    "a_b",  "A%B",       "zażółć",
               "Zażółć", "ZAŻÓŁĆ", "gęślą", "jaźń", "Ostatni", "o'Brien", "𝄞nuta"};
        // Each generated name is words[i % 25] + words[(i / 7) % 25] + (i % 97). Example: i = 15
        // gives "a_b ŁÓDŹ 15" with path "dane/0/a_b ŁÓDŹ 15.doc". Since 15 % 3 == 0, that document
        // is added twice. The rows are committed before any read.
        QSqlDatabase db = fx->db;
        db.transaction();
        int id = 1000;
        for (int i = 0; i < 1500; ++i) {
            const QString name = words.at(i % words.size()) + QLatin1Char(' ') + words.at((i / 7) % words.size())
                + QLatin1Char(' ') + QString::number(i % 97);
            // Every third name comes twice with the same path, every fifth with another path too.
            const QString path = QStringLiteral("dane/%1/%2.doc").arg(i % 5 == 0 ? i % 3 : 0).arg(name);
            fx->addDocument(id++, QStringLiteral("Kat"), QStringLiteral("Pod"), name, path);
            if (i % 3 == 0)
                fx->addDocument(id++, QStringLiteral("Kat"), QStringLiteral("Pod"), name, path);
        }
        db.commit();

        const QStringList phrases = {"umowa",
                                     "UMOWA",
                                     "łódź",
                                     "ŁóDź",
                                     "ż",
                                     "Ż",
                                     "ó",
                                     "ćw",
                                     "ś",
                                     "ą",
                                     "ń",
                                     "0%",
                                     "100%",
                                     "1%0",
                                     "_",
                                     "%",
                                     "a_b",
                                     "a%b",
                                     "_b",
                                     "10_",
                                     "%ł%ć",
                                     "z_ż",
                                     "𝄞",
                                     "_nuta",
                                     "o'b",
                                     "9 ",
                                     " 9",
                                     "nic takiego",
                                     "zażółć gęślą",
                                     "Ostatni ostatni 9"};
        // Searched before the names are sorted (each search sorts its matches) and after.
        CatalogueNames unsorted = CatalogueNames::read(fx->db);
        // A one-row search whose result is discarded. waitUntilSorted then blocks until the
        // searchable names are sorted, so the loop searches sorted names.
        TdmfZnajdzDok{}.RunSearch(QStringLiteral("x"), true, 1);
        SearchableNames().waitUntilSorted();
        QVERIFY(SearchableNames().isSorted());
        int compared = 0;
        for (const QString &phrase : phrases) {
            for (const bool inside : {true, false}) {
                // 5000 is more than the roughly 2000 generated rows, so that limit never cuts a
                // result, while 0 and 1 test the edges.
                for (const int limit : {0, 1, 25, 5000}) {
                    TdmfZnajdzDok dm;
                    dm.RunSearch(phrase, inside, limit);
                    const QList<QStringList> expected = statementRows(phrase, inside, limit);
                    const QString label
                        = QStringLiteral("\"%1\" inside=%2 limit=%3").arg(phrase).arg(inside).arg(limit);
                    // The statement sorts by name only: the order of one name's paths is its own.
                    QCOMPARE(columnValues(dm.qrySzuk, QStringLiteral("NAZWA")), expected.at(0));
                    QStringList unsortedNames;
                    // Built the same way as statementRows builds its bound pattern.
                    const QString pattern = (inside ? QStringLiteral("%") : QString()) + phrase + QStringLiteral("%");
                    for (const CatalogueNames::Document &document : unsorted.find(fx->db, pattern, limit))
                        unsortedNames.append(document.name);
                    QCOMPARE(unsortedNames, expected.at(0));
                    // Pairs are compared only when the limit did not cut the result. A cut could
                    // keep different paths of the last name, because the statement orders by name
                    // only. Both lists are sorted because the order of one name's paths is free.
                    if (expected.at(0).size() < limit) {
                        QStringList pairs = rowPairs(dm.qrySzuk);
                        QStringList expectedPairs = expected.at(1);
                        pairs.sort();
                        expectedPairs.sort();
                        QVERIFY2(pairs == expectedPairs, qPrintable(label));
                    }
                    compared += int(expected.at(0).size());
                }
            }
        }
        // A lower bound that keeps the comparison from passing on mostly empty results.
        QVERIFY(compared > 10000);
    }

    void likePatterns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        // The pattern must cover the whole text: "ABC" does not match "ABCD".
        QTest::newRow("exact") << "ABC"
                               << "ABC" << true;
        QTest::newRow("longer text") << "ABCD"
                                     << "ABC" << false;
        QTest::newRow("any run, empty included") << "ABC"
                                                 << "A%%B%C%" << true;
        QTest::newRow("one character") << "ABC"
                                       << "A_C" << true;
        QTest::newRow("one, not none") << "AC"
                                       << "A_C" << false;
        QTest::newRow("one, not two") << "ABBC"
                                      << "A_C" << false;
        // "%XB_" on "AXBXBC": '%' first takes "A", then XB sits at 1-2 and '_' takes the X,
        // leaving "BC" unmatched. The matcher retries with '%' as "AXB": XB sits at 3-4, '_' takes
        // C, and it matches.
        QTest::newRow("backtracking") << "AXBXBC"
                                      << "%XB_" << true;
        QTest::newRow("backtracking fails") << "AXBXBC"
                                            << "%XB_D" << false;
        // A surrogate pair counts as one character for '_'.
        QTest::newRow("a character outside the basic plane is one") << "A𝄞C"
                                                                    << "A_C" << true;
        QTest::newRow("empty text, any run") << ""
                                             << "%" << true;
        QTest::newRow("empty text, one character") << ""
                                                   << "_" << false;
    }
    void likePatterns()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(MatchesLikePattern(text, pattern), matches);
    }

    void changesOfTheCatalogueReachTheSearch()
    {
        TdmfZnajdzDok dm;
        dm.RunSearch(QStringLiteral("faktura"), false, 25);
        // "Faktura" with two paths gives two rows.
        QCOMPARE(dm.qrySzuk->recordCount(), 2);

        fx->addDocument(50, QStringLiteral("Kat"), QStringLiteral("Pod"), QStringLiteral("Faktura nowa"));
        // Once marked stale, the next search reads the names again and finds the new row.
        MarkCatalogueNamesStale();
        dm.RunSearch(QStringLiteral("faktura"), false, 25);
        QCOMPARE(dm.qrySzuk->recordCount(), 3);

        TdmfKatDok catalogue;
        // Clearing the catalogue reaches the search with no explicit mark.
        catalogue.ClearCatalogue();
        dm.RunSearch(QStringLiteral("faktura"), false, 25);
        QCOMPARE(dm.qrySzuk->recordCount(), 0);
    }

    void searchFillsGridAndHistory()
    {
        RecordingPresenter presenter;
        TZnajdzDokument window;
        QVERIFY(!Control<QPushButton>(&window, "btnOtworzDok")->isEnabled());
        QString statusDuringSearch;
        // The status text is captured when qrySzuk opens, during the search, because it is cleared
        // once the search ends.
        connect(window.dataModule()->qrySzuk, &TDataSet::afterOpen, this,
                [&] { statusDuringSearch = Control<QLabel>(&window, "lblKomunikat")->text(); });

        // The phrase is trimmed before searching and storing, and a blank limit is replaced by 25.
        search(window, QStringLiteral("  umow  "), QStringLiteral(" "));
        QCOMPARE(statusDuringSearch, QStringLiteral("Trwa wyszukiwanie ..."));
        QCOMPARE(Control<QLabel>(&window, "lblKomunikat")->text(), QString());
        QCOMPARE(Control<QLineEdit>(&window, "edtMaksLiczPoz")->text(), QStringLiteral("25"));
        QCOMPARE(Control<QTableView>(&window, "grdMain")->model()->rowCount(), 4);
        QCOMPARE(Control<QTableView>(&window, "grdMain")->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Nazwa dokumentu"));
        QVERIFY(Control<QPushButton>(&window, "btnOtworzDok")->isEnabled());

        search(window, QStringLiteral("UMOW"));
        search(window, QStringLiteral("faktura"));
        // "UMOW" added no entry next to "umow", so the history treats phrases that differ only in
        // case as one.
        QCOMPARE(RememberedSearch().SearchHistory, (QStringList{"umow", "faktura"}));
        QCOMPARE(Control<QComboBox>(&window, "cbSzukanaFraza")->count(), 2);
        QCOMPARE(Control<QComboBox>(&window, "cbSzukanaFraza")->itemText(0), QStringLiteral("umow"));
        QVERIFY(presenter.messages.isEmpty());
    }

    void messagesOfTheSearch_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("history");
        // Only the blank phrase is kept out of the history. Every other row stores its phrase,
        // even when the limit is refused or nothing is found.
        QTest::newRow("empty phrase") << "   "
                                      << "25"
                                      << "Pole \"Szukana fraza\" nie może być puste." << QStringList{};
        QTest::newRow("nothing found") << "zzz"
                                       << "25"
                                       << "Nie znaleziono danych ..." << QStringList{"zzz"};
        QTest::newRow("limit 0") << "umowa"
                                 << "0"
                                 << "Nie znaleziono danych ..." << QStringList{"umowa"};
        QTest::newRow("negative limit") << "umowa"
                                        << "-1" << errorLimit << QStringList{"umowa"};
        QTest::newRow("limit not a number") << "umowa"
                                            << "dużo" << errorLimit << QStringList{"umowa"};
        QTest::newRow("limit with a fraction") << "umowa"
                                               << "2.5" << errorLimit << QStringList{"umowa"};
    }
    // Every case ends with an empty grid, a disabled open button and a cleared status.
    void messagesOfTheSearch()
    {
        QFETCH(QString, phrase);
        QFETCH(QString, limit);
        QFETCH(QString, message);
        QFETCH(QStringList, history);
        RecordingPresenter presenter;
        TZnajdzDokument window;
        search(window, phrase, limit);
        QCOMPARE(presenter.texts(), QStringList{message});
        QCOMPARE(RememberedSearch().SearchHistory, history);
        QCOMPARE(Control<QTableView>(&window, "grdMain")->model()->rowCount(), 0);
        QVERIFY(!Control<QPushButton>(&window, "btnOtworzDok")->isEnabled());
        QCOMPARE(Control<QLabel>(&window, "lblKomunikat")->text(), QString());
    }

    void phraseLongerThanAnyNameFindsNothing()
    {
        RecordingPresenter presenter;
        TZnajdzDokument window;
        // 400 characters, longer than any stored name.
        search(window, QString(400, QLatin1Char('x')));
        QCOMPARE(presenter.texts(), QStringList{QStringLiteral("Nie znaleziono danych ...")});
    }

    void databaseErrorIsShownAndClearsTheStatus()
    {
        RecordingPresenter presenter;
        TZnajdzDokument window;
        // Dropped before the window shows: the read it starts fails, and so does the search's own.
        fx->exec(QStringLiteral("DROP TABLE kompo"));
        window.show();
        search(window, QStringLiteral("umowa"));
        // Both the window's read and the search fail, yet only one message is shown. Its text
        // names the table in upper case.
        QCOMPARE(presenter.messages.size(), 1);
        QCOMPARE(presenter.messages.first().title, QStringLiteral("Błąd"));
        QVERIFY2(presenter.messages.first().text.contains(QStringLiteral("KOMPO")),
                 qPrintable(presenter.messages.first().text));
        QCOMPARE(Control<QLabel>(&window, "lblKomunikat")->text(), QString());
        QVERIFY(!Control<QPushButton>(&window, "btnOtworzDok")->isEnabled());
    }

    void firstSearchTakesTheNamesReadWhileTheWindowOpened()
    {
        RecordingPresenter presenter;
        TdmfZnajdzDok synchronous;
        // The baseline: four name and path pairs for "umow".
        synchronous.RunSearch(QStringLiteral("umow"), true, 25);
        const QStringList expected = rowPairs(synchronous.qrySzuk);
        QCOMPARE(expected.size(), 4);

        // Searched at once: the search waits for the read the window started.
        MarkCatalogueNamesStale();
        {
            TZnajdzDokument window;
            // No read exists before the window is shown; show starts one.
            QVERIFY(!window.dataModule()->namesRead());
            window.show();
            QVERIFY(window.dataModule()->namesRead());
            search(window, QStringLiteral("umow"));
            QCOMPARE(rowPairs(window.dataModule()->qrySzuk), expected);
            // The search took over the finished read, so none is held any more.
            QVERIFY(!window.dataModule()->namesRead());
        }

        // Searched after the read ended: its names are taken, the database is not asked again.
        MarkCatalogueNamesStale();
        TZnajdzDokument window;
        window.show();
        window.dataModule()->namesRead()->wait();
        // The read finished before the table was dropped. A search that still succeeds shows it
        // used the names already read and did not query the database.
        fx->exec(QStringLiteral("DROP TABLE kompo"));
        search(window, QStringLiteral("umow"));
        QCOMPARE(rowPairs(window.dataModule()->qrySzuk), expected);
        QVERIFY(presenter.messages.isEmpty());
    }

    void changeMarkedDuringTheReadIsSearched()
    {
        MarkCatalogueNamesStale();
        TZnajdzDokument window;
        window.show();
        window.dataModule()->namesRead()->wait();
        // Added after the read finished. The second mark makes the search include it.
        fx->addDocument(60, QStringLiteral("Kat"), QStringLiteral("Pod"), QStringLiteral("Umowa nowa"));
        MarkCatalogueNamesStale();
        search(window, QStringLiteral("umowa n"));
        QCOMPARE(names(window), (QStringList{"Umowa najmu", "Umowa nowa"}));
    }

    void closingWhileTheNamesAreReadLeavesNoConnection()
    {
        QSqlDatabase db = fx->db;
        db.transaction();
        // 5000 extra documents make the read take long enough to be likely still running when the
        // window closes.
        for (int id = 1000; id < 6000; ++id)
            fx->addDocument(id, QStringLiteral("Kat"), QStringLiteral("Pod"), QStringLiteral("Dokument %1").arg(id));
        db.commit();
        MarkCatalogueNamesStale();
        const QStringList connections = QSqlDatabase::connectionNames();
        {
            TZnajdzDokument window;
            window.show();
            QVERIFY(window.dataModule()->namesRead());
        }
        // The read's own database connection is gone once the window is destroyed.
        QCOMPARE(QSqlDatabase::connectionNames(), connections);
        // The read was stopped, or had ended and was kept: either way the next search has every name.
        TdmfZnajdzDok dm;
        dm.RunSearch(QStringLiteral("dokument"), false, 10000);
        // 5000 of the 5012 names start with "dokument". The limit of 10000 cuts none of them.
        QCOMPARE(dm.qrySzuk->recordCount(), 5000);
        QCOMPARE(SearchableNames().size(), 5012); // a name for each document; the search lists a name and path once
    }

    // Documents that another program adds move the document generator: the next search reads the
    // names again. The search shows the documents as stored now: one deleted since is left out.
    void documentsAddedOrDeletedElsewhereReachTheSearch()
    {
        TdmfZnajdzDok dm;
        dm.RunSearch(QStringLiteral("umowa"), false, 25);
        QCOMPARE(names(dm), (QStringList{"Umowa najmu", "umowa zlecenia"}));

        // GEN_ID moves the document generator. Neither change calls MarkCatalogueNamesStale.
        fx->exec(QStringLiteral("INSERT INTO kompo (KMP_ID, NAZWA, SCIEZKA) VALUES (GEN_ID(g_kompo, 1) + 100, "
                                "'Umowa o dzieło', 'dane/dzielo.doc')"));
        fx->exec(QStringLiteral("DELETE FROM kompo WHERE NAZWA = 'umowa zlecenia'"));
        dm.RunSearch(QStringLiteral("umowa"), false, 25);
        QCOMPARE(names(dm), (QStringList{"Umowa najmu", "Umowa o dzieło"}));
    }

    void secondWindowRemembersTheFirst()
    {
        RecordingPresenter presenter;
        {
            TZnajdzDokument first;
            // The first window starts with defaults: search inside, limit 25, empty phrase.
            QVERIFY(Control<QCheckBox>(&first, "chkSzukajWew")->isChecked());
            QCOMPARE(Control<QLineEdit>(&first, "edtMaksLiczPoz")->text(), QStringLiteral("25"));
            QCOMPARE(Control<QComboBox>(&first, "cbSzukanaFraza")->currentText(), QString());
            search(first, QStringLiteral("umowa"));
            search(first, QStringLiteral("faktura"));
            search(first, QStringLiteral("UMOWA"));
            Control<QCheckBox>(&first, "chkSzukajWew")->setChecked(false);
            Control<QLineEdit>(&first, "edtMaksLiczPoz")->setText(QStringLiteral("7"));
            // Closed with the button after changing the options, so the options and the history
            // are remembered.
            QTest::mouseClick(Control<QPushButton>(&first, "btnZamknij"), Qt::LeftButton);
        }
        TZnajdzDokument second;
        // The second window opens with phrase "faktura", inside unchecked and limit 7.
        QCOMPARE(Control<QComboBox>(&second, "cbSzukanaFraza")->currentText(), QStringLiteral("faktura"));
        QVERIFY(!Control<QCheckBox>(&second, "chkSzukajWew")->isChecked());
        QCOMPARE(Control<QLineEdit>(&second, "edtMaksLiczPoz")->text(), QStringLiteral("7"));
        // An invalid limit at closing leaves the remembered limit at 7.
        Control<QLineEdit>(&second, "edtMaksLiczPoz")->setText(QStringLiteral("x"));
        second.show();
        second.close();
        QCOMPARE(RememberedSearch().SearchLimit, 7);
    }

    void openingFoundDocuments()
    {
        RecordingPresenter presenter;
        RecordingPlatform platform;
        // The default path of "Umowa najmu" is "dane/Umowa najmu.doc" under the fixture folder, as
        // the check below shows.
        fx->writeFile(QStringLiteral("dane/Umowa najmu.doc"));
        TZnajdzDokument window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        search(window, QStringLiteral("umowa najmu"));
        const QPoint cell = Control<QTableView>(&window, "grdMain")
                                ->visualRect(Control<QTableView>(&window, "grdMain")->model()->index(0, 0))
                                .center();
        // The cell's center is found through visualRect, so the click and double click land on row
        // 0.
        QTest::mouseClick(Control<QTableView>(&window, "grdMain")->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(Control<QTableView>(&window, "grdMain")->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(platform.openedDocuments, QStringList{fx->folder() + QStringLiteral("dane/Umowa najmu.doc")});

        search(window, QStringLiteral("wniosek 100%"));
        // No file was written for this name, so the missing-file message shows its full path.
        QTest::mouseClick(Control<QPushButton>(&window, "btnOtworzDok"), Qt::LeftButton);
        QCOMPARE(presenter.texts(),
                 QStringList{QStringLiteral("Plik w podanej ścieżce nie istnieje.\n Plik: ") + fx->folder()
                             + QStringLiteral("dane/Wniosek 100%.doc.")});

        search(window, QStringLiteral("bez pliku"));
        QTest::mouseClick(Control<QPushButton>(&window, "btnOtworzDok"), Qt::LeftButton);
        QCOMPARE(presenter.texts().last(),
                 QStringLiteral("Nie udało otworzyć dokumentu, ponieważ ścieżka do niego jest pusta."));
        // Only the first file was opened. Each refusal also left the status empty.
        QCOMPARE(platform.openedDocuments.size(), 1);
        QCOMPARE(Control<QLabel>(&window, "lblKomunikat")->text(), QString());
    }

    void windowsStoredPathOpens()
    {
        RecordingPlatform platform;
        fx->writeFile(QStringLiteral("dane/A/B/x.doc"));
        fx->addDocument(100, QStringLiteral("Kat"), QStringLiteral("Pod"), QStringLiteral("Xyz"),
                        QStringLiteral("dane\\A\\B\\x.doc"));
        TZnajdzDokument window;
        search(window, QStringLiteral("xyz"));
        window.OpenSelected();
        QCOMPARE(platform.openedDocuments, QStringList{fx->folder() + QStringLiteral("dane/A/B/x.doc")});
    }

    void doubleClickOnEmptyGridDoesNothing()
    {
        RecordingPresenter presenter;
        RecordingPlatform platform;
        TZnajdzDokument window;
        window.show();
        // A double click on an empty grid shows no message and opens nothing.
        QTest::mouseDClick(Control<QTableView>(&window, "grdMain")->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(presenter.messages.isEmpty());
        QVERIFY(platform.openedDocuments.isEmpty());
    }
};

KOMPENDO_TEST_MAIN(TestSearch)
#include "tst_search.moc"
