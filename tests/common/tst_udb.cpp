// Connection settings, database helpers and message boxes shared by both programs.
#include "BuildSettings.h"
#include "DataSet.h"
#include "Database.h"
#include "ErrorDisplay.h"
#include "IniFile.h"
#include "Messages.h"
#include "PasswordCipher.h"
#include "Recorders.h"
#include "TestDatabases.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

// Qt Test runs each private slot below as a test, calling init before every one. m_dir is the
// temporary folder that stands as the program folder, so every configuration file the tests write
// and read lives there and is removed with it.
class TestUDB : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes the whole configuration file anew, truncating any earlier one, so a test sees only
    // its own sections. After init, the name matches what GetIniFileName gives. A file that cannot
    // be opened stops the whole test program through qFatal, not just one test.
    QString writeIni(const QByteArray &content)
    {
        const QString path = m_dir.filePath(QStringLiteral("Pilotex.ini"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the configuration file");
        file.write(content);
        return path;
    }

private slots:
    // Runs before every test: the program file is m_dir/Pilotex, so the configuration file is
    // m_dir/Pilotex.ini. This also undoes any test that pointed the path elsewhere.
    void init() { SetProgramPathForTesting(m_dir.filePath(QStringLiteral("Pilotex"))); }
    void cleanupTestCase() { SetProgramPathForTesting({}); }

    // The folder keeps its trailing separator, and only the program file's own name gets the .ini
    // ending. The dot in app.v2 is left alone, while Pilotex.bin becomes Pilotex.ini, so an
    // existing extension is replaced rather than added to.
    void programFolderAndConfigurationFile()
    {
        SetProgramPathForTesting(QStringLiteral("/opt/app.v2/Pilotex"));
        QCOMPARE(GetAppDir(), QStringLiteral("/opt/app.v2/"));
        QCOMPARE(GetIniFileName(), QStringLiteral("/opt/app.v2/Pilotex.ini"));
        SetProgramPathForTesting(QStringLiteral("/opt/app/Pilotex.bin"));
        QCOMPARE(GetIniFileName(), QStringLiteral("/opt/app/Pilotex.ini"));
    }

    // Only the word yes turns embedded on, in any letter case and with blanks around it; Y, TRUE,
    // 1 and an empty value all leave it off.
    void embeddedFlag_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("embedded");
        QTest::newRow("yes") << QByteArray("yes") << true;
        QTest::newRow("YES") << QByteArray("YES") << true;
        QTest::newRow("yEs with blanks") << QByteArray("  yEs  ") << true;
        QTest::newRow("Y") << QByteArray("Y") << false;
        QTest::newRow("TRUE") << QByteArray("TRUE") << false;
        QTest::newRow("1") << QByteArray("1") << false;
        QTest::newRow("empty") << QByteArray("") << false;
    }

    void embeddedFlag()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, embedded);
        // The section also gives a host and the non-default port 3051, so the comparisons below
        // tell whether those lines were read.
        const QString ini = writeIni("[database_docs]\nembedded=" + value + "\nhost=srv\nport=3051\n");
        const TRConProp props = ReadConnectionProps(ini, QStringLiteral("database_docs"));
        QCOMPARE(props.Embedded, embedded);
        // Embedded ignores host and port lines and gets the default port.
        QCOMPARE(props.Host, embedded ? QString() : QStringLiteral("srv"));
        QCOMPARE(props.Port, embedded ? QStringLiteral("3050") : QStringLiteral("3051"));
    }

    // The section name is asked for in capitals yet finds [database_docs], so sections match
    // without regard to case.
    void valuesAndDefaults()
    {
        const QString ini = writeIni("[database_docs]\nhost=db.local\nport=3050\n"
                                     "database=${APP_DIR}db/${app_dir}x.gdb\npassword=\n"
                                     "[database_planner]\n");
        const TRConProp docs = ReadConnectionProps(ini, QStringLiteral("DATABASE_DOCS"));
        // Both spellings of the placeholder are replaced, each where it stands: with the app
        // folder D/, ${APP_DIR}db/${app_dir}x.gdb becomes D/db/D/x.gdb.
        QCOMPARE(docs.Database, GetAppDir() + QStringLiteral("db/") + GetAppDir() + QStringLiteral("x.gdb"));
        QCOMPARE(docs.User, QStringLiteral("sysdba"));
        QCOMPARE(docs.Password, QString()); // an empty password line is an empty password

        const TRConProp planner = ReadConnectionProps(ini, QStringLiteral("database_planner"));
        // A section with no lines gives database kartox.fdb, the build's default password and an
        // empty host and port, unlike the embedded case, which fills in port 3050.
        QCOMPARE(planner.Database, QStringLiteral("kartox.fdb"));
        QCOMPARE(planner.Password, QString::fromUtf8(BuildSettings::DefaultDbPassword));
        QCOMPARE(planner.Host, QString());
        QCOMPARE(planner.Port, QString());
    }

    // The file holds EncryptPassword's output for the UTF-8 bytes, and reading must give back the
    // same text, Polish letters included.
    void storedPasswordIsDeciphered()
    {
        const QByteArray stored = EncryptPassword(QStringLiteral("hasło-Źdźbło").toUtf8());
        const QString ini = writeIni("[database_docs]\npassword=" + stored + "\n");
        QCOMPARE(ReadConnectionProps(ini, QStringLiteral("database_docs")).Password, QStringLiteral("hasło-Źdźbło"));
    }

    // In section a, an embedded database, the backslash after the placeholder becomes a forward
    // slash, so the result is the app folder plus db/KOMPO.GDB.
    void windowsSeparatorsInLocalDatabasePaths()
    {
        const QString ini = writeIni("[a]\nembedded=yes\ndatabase=${APP_DIR}db\\KOMPO.GDB\n"
                                     "[b]\nhost=srv\nport=3050\ndatabase=C:\\Dane\\KOMPO.GDB\n");
        QCOMPARE(ReadConnectionProps(ini, QStringLiteral("a")).Database, GetAppDir() + QStringLiteral("db/KOMPO.GDB"));
        // A path on another machine's server is passed on as written.
        QCOMPARE(ReadConnectionProps(ini, QStringLiteral("b")).Database, QStringLiteral("C:\\Dane\\KOMPO.GDB"));
    }

    // Without a [database_register] section the register connection uses fixed values: the build's
    // host on port 3050, pilot.gdb in the app folder, and the build's user and password. Once the
    // section exists, its embedded and database lines take over and the host is dropped, but the
    // password is still the build's.
    void registerSettings()
    {
        const TRConProp fixed = ReadRegisterConnectionProps(writeIni("[document]\ndocuments=x\n"));
        QCOMPARE(fixed.Embedded, false);
        QCOMPARE(fixed.Host, QString::fromUtf8(BuildSettings::RegisterDbHost));
        QCOMPARE(fixed.Port, QStringLiteral("3050"));
        QCOMPARE(fixed.Database, GetAppDir() + QStringLiteral("pilot.gdb"));
        QCOMPARE(fixed.User, QString::fromUtf8(BuildSettings::RegisterDbUser));
        QCOMPARE(fixed.Password, QString::fromUtf8(BuildSettings::RegisterDbPassword));

        const TRConProp configured
            = ReadRegisterConnectionProps(writeIni("[database_register]\nembedded=YES\ndatabase=${APP_DIR}rej.gdb\n"));
        QCOMPARE(configured.Embedded, true);
        QCOMPARE(configured.Host, QString());
        QCOMPARE(configured.Database, GetAppDir() + QStringLiteral("rej.gdb"));
        QCOMPARE(configured.Password, QString::fromUtf8(BuildSettings::RegisterDbPassword));
    }

    void portMustBeAWholeNumber_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("letters") << QStringLiteral("30a0");
        QTest::newRow("missing") << QString();
        QTest::newRow("fraction") << QStringLiteral("3050.5");
    }

    void portMustBeAWholeNumber()
    {
        QFETCH(QString, port);
        TRConProp props;
        props.Host = QStringLiteral("srv");
        props.Port = port;
        props.Database = QStringLiteral("/x.fdb");
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("port"));
        // The refusal comes as a ConfigurationError after the host has been set but before the
        // database name, as the two checks below show. The settings are therefore applied in order
        // and stop at the first bad value.
        QVERIFY_THROWS_EXCEPTION(ConfigurationError, ApplyConnectionProps(props, db));
        QCOMPARE(db.hostName(), QStringLiteral("srv"));
        QCOMPARE(db.databaseName(), QString()); // nothing after the port was set
        // The local handle is dropped before removeDatabase, because Qt warns that a connection is
        // still in use while a QSqlDatabase copy of it exists.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("port"));
    }

    void configureConnectionNamesSectionAndKey()
    {
        writeIni("[database_planner]\nhost=srv\nport=abc\n");
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("cfg"));
        try {
            ConfigureConnection(db, QStringLiteral("database_planner"));
            QFAIL("no error for a port that is not a number");
        } catch (const ConfigurationError &error) {
            // The message must name the section in brackets, and the key and the bad value in
            // double quotes.
            QVERIFY(error.message().contains(QStringLiteral("[database_planner]")));
            QVERIFY(error.message().contains(QStringLiteral("\"port\"")));
            QVERIFY(error.message().contains(QStringLiteral("\"abc\"")));
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("cfg"));
    }

    void messageBoxes()
    {
        // The RecordingPresenter takes the boxes instead of showing them. Its queue answers the
        // first question No, and with the queue empty the second question comes back as yes.
        RecordingPresenter presenter;
        presenter.answers.enqueue(QMessageBox::No);
        QCOMPARE(AskYesNo(QStringLiteral("q?")), false);
        QCOMPARE(AskYesNo(QStringLiteral("q2?")), true);
        ShowError(QStringLiteral("e"));
        ShowErrorCaption(QStringLiteral("e2"), QStringLiteral("T"));
        ShowInfo(QStringLiteral("i"));
        ShowInfoCaption(QStringLiteral("i2"), QStringLiteral("T2"));
        ShowWarning(QStringLiteral("w"));
        // The given noun starts the fixed duplicate-key sentence, which has its own title.
        ShowDuplicateKeyError(QStringLiteral("Dokument"));
        SetApplicationTitle(QStringLiteral("Kompendo"));
        ShowMessage(QStringLiteral("m"));

        // One entry per call, in call order. The Caption forms take the given title in place of
        // the fixed one, ShowMessage uses the title set by SetApplicationTitle and no icon, and
        // only AskYesNo asks for Yes and No buttons.
        const QList<std::tuple<QMessageBox::Icon, QString, QString, bool>> expected = {
            {QMessageBox::Warning, QStringLiteral("Decyzja"), QStringLiteral("q?"), true},
            {QMessageBox::Warning, QStringLiteral("Decyzja"), QStringLiteral("q2?"), true},
            {QMessageBox::Critical, QStringLiteral("Błąd"), QStringLiteral("e"), false},
            {QMessageBox::Critical, QStringLiteral("T"), QStringLiteral("e2"), false},
            {QMessageBox::Information, QStringLiteral("Komunikat"), QStringLiteral("i"), false},
            {QMessageBox::Information, QStringLiteral("T2"), QStringLiteral("i2"), false},
            {QMessageBox::Warning, QStringLiteral("Ostrzeżenie"), QStringLiteral("w"), false},
            {QMessageBox::Critical, QStringLiteral("Błąd zapisu do bazy danych"),
             QStringLiteral("Dokument o takim kluczu już istnieje."), false},
            {QMessageBox::NoIcon, QStringLiteral("Kompendo"), QStringLiteral("m"), false},
        };
        QCOMPARE(presenter.messages.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const auto &[icon, title, text, yesNo] = expected.at(i);
            QCOMPARE(presenter.messages.at(i).icon, icon);
            QCOMPARE(presenter.messages.at(i).title, title);
            QCOMPARE(presenter.messages.at(i).text, text);
            QCOMPARE(presenter.messages.at(i).yesNo, yesNo);
        }
    }

    void realMessageBoxHasPolishButtons()
    {
        QStringList buttonTexts;
        QString title;
        // With no presenter, AskYesNo shows a real modal box. The zero timer fires once the box's
        // own event loop runs, reads its title and button texts, and clicks No, which ends the
        // box.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            for (QAbstractButton *button : box->buttons())
                buttonTexts.append(button->text().remove(QLatin1Char('&')));
            box->button(QMessageBox::No)->click();
        });
        QCOMPARE(AskYesNo(QStringLiteral("Czy napewno?")), false);
        QCOMPARE(title, QStringLiteral("Decyzja"));
        // The platform's style decides the button order, so the texts are sorted before comparing.
        buttonTexts.sort();
        QCOMPARE(buttonTexts, (QStringList{QStringLiteral("Nie"), QStringLiteral("Tak")}));
    }

    void connectionFailedTexts()
    {
        // The main program's text adds the line saying the application will close; the
        // configurator's leaves it out. Each line ends in a space before its line break, and the
        // details come last.
        QCOMPARE(ConnectionFailedText(QStringLiteral("X"), ConnectionFailedForm::MainProgram),
                 QStringLiteral("Połączenie do bazy danych nie powiodło się. \nAplikacja zostanie zamknięta. \n"
                                "Szczegóły błędu: \nX"));
        QCOMPARE(ConnectionFailedText(QStringLiteral("X"), ConnectionFailedForm::Configurator),
                 QStringLiteral("Połączenie do bazy danych nie powiodło się. \nSzczegóły błędu: \nX"));
    }

    void nextIdAdvancesTheGenerator()
    {
        TestDatabases dbs;
        // The sequence is restarted at 41, so the first NextId gives 42 and the next 43.
        // GetGeneratorValue with step 0 reads 43 without moving it, and step 10 moves it to 53.
        dbs.runIsql(DbKind::Docs, QStringLiteral("ALTER SEQUENCE g_kompo RESTART WITH 41;"));
        const QSqlDatabase db = dbs.open(DbKind::Docs, QStringLiteral("gen"));
        QCOMPARE(NextId(QStringLiteral("g_kompo"), db), 42);
        QCOMPARE(NextId(QStringLiteral("g_kompo"), db), 43);
        QCOMPARE(GetGeneratorValue(QStringLiteral("g_kompo"), 0, db), 43);
        QCOMPARE(GetGeneratorValue(QStringLiteral("g_kompo"), 10, db), 53);
        QVERIFY_THROWS_EXCEPTION(DbError, NextId(QStringLiteral("g_unknown"), db));
    }

    void duplicateKeyIsRecognisedOnlyForMinus803()
    {
        TestDatabases dbs;
        // The two tables exist only to provoke a foreign-key error, code -530, to set beside the
        // duplicate key, code -803.
        dbs.runIsql(DbKind::Docs,
                    QStringLiteral("CREATE TABLE t_parent (id INTEGER PRIMARY KEY);"
                                   "CREATE TABLE t_child (pid INTEGER REFERENCES t_parent (id));"));
        const QSqlDatabase db = dbs.open(DbKind::Docs, QStringLiteral("dup"));
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("INSERT INTO mydocs (MD_ID, MD_NAME, MD_PATH) VALUES (1, 'a', '/a')")));

        RecordingPresenter presenter;
        QVERIFY(!query.exec(QStringLiteral("INSERT INTO mydocs (MD_ID, MD_NAME, MD_PATH) VALUES (1, 'b', '/b')")));
        const DbError duplicate(query.lastError());
        QCOMPARE(duplicate.sqlCode(), -803);
        QVERIFY(IsDuplicateKey(QStringLiteral("Dokument"), duplicate));
        QCOMPARE(presenter.texts(), QStringList{QStringLiteral("Dokument o takim kluczu już istnieje.")});
        QCOMPARE(presenter.messages.first().title, QStringLiteral("Błąd zapisu do bazy danych"));

        QVERIFY(!query.exec(QStringLiteral("INSERT INTO t_child (pid) VALUES (7)")));
        const DbError foreignKey(query.lastError());
        QCOMPARE(foreignKey.sqlCode(), -530);
        // Any other code returns false and shows nothing, so the message count stays at the single
        // duplicate-key box.
        QVERIFY(!IsDuplicateKey(QStringLiteral("Dokument"), foreignKey));
        QCOMPARE(presenter.messages.size(), 1);
    }

    void openIfClosed()
    {
        TestDatabases dbs;
        dbs.open(DbKind::Docs, QStringLiteral("docs"));
        OpenIfClosed(nullptr);
        TDataSource source;
        OpenIfClosed(&source); // no dataset: nothing to do
        TDataSet categories(QStringLiteral("docs"));
        categories.setSql(QStringLiteral("SELECT KAT_ID FROM kategorie ORDER BY KAT_ID"));
        source.setDataSet(&categories);
        OpenIfClosed(&source);
        QVERIFY(categories.isActive());
        categories.setCurrentRow(3);
        OpenIfClosed(&source); // already open: the current row stays
        QCOMPARE(categories.currentRow(), 3);
    }

    void connectionFailureCarriesTheServersLoginMessage()
    {
        // Server mode makes the login go through a real server, so the wrong password fails at
        // open with the server's own message.
        TestDatabases dbs(DbMode::Server);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("badlogin"));
        TRConProp props;
        props.Host = QStringLiteral("localhost");
        props.Port = QStringLiteral("3050");
        props.Database = dbs.filePath(DbKind::Register);
        props.User = QStringLiteral("SYSDBA");
        props.Password = QStringLiteral("not-the-password");
        ApplyConnectionProps(props, db);
        QVERIFY(!db.open());

        RecordingPresenter presenter;
        ConnectionFailed(db.lastError());
        QCOMPARE(presenter.messages.size(), 1);
        const QString text = presenter.messages.first().text;
        QCOMPARE(presenter.messages.first().title, QStringLiteral("Błąd"));
        // Details are appended at the end, so the text made with empty details is a prefix of the
        // shown one, and the server's words about the login follow it.
        QVERIFY2(text.startsWith(ConnectionFailedText(QString(), ConnectionFailedForm::MainProgram)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("user name and password are not defined")), qPrintable(text));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("badlogin"));
    }
};

KOMPENDO_TEST_MAIN(TestUDB)
#include "tst_udb.moc"
