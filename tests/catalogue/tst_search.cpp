#include "CatalogueFixture.h"
#include "Recorders.h"
#include "TestMain.h"
#include "catalogue/SearchModule.h"
#include "catalogue/SearchWindow.h"
#include "catalogue/SearchSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

class TestSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogueFixture> fx;

    const QString errorLimit = QStringLiteral(
        "Pole \"Maksymalna liczba pozycji\" musi zawierać liczbę całkowitą, zero lub większą.");

    static QStringList names(const TZnajdzDokument &window)
    {
        return columnValues(window.dataModule()->qrySzuk, QStringLiteral("NAZWA"));
    }

    static void search(TZnajdzDokument &window, const QString &phrase, const QString &limit = QStringLiteral("25"))
    {
        window.cbSzukanaFraza->setCurrentText(phrase);
        window.edtMaksLiczPoz->setText(limit);
        QTest::mouseClick(window.btnSzukaj, Qt::LeftButton);
    }

private slots:
    void init()
    {
        InitSearchSettings();
        fx = std::make_unique<CatalogueFixture>();
        const QStringList names = {"Umowa najmu", "umowa zlecenia", "Aneks do UMOWY", "Wypowiedzenie umowy",
                                   "ŁÓDŹ - delegacja", "Wniosek 100%", "Wniosek 1000", "O'Brien", "Faktura"};
        int id = 1;
        for (const QString &name : names)
            fx->addDocument(id++, QStringLiteral("Kat"), QStringLiteral("Pod"), name);
        // The same name and path twice is listed once; another path is another row.
        fx->addDocument(id++, QStringLiteral("Kat2"), QStringLiteral("Pod"), QStringLiteral("Umowa najmu"));
        fx->addDocument(id++, QStringLiteral("Kat"), QStringLiteral("Pod"), QStringLiteral("Faktura"),
                        QStringLiteral("dane/inna/Faktura.doc"));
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
        QTest::newRow("inside, any case, sorted") << "umow" << true << 25
                                                  << QStringList{"Aneks do UMOWY", "Umowa najmu", "umowa zlecenia",
                                                                 "Wypowiedzenie umowy"};
        QTest::newRow("at start") << "UMOW" << false << 25 << QStringList{"Umowa najmu", "umowa zlecenia"};
        QTest::newRow("limit") << "umow" << true << 2 << QStringList{"Aneks do UMOWY", "Umowa najmu"};
        QTest::newRow("limit 0") << "umowa" << true << 0 << QStringList{};
        QTest::newRow("Polish letters in any case") << "łódź" << false << 25 << QStringList{"ŁÓDŹ - delegacja"};
        QTest::newRow("percent keeps its meaning") << "1%0" << true << 25 << QStringList{"Wniosek 100%", "Wniosek 1000"};
        QTest::newRow("quote is data") << "o'b" << false << 25 << QStringList{"O'Brien"};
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

    void searchFillsGridAndHistory()
    {
        RecordingPresenter presenter;
        TZnajdzDokument window;
        QVERIFY(!window.btnOtworzDok->isEnabled());
        QString statusDuringSearch;
        connect(window.dataModule()->qrySzuk, &TDataSet::afterOpen, this,
                [&] { statusDuringSearch = window.lblKomunikat->text(); });

        search(window, QStringLiteral("  umow  "), QStringLiteral(" "));
        QCOMPARE(statusDuringSearch, QStringLiteral("Trwa wyszukiwanie ..."));
        QCOMPARE(window.lblKomunikat->text(), QString());
        QCOMPARE(window.edtMaksLiczPoz->text(), QStringLiteral("25"));
        QCOMPARE(window.grdMain->model()->rowCount(), 4);
        QCOMPARE(window.grdMain->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nazwa dokumentu"));
        QVERIFY(window.btnOtworzDok->isEnabled());

        search(window, QStringLiteral("UMOW"));
        search(window, QStringLiteral("faktura"));
        QCOMPARE(RememberedSearch().SearchHistory, (QStringList{"umow", "faktura"}));
        QCOMPARE(window.cbSzukanaFraza->count(), 2);
        QCOMPARE(window.cbSzukanaFraza->itemText(0), QStringLiteral("umow"));
        QVERIFY(presenter.messages.isEmpty());
    }

    void messagesOfTheSearch_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("history");
        QTest::newRow("empty phrase") << "   " << "25" << "Pole \"Szukana fraza\" nie może być puste." << QStringList{};
        QTest::newRow("nothing found") << "zzz" << "25" << "Nie znaleziono danych ..." << QStringList{"zzz"};
        QTest::newRow("limit 0") << "umowa" << "0" << "Nie znaleziono danych ..." << QStringList{"umowa"};
        QTest::newRow("negative limit") << "umowa" << "-1" << errorLimit << QStringList{"umowa"};
        QTest::newRow("limit not a number") << "umowa" << "dużo" << errorLimit << QStringList{"umowa"};
        QTest::newRow("limit with a fraction") << "umowa" << "2.5" << errorLimit << QStringList{"umowa"};
    }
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
        QCOMPARE(window.grdMain->model()->rowCount(), 0);
        QVERIFY(!window.btnOtworzDok->isEnabled());
        QCOMPARE(window.lblKomunikat->text(), QString());
    }

    void databaseErrorIsShownAndClearsTheStatus()
    {
        RecordingPresenter presenter;
        TZnajdzDokument window;
        window.show();
        // Longer than any name can be: the database refuses the pattern.
        search(window, QString(400, QLatin1Char('x')));
        QCOMPARE(presenter.messages.size(), 1);
        QCOMPARE(presenter.messages.first().title, QStringLiteral("Błąd"));
        QVERIFY2(presenter.messages.first().text.contains(QStringLiteral("truncation")),
                 qPrintable(presenter.messages.first().text));
        QCOMPARE(window.lblKomunikat->text(), QString());
        QVERIFY(!window.btnOtworzDok->isEnabled());
    }

    void secondWindowRemembersTheFirst()
    {
        RecordingPresenter presenter;
        {
            TZnajdzDokument first;
            QVERIFY(first.chkSzukajWew->isChecked());
            QCOMPARE(first.edtMaksLiczPoz->text(), QStringLiteral("25"));
            QCOMPARE(first.cbSzukanaFraza->currentText(), QString());
            search(first, QStringLiteral("umowa"));
            search(first, QStringLiteral("faktura"));
            search(first, QStringLiteral("UMOWA"));
            first.chkSzukajWew->setChecked(false);
            first.edtMaksLiczPoz->setText(QStringLiteral("7"));
            QTest::mouseClick(first.btnZamknij, Qt::LeftButton);
        }
        TZnajdzDokument second;
        QCOMPARE(second.cbSzukanaFraza->currentText(), QStringLiteral("faktura"));
        QVERIFY(!second.chkSzukajWew->isChecked());
        QCOMPARE(second.edtMaksLiczPoz->text(), QStringLiteral("7"));
        second.edtMaksLiczPoz->setText(QStringLiteral("x"));
        second.show();
        second.close();
        QCOMPARE(RememberedSearch().SearchLimit, 7);
    }

    void openingFoundDocuments()
    {
        RecordingPresenter presenter;
        RecordingPlatform platform;
        fx->writeFile(QStringLiteral("dane/Umowa najmu.doc"));
        TZnajdzDokument window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        search(window, QStringLiteral("umowa najmu"));
        const QPoint cell = window.grdMain->visualRect(window.grdMain->model()->index(0, 0)).center();
        QTest::mouseClick(window.grdMain->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(window.grdMain->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(platform.openedDocuments, QStringList{fx->folder() + QStringLiteral("dane/Umowa najmu.doc")});

        search(window, QStringLiteral("wniosek 100%"));
        QTest::mouseClick(window.btnOtworzDok, Qt::LeftButton);
        QCOMPARE(presenter.texts(), QStringList{QStringLiteral("Plik w podanej ścieżce nie istnieje.\n Plik: ")
                                                + fx->folder() + QStringLiteral("dane/Wniosek 100%.doc.")});

        search(window, QStringLiteral("bez pliku"));
        QTest::mouseClick(window.btnOtworzDok, Qt::LeftButton);
        QCOMPARE(presenter.texts().last(),
                 QStringLiteral("Nie udało otworzyć dokumentu, ponieważ ścieżka do niego jest pusta."));
        QCOMPARE(platform.openedDocuments.size(), 1);
        QCOMPARE(window.lblKomunikat->text(), QString());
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
        QTest::mouseDClick(window.grdMain->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(presenter.messages.isEmpty());
        QVERIFY(platform.openedDocuments.isEmpty());
    }
};

KOMPENDO_TEST_MAIN(TestSearch)
#include "tst_search.moc"
