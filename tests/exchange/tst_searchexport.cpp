// The catalogue search window's results to a spreadsheet: the names found and where each
// document lies, read back by python3-odf.
#include "../catalogue/CatalogueFixture.h"
#include "CalendarFixture.h"
#include "Controls.h"
#include "Recorders.h"
#include "TestMain.h"
#include "catalogue/SearchSettings.h"
#include "catalogue/SearchWindow.h"

#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

class TestSearchExport : public QObject
{
    Q_OBJECT
private slots:
    void resultsToASpreadsheet()
    {
        // Search settings are set up before the window that reads them is made.
        InitSearchSettings();
        CatalogueFixture fx;
        // Both names contain "Umowa" while the search phrase is "umowa", so both are expected to
        // be found.
        fx.addDocument(1, QStringLiteral("Kadry"), QStringLiteral("Umowy"), QStringLiteral("Umowa o pracę"),
                       QStringLiteral("dane/Kadry/Umowy/Umowa o pracę.doc"));
        fx.addDocument(2, QStringLiteral("Kadry"), QStringLiteral("Umowy"), QStringLiteral("Umowa zlecenie"),
                       QStringLiteral("dane/Kadry/Umowy/Umowa zlecenie.doc"));
        RecordingPresenter presenter;
        TZnajdzDokument window;
        // With no results yet, there is nothing to export.
        QVERIFY(!Control<QPushButton>(&window, "ExportResultsButton")->isEnabled());
        Control<QComboBox>(&window, "cbSzukanaFraza")->setCurrentText(QStringLiteral("umowa"));
        // A limit of 25 is well above the two documents, so the limit cuts nothing.
        Control<QLineEdit>(&window, "edtMaksLiczPoz")->setText(QStringLiteral("25"));
        // The results are checked right after the click, so the search has to finish within it.
        QTest::mouseClick(Control<QPushButton>(&window, "btnSzukaj"), Qt::LeftButton);
        QVERIFY(Control<QPushButton>(&window, "ExportResultsButton")->isEnabled());

        QTemporaryDir dir;
        presenter.savePathsToChoose.enqueue(dir.filePath(QStringLiteral("wyniki.ods")));
        QAction *ods = nullptr;
        // Picks the ODS action from the button's menu by its objectName.
        for (QAction *candidate : Control<QPushButton>(&window, "ExportResultsButton")->menu()->actions()) {
            if (candidate->objectName() == QLatin1String("ExportOdsAction"))
                ods = candidate;
        }
        QVERIFY(ods);
        ods->trigger();
        // The suggested file name carries the phrase searched for.
        QVERIFY2(presenter.saveDialogStartPaths.value(0).endsWith(QStringLiteral("Wyniki wyszukiwania – umowa.ods")),
                 qPrintable(presenter.saveDialogStartPaths.value(0)));
        const QJsonObject sheet
            = RunPythonReader(QStringLiteral("read_spreadsheet.py"), dir.filePath(QStringLiteral("wyniki.ods")))
                  .array()
                  .at(0)
                  .toObject();
        // A header row, then one row per document with its name and its path in the catalogue, all
        // as string cells.
        QCOMPARE(sheet.value("rows").toArray(),
                 QJsonArray({QJsonArray{QJsonArray{"string", "Nazwa dokumentu"},
                                        QJsonArray{"string", "Ścieżka w katalogu dokumentów"}},
                             QJsonArray{QJsonArray{"string", "Umowa o pracę"},
                                        QJsonArray{"string", "dane/Kadry/Umowy/Umowa o pracę.doc"}},
                             QJsonArray{QJsonArray{"string", "Umowa zlecenie"},
                                        QJsonArray{"string", "dane/Kadry/Umowy/Umowa zlecenie.doc"}}}));
    }
};

KOMPENDO_TEST_MAIN(TestSearchExport)

#include "tst_searchexport.moc"
