// Joining the documents folder and a stored catalogue path, and what reaches the desktop.
#include "Database.h"
#include "Recorders.h"
#include "TestMain.h"
#include "catalogue/DocumentFolders.h"
#include "catalogue/DocumentOpening.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Registers DocumentOpening with the meta-type system, which addColumn<DocumentOpening> and QFETCH
// need so the desktop's answer can be a data column.
Q_DECLARE_METATYPE(DocumentOpening)

class TestDocumentFolders : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Holds the current folder from before init changed it, so cleanup can restore it for later
    // tests.
    QString m_previousCurrent;

    // Ends in '/', so relative paths can be appended directly; every "%F" in the data rows is
    // replaced by this string.
    QString folder() const { return m_dir->path() + QLatin1Char('/'); }

    void writeFile(const QString &relativePath) const
    {
        // QFile::open does not create folders, so the parents are made first; "Docs/dane/a.doc"
        // creates Docs/dane.
        QDir().mkpath(QFileInfo(folder() + relativePath).absolutePath());
        QFile file(folder() + relativePath);
        // A failing QVERIFY here returns only from this helper, but the test is already marked
        // failed.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    // Reads the folders from a Pilotex.ini whose documents folder is the given value.
    void configureDocuments(const QString &documents) const
    {
        QFile ini(GetIniFileName());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // WriteOnly truncates, so each row's ini holds only this [document] section with these two
        // keys.
        ini.write("[document]\ndocuments=" + documents.toUtf8() + "\nmy_documents=/tmp\n");
        ini.close();
        // Reads only after close() has flushed the file, and requires the Read result before the
        // row goes on.
        QCOMPARE(ReadDocumentFolders(), DocumentFoldersRead::Read);
    }

private slots:
    void init()
    {
        // init runs again for each data row, so every row starts with a fresh, empty folder.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        SetProgramPathForTesting(folder() + QStringLiteral("Pilotex"));
        m_previousCurrent = QDir::currentPath();
        // A relative documents folder is relative to the current folder.
        QDir::setCurrent(folder());
        // This is the only document that exists; rows expecting a missing file use b.doc or the
        // folder dane.
        writeFile(QStringLiteral("Docs/dane/a.doc"));
    }
    void cleanup()
    {
        // Restored before the temporary folder is deleted, because the current folder lies inside
        // it.
        QDir::setCurrent(m_previousCurrent);
        SetProgramPathForTesting(QString());
        m_dir.reset();
    }

    // "%F" in the documents value and in the expectations stands for the temporary folder.
    void openCatalogueDocument_data()
    {
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<DocumentOpening>("answer"); // what the desktop answers
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("message");

        // The expected opened path always uses '/', whatever separators the stored path uses.
        const QString file = QStringLiteral("%FDocs/dane/a.doc");
        const DocumentOpening opens;
        // Builds the missing-file text: fixed wording, the full path, then a closing period.
        const auto missing = [](const QString &path) {
            return QStringLiteral("Plik w podanej ścieżce nie istnieje.\n Plik: ") + path + QStringLiteral(".");
        };
        // The next three rows show that a documents folder with or without a trailing '/' or '\\'
        // joins to the same single-separator path.
        QTest::newRow("folder without a trailing separator") << "%FDocs"
                                                             << "dane\\a.doc" << opens << file << "";
        QTest::newRow("folder with a trailing /") << "%FDocs/"
                                                  << "dane/a.doc" << opens << file << "";
        QTest::newRow("folder with a trailing \\") << "%FDocs\\"
                                                   << "dane\\a.doc" << opens << file << "";
        // "Docs" resolves against the current folder set in init, so the file is opened as
        // %FDocs/dane/a.doc.
        QTest::newRow("relative folder opens the absolute file") << "Docs"
                                                                 << "dane\\a.doc" << opens << file << "";
        QTest::newRow("relative folder, missing file named in full")
            << "Docs"
            << "dane\\b.doc" << opens << "" << missing(QStringLiteral("%FDocs/dane/b.doc"));
        // An existing folder is still reported missing, because only a file counts.
        QTest::newRow("stored path naming a folder") << "%FDocs"
                                                     << "dane" << opens << "" << missing(QStringLiteral("%FDocs/dane"));
        // Trailing blanks and the tab are dropped before the file is looked up.
        QTest::newRow("blanks after the stored path") << "%FDocs"
                                                      << "dane/a.doc \t" << opens << file << "";
        // A file that exists is never reported missing: the desktop's answer is passed on.
        QTest::newRow("no program for its type")
            << "%FDocs"
            << "dane\\a.doc"
            << DocumentOpening{DocumentOpening::Result::NoProgram,
                               QStringLiteral("Dokument Word (application/msword)"),
                               {}}
            << file
            << QStringLiteral("Na tym komputerze nie ustawiono programu do otwierania plików typu „Dokument Word "
                              "(application/msword)”.\n Plik: %FDocs/dane/a.doc.\nUstaw program dla tego rodzaju "
                              "plików w ustawieniach pulpitu (na przykład „Otwórz za pomocą” w menedżerze plików).");
        // On Failed, the answer's detail text ("Brak terminala") gets a line of its own between
        // the path and the advice.
        QTest::newRow("the program does not start")
            << "%FDocs"
            << "dane\\a.doc" << DocumentOpening{DocumentOpening::Result::Failed, {}, QStringLiteral("Brak terminala")}
            << file
            << QStringLiteral("Nie udało się otworzyć pliku.\n Plik: %FDocs/dane/a.doc.\nBrak terminala\nSprawdź "
                              "program ustawiony dla tego rodzaju plików w ustawieniach pulpitu.");
    }
    void openCatalogueDocument()
    {
        QFETCH(QString, documents);
        QFETCH(QString, stored);
        QFETCH(DocumentOpening, answer);
        QFETCH(QString, opened);
        QFETCH(QString, message);
        // Takes the text by value so replace() can change it; each "%F" becomes folder().
        const auto here = [this](QString text) { return text.replace(QStringLiteral("%F"), folder()); };

        configureDocuments(here(documents));
        RecordingPresenter presenter;
        RecordingPlatform platform;
        // The recording platform gives this row's answer to the open request, which drives the
        // message checked below.
        platform.opening = answer;
        OpenCatalogueDocument(stored, nullptr);

        // An empty expectation means no open request at all, as for a missing file, which never
        // reaches the desktop.
        QCOMPARE(platform.openedDocuments, opened.isEmpty() ? QStringList() : QStringList{here(opened)});
        QCOMPARE(presenter.texts(), message.isEmpty() ? QStringList() : QStringList{here(message)});
        // The title is checked only when a message is expected, since first() needs a non-empty
        // list.
        if (!message.isEmpty())
            QCOMPARE(presenter.messages.first().title, QStringLiteral("Błąd"));
    }
};

KOMPENDO_TEST_MAIN(TestDocumentFolders)
#include "tst_documentfolders.moc"
