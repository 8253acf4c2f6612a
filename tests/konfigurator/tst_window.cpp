// The configurator's window driven through its real widgets: loading, saving, checks, closing.
#include "BuildSettings.h"
#include "ConfiguratorSettings.h"
#include "ConfiguratorWindow.h"
#include "Database.h"
#include "PasswordCipher.h"
#include "Recorders.h"
#include "TestMain.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSqlDatabase>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

// Opens the configurator window (TMain) on ini files in a temporary folder and drives it through
// real clicks and keys. A RecordingPresenter answers and records every message box and file or
// folder dialog. init points the program path into that folder and removes Pilotex.ini, so
// ${APP_DIR} resolves there and a test that expects no write can check that the file is absent.
// cleanup deletes any window that is left. The cases pin the layout, tooltips and accessible
// names, the shown defaults, the exact bytes a save writes or keeps, the engine check box,
// existence checks, dialogs, and the cancel and close questions.
QByteArray contents(const QString &path)
{
    QFile file(path);
    // A missing file reads as <missing>, so comparing it with expected bytes fails visibly instead
    // of matching an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write aborts as well, so no test runs on a partly written file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

class TestKonfiguratorWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_iniPath;
    // Becomes null once the window deletes itself, which windowClosed relies on.
    QPointer<TMain> m_window;

    TMain *openWindow(const QString &path)
    {
        m_window = new TMain(path);
        m_window->show();
        // A window that is not exposed only produces a warning. Tests that need keyboard focus
        // also wait for activation.
        if (!QTest::qWaitForWindowExposed(m_window))
            qWarning("the window was not exposed");
        return m_window;
    }

    template <typename T = QLineEdit>
    T *control(const char *name) const
    {
        T *found = m_window->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    void click(const char *button) { QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton); }

    // A click on the box itself: the row beside its text is not the check box's to take.
    void clickCheckBox(const char *name)
    {
        auto *box = control<QCheckBox>(name);
        QStyleOptionButton option;
        option.initFrom(box);
        // The indicator's rectangle comes from the widget's own style, so the click lands on the
        // box whatever the style draws.
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
    }

    void setField(const char *name, const QString &text) { control(name)->setText(text); }

    // The window is freed on close; this lets the deferred deletion happen.
    bool windowClosed()
    {
        // Deletion after a close is queued as a deferred delete. Delivering those events now lets
        // a close be seen within the same test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_window.isNull();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void init()
    {
        // ${APP_DIR} and the default ini location follow this program path, so both name the
        // temporary folder.
        SetProgramPathForTesting(m_dir.filePath(QStringLiteral("konfigurator")));
        m_iniPath = m_dir.filePath(QStringLiteral("Pilotex.ini"));
        // Every test starts without Pilotex.ini, so a test can assert that no file was created.
        QFile::remove(m_iniPath);
    }

    void cleanup()
    {
        // Deletes any window a test left open. A window that is already freed is a null QPointer
        // here.
        delete m_window;
        SetProgramPathForTesting({});
    }

    void fileIsTheFirstArgumentElsePilotexIniBesideTheProgram()
    {
        // An explicit first argument is used as given, even when relative. Any further arguments
        // are ignored.
        QCOMPARE(
            KonfigIniFileName({QStringLiteral("konfigurator"), QStringLiteral("rel/other.ini"), QStringLiteral("x")}),
            QStringLiteral("rel/other.ini"));
        // With only the program name, the file is Pilotex.ini beside the program, here the
        // temporary folder.
        QCOMPARE(KonfigIniFileName({QStringLiteral("konfigurator")}), m_dir.filePath(QStringLiteral("Pilotex.ini")));
    }

    void windowShowsItsControlsAsDescribed()
    {
        openWindow(m_iniPath);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Konfigurator aplikacji Pilotex"));
        QCOMPARE(m_window->width(), 646);
        QVERIFY(m_window->height() >= 580);
        // Equal minimum and maximum sizes keep the window from being resized. The height is only
        // bounded from below.
        QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
        QVERIFY(!(m_window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

        QStringList labels;
        for (const QLabel *label : m_window->findChildren<QLabel *>())
            labels << label->text();
        for (const char *text : {"Katalog dokumentów:", "Katalog \"Moje dokumenty\":", "Host:", "Port:",
                                 "Plik bazy danych:", "Użytkownik:", "Hasło:"})
            QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
        // One password label for each of the three database groups.
        QCOMPARE(labels.count(QStringLiteral("Hasło:")), 3);
        QStringList groups;
        for (const QGroupBox *group : m_window->findChildren<QGroupBox *>())
            groups << group->title();
        // findChildren lists children in creation order, so this also fixes the order of the
        // groups.
        QCOMPARE(groups,
                 (QStringList{"Baza danych dokumentów", "Baza danych terminarza", "Baza danych kadr i kontaktów"}));
        for (const char *box : {"chkDbDocEmbedded", "chkDbPlannerEmbedded", "chkDbRegisterEmbedded"})
            QCOMPARE(control<QCheckBox>(box)->text(), QStringLiteral("Silnik wbudowany"));
        // The & marks the mnemonic letter of each button.
        QCOMPARE(control<QPushButton>("btnSave")->text(), QStringLiteral("&Zapisz"));
        QCOMPARE(control<QPushButton>("btnCancel")->text(), QStringLiteral("&Anuluj"));

        for (const char *password : {"edtDbDocPassword", "edtDbPlannerPassword", "edtDbRegisterPassword"}) {
            QLineEdit *edit = control(password);
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
            // Both the echo mode and the style's mask character are checked. The mask must be '*'.
            QCOMPARE(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), int('*'));
        }
    }

    void tooltips_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("tooltip");
        // Each row is named after its control. Texts are compared exactly, spaces included, and an
        // empty string means no tooltip.
        const auto row = [](const char *name, const char *tip) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(tip);
        };
        row("edtDirDocs", "Ścieżka do katalogu dokumentów");
        row("btnSelectDirDocs", "Wybierz katalog dokumentów");
        row("btnCheckDirDocs", "Sprawdź czy katalog  dokumentów istnieje");
        row("edtDirMyDocs", "");
        row("btnSelectDirMyDocs", "Wybierz katalog \"Moich dokumentów\"");
        row("btnCheckDirMyDocs", "Sprawdź czy katalog \"Moje dokumenty\" istnieje");
        for (const char *group : {"DbDoc", "DbPlanner", "DbRegister"}) {
            const QByteArray g(group);
            // For example, "edt", "DbDoc" and "Port" give edtDbDocPort.
            const auto name = [&](const char *kind, const char *role) { return QByteArray(kind) + g + role; };
            row(name("edt", "Host"), "Nazwa komputera, na którym jest umieszczona baza danych ");
            row(name("edt", "Port"), "Port TCP, przez który jest realizowana komunikacja z serwerem bazy danych");
            row(name("edt", "File"), "Ścieżka do pliku bazy danych");
            row(name("btn", "FileCheck"), "Sprawdź, czy plik bazy danych istnieje");
            row(name("edt", "User"), "Użytkownik bazy danych");
            row(name("edt", "Password"), "Hasło użytkownik bazy danych");
        }
        row("btnDbDocFile", "Wybierz plik bazy danych dokumentów");
        row("btnDbPlannerFile", "");
        row("btnDbRegisterFile", "Wybierz plik bazy danych kadr i kontaktów");
        row("btnDbDocsTestConnection", "Testuj połączenie z bazą danych");
        row("btnDbPlannerTestConnection", "Testuj połączenie z bazą danych");
        row("btnDbRegisterTestConnection", "Testuj połączenie z bazą danych");
        row("btnSave", "Zapisz parametry do pliku konfiguracyjnego");
        row("btnCancel", "Zrezygnuj zmiany parametrów w pliku konfiguracyjnym");
    }

    void tooltips()
    {
        QFETCH(QString, control);
        QFETCH(QString, tooltip);
        openWindow(m_iniPath);
        // findChild searches all descendants, so controls inside group boxes are found too.
        QWidget *widget = m_window->findChild<QWidget *>(control);
        QVERIFY(widget);
        QCOMPARE(widget->toolTip(), tooltip);
    }

    void missingFileShowsInitialTextsAndSaveCreatesIt()
    {
        // A path with no file yet, so the window shows its built-in initial texts.
        const QString path = m_dir.filePath(QStringLiteral("konf.ini"));
        QFile::remove(path);
        openWindow(path);
        // The register host comes from BuildSettings, and the register file has a ${APP_DIR}
        // default even without an ini.
        const QList<std::pair<const char *, QString>> initial = {{"edtDirDocs", {}},
                                                                 {"edtDirMyDocs", {}},
                                                                 {"edtDbDocHost", "localhost"},
                                                                 {"edtDbDocPort", "3050"},
                                                                 {"edtDbDocFile", {}},
                                                                 {"edtDbDocUser", "SYSDBA"},
                                                                 {"edtDbDocPassword", {}},
                                                                 {"edtDbPlannerHost", "localhost"},
                                                                 {"edtDbPlannerPort", "3050"},
                                                                 {"edtDbPlannerFile", {}},
                                                                 {"edtDbPlannerUser", "SYSDBA"},
                                                                 {"edtDbPlannerPassword", {}},
                                                                 {"edtDbRegisterHost", BuildSettings::RegisterDbHost},
                                                                 {"edtDbRegisterPort", "3050"},
                                                                 {"edtDbRegisterFile", "${APP_DIR}pilot.gdb"},
                                                                 {"edtDbRegisterPassword", {}}};
        for (const auto &[name, text] : initial)
            QVERIFY2(control(name)->text() == text, name);

        // Created just before the save, so messages holds only what the save shows.
        RecordingPresenter presenter;
        click("btnSave");
        QVERIFY(presenter.messages.isEmpty());
        QVERIFY(windowClosed());
        // A new file gets the document section and both database sections with exactly the shown
        // values and LF line ends. It gets no register section, because that group was left as
        // shown.
        QCOMPARE(contents(path),
                 QByteArray("[document]\ndocuments=\nmy_documents=\n"
                            "[database_docs]\nhost=localhost\nport=3050\ndatabase=\nuser=SYSDBA\npassword=\n"
                            "[database_planner]\nhost=localhost\nport=3050\ndatabase=\nuser=SYSDBA\npassword=\n"));
    }

    void emptyFileSavedUnchangedGivesTheTenKeysWithDefaults()
    {
        // Unlike a missing file, an existing empty file loads defaults based on ${APP_DIR}, and an
        // unchanged save writes all of them out.
        writeFile(m_iniPath, {});
        openWindow(m_iniPath);
        QCOMPARE(control("edtDirDocs")->text(), QStringLiteral("${APP_DIR}"));
        QCOMPARE(control("edtDbPlannerFile")->text(), QStringLiteral("${APP_DIR}db\\TERMIN.GDB"));
        click("btnSave");
        QVERIFY(windowClosed());
        QCOMPARE(contents(m_iniPath),
                 QByteArray("[document]\n"
                            "documents=${APP_DIR}\n"
                            "my_documents=${APP_DIR}MyDocuments\n"
                            "[database_docs]\n"
                            "host=localhost\n"
                            "port=3050\n"
                            "database=${APP_DIR}db\\KOMPO.GDB\n"
                            "user=SYSDBA\n"
                            "password=\n"
                            "[database_planner]\n"
                            "host=localhost\n"
                            "port=3050\n"
                            "database=${APP_DIR}db\\TERMIN.GDB\n"
                            "user=SYSDBA\n"
                            "password=\n"));
    }

    // The embedded line, comments and other sections stay; a stored password loads deciphered
    // and is stored again in the same form; a value edited in the window replaces its line only.
    void savingKeepsWhatTheWindowDoesNotShow()
    {
        // The stored form comes from EncryptPassword itself, so the test does not depend on the
        // cipher's output.
        const QByteArray stored = EncryptPassword(QStringLiteral("zażółć gęślą").toUtf8());
        // CRLF line ends, a leading comment, embedded=yes together with host and port lines, and
        // an unrelated section. All of them must survive the save.
        const QByteArray before = "; written by the administrator\r\n"
                                  "[database_docs]\r\n"
                                  "embedded=yes\r\n"
                                  "host=srv\r\n"
                                  "port=3051\r\n"
                                  "database=/data/KOMPO.GDB\r\n"
                                  "user=jan\r\n"
                                  "password="
            + stored
            + "\r\n"
              "[extra]\r\n"
              "key = value\r\n";
        writeFile(m_iniPath, before);
        openWindow(m_iniPath);
        QVERIFY(control<QCheckBox>("chkDbDocEmbedded")->isChecked());
        // With embedded=yes, the host field shows empty although the file says srv.
        QCOMPARE(control("edtDbDocHost")->text(), QString());
        // A lowercase stored user is shown in capitals, and the save writes it back that way.
        QCOMPARE(control("edtDbDocUser")->text(), QStringLiteral("JAN"));
        QCOMPARE(control("edtDbDocPassword")->text(), QStringLiteral("zażółć gęślą"));
        QCOMPARE(control("edtDbPlannerHost")->text(), QStringLiteral("localhost"));
        setField("edtDbPlannerHost", QStringLiteral("planner.local"));

        click("btnSave");
        QVERIFY(windowClosed());
        const QByteArray after = contents(m_iniPath);
        // The docs section is kept byte for byte except for the capitalised user. host=srv stays
        // even though the field was empty, and the password line repeats the stored cipher.
        QVERIFY2(after.startsWith("; written by the administrator\r\n[database_docs]\r\nembedded=yes\r\nhost=srv\r\n"
                                  "port=3051\r\ndatabase=/data/KOMPO.GDB\r\nuser=JAN\r\npassword="
                                  + stored + "\r\n"),
                 after.constData());
        QVERIFY(after.contains("[extra]\r\nkey = value\r\n"));
        // Only the planner host changes, and the planner section follows the file's CRLF ends.
        QVERIFY(after.contains("[database_planner]\r\nhost=planner.local\r\n"));
        // What the main program then reads.
        const TRConProp docs = ReadConnectionProps(m_iniPath, QStringLiteral("database_docs"));
        QVERIFY(docs.Embedded);
        QCOMPARE(docs.Password, QStringLiteral("zażółć gęślą"));
    }

    void userFieldKeepsCapitalsAndEmptyPasswordIsStoredEmpty()
    {
        openWindow(m_iniPath);
        QLineEdit *user = control("edtDbDocUser");
        user->clear();
        // Letters typed in lowercase appear in capitals.
        QTest::keyClicks(user, QStringLiteral("sysdba"));
        QCOMPARE(user->text(), QStringLiteral("SYSDBA"));
        // setText goes through the same conversion, non-ASCII letters included: łucja becomes
        // ŁUCJA.
        user->setText(QStringLiteral("łucja"));
        QCOMPARE(user->text(), QStringLiteral("ŁUCJA"));
        QTest::keyClicks(control("edtDbPlannerPassword"), QStringLiteral("Tajne1"));
        click("btnSave");
        QVERIFY(windowClosed());
        const QByteArray saved = contents(m_iniPath);
        // The docs password field was left empty, so it is written as an empty value and not
        // enciphered.
        QVERIFY(saved.contains("[database_docs]\nhost=localhost\nport=3050\ndatabase=\nuser=ŁUCJA\npassword=\n"));
        // This is the planner section. The typed password is stored in the form EncryptPassword
        // gives for the same text.
        QVERIFY(saved.contains("user=SYSDBA\npassword=" + EncryptPassword("Tajne1") + "\n"));
    }

    // The engine check box reads `embedded`; host and port are shown and editable for a server
    // only, and come back when the server is chosen again; the line is written only when the
    // choice changes what the file says, and host and port lines only for a server.
    void engineCheckBox_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<QString>("hostAfterClick"); // null: the check box is not clicked
        QTest::addColumn<QByteArray>("after");
        // " Yes " with spaces and mixed case still counts as embedded, and an unchanged save keeps
        // that line exactly.
        const QByteArray embeddedSection = "[database_docs]\nembedded= Yes \nhost=srv\nport=3051\ndatabase=/d/K.GDB\n"
                                           "user=JAN\npassword=\n";
        const QByteArray serverSection
            = "[database_docs]\nhost=srv\nport=3051\ndatabase=/d/K.GDB\nuser=JAN\npassword=\n";
        QTest::newRow("embedded, saved as it was") << embeddedSection << true << QString() << embeddedSection;
        // Unchecking the box rewrites the line in place as embedded=no and shows again the host
        // the file held.
        QTest::newRow("embedded to the server")
            << embeddedSection << true << "srv"
            << QByteArray(
                   "[database_docs]\nembedded=no\nhost=srv\nport=3051\ndatabase=/d/K.GDB\nuser=JAN\npassword=\n");
        // A server section gains embedded=yes at its end. Its host and port lines stay, while the
        // host field shows empty after the click.
        QTest::newRow("server to embedded") << serverSection << false << "" << serverSection + "embedded=yes\n";
        // With no host or port lines, the server choice shows localhost. The save appends host,
        // port and the default user and empty password after database.
        QTest::newRow("embedded without server lines to the server")
            << QByteArray("[database_docs]\nembedded=yes\ndatabase=/d/K.GDB\n") << true << "localhost"
            << QByteArray("[database_docs]\nembedded=no\ndatabase=/d/K.GDB\nhost=localhost\nport=3050\nuser=SYSDBA\n"
                          "password=\n");
    }

    void engineCheckBox()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, embedded);
        QFETCH(QString, hostAfterClick);
        QFETCH(QByteArray, after);
        writeFile(m_iniPath, before);
        openWindow(m_iniPath);
        auto *engine = control<QCheckBox>("chkDbDocEmbedded");
        // True when both fields have the given enabled state and, when disabled, are also empty.
        const auto shownAsServer = [&](bool server) {
            for (const char *name : {"edtDbDocHost", "edtDbDocPort"}) {
                if (control(name)->isEnabled() != server || (!server && !control(name)->text().isEmpty()))
                    return false;
            }
            return true;
        };
        QCOMPARE(engine->isChecked(), embedded);
        QVERIFY(shownAsServer(!embedded));
        // A null hostAfterClick means no click. The empty but non-null value from "" still clicks.
        if (!hostAfterClick.isNull()) {
            clickCheckBox("chkDbDocEmbedded");
            QCOMPARE(engine->isChecked(), !embedded);
            QVERIFY(shownAsServer(embedded));
            QCOMPARE(control("edtDbDocHost")->text(), hostAfterClick);
        }
        click("btnSave");
        QVERIFY(windowClosed());
        const QByteArray saved = contents(m_iniPath);
        // startsWith, because sections the window writes after docs are not part of the
        // expectation.
        QVERIFY2(saved.startsWith(after), saved.constData());
    }

    // A host typed before the embedded engine was chosen is what the server choice shows again.
    void typedHostComesBackWithTheServer()
    {
        openWindow(m_iniPath);
        setField("edtDbPlannerHost", QStringLiteral("serwer.biuro"));
        setField("edtDbPlannerPort", QStringLiteral("3051"));
        clickCheckBox("chkDbPlannerEmbedded");
        // Choosing embedded empties the host but keeps the typed value, and choosing the server
        // again restores it along with the port.
        QCOMPARE(control("edtDbPlannerHost")->text(), QString());
        clickCheckBox("chkDbPlannerEmbedded");
        QCOMPARE(control("edtDbPlannerHost")->text(), QStringLiteral("serwer.biuro"));
        QCOMPARE(control("edtDbPlannerPort")->text(), QStringLiteral("3051"));
    }

    // The delivered configuration (all three databases embedded) opened and saved unchanged
    // still makes Pilotex open the same files with the embedded engine.
    void deliveredConfigurationSavedUnchangedStaysEmbedded()
    {
        QFile delivered(QStringLiteral(KOMPENDO_SOURCE_DIR "/packaging/Pilotex.ini"));
        QVERIFY(delivered.open(QIODevice::ReadOnly));
        writeFile(m_iniPath, delivered.readAll());
        // Gathers the three connections as the main program reads them: docs and planner by
        // section name, the register through its own reader.
        const auto readAll = [&] {
            QList<TRConProp> props;
            for (const char *section : {"database_docs", "database_planner"})
                props << ReadConnectionProps(m_iniPath, QString::fromLatin1(section));
            props << ReadRegisterConnectionProps(m_iniPath);
            return props;
        };
        const QList<TRConProp> before = readAll();
        openWindow(m_iniPath);
        for (const char *group : {"DbDoc", "DbPlanner", "DbRegister"}) {
            const QByteArray prefix(group);
            // Each group shows the embedded choice: box checked, host empty, port disabled.
            QVERIFY(control<QCheckBox>(QByteArray("chk" + prefix + "Embedded").constData())->isChecked());
            QVERIFY(control(QByteArray("edt" + prefix + "Host").constData())->text().isEmpty());
            QVERIFY(!control(QByteArray("edt" + prefix + "Port").constData())->isEnabled());
        }
        click("btnSave");
        QVERIFY(windowClosed());
        const QList<TRConProp> after = readAll();
        // Index by index, since both lists hold the three connections in the same order. Embedded
        // and the empty host stay, and the file and user are unchanged.
        for (qsizetype i = 0; i < before.size(); ++i) {
            QVERIFY(after[i].Embedded);
            QCOMPARE(after[i].Host, QString());
            QCOMPARE(after[i].Database, before[i].Database);
            QCOMPARE(after[i].User, before[i].User);
        }
    }

    // Without a register section Pilotex uses the built-in register connection: a save that
    // leaves the group as shown writes no section; a changed group writes one, and while its
    // password field stays empty the built-in password stays in force.
    void registerSectionIsWrittenOnlyWhenSet()
    {
        // Only a document section, so the register group shows the built-in host and file.
        writeFile(m_iniPath, "[document]\ndocuments=/d\n");
        openWindow(m_iniPath);
        QCOMPARE(control("edtDbRegisterHost")->text(), QString::fromUtf8(BuildSettings::RegisterDbHost));
        QCOMPARE(control("edtDbRegisterFile")->text(), QStringLiteral("${APP_DIR}pilot.gdb"));
        click("btnSave");
        QVERIFY(windowClosed());
        // An unchanged register group writes no section.
        QVERIFY(!contents(m_iniPath).contains("[database_register]"));

        openWindow(m_iniPath);
        setField("edtDbRegisterHost", QStringLiteral("kadry.biuro"));
        click("btnSave");
        QVERIFY(windowClosed());
        const QByteArray saved = contents(m_iniPath);
        // A changed group writes host, port, database and the built-in user in capitals. It writes
        // no password line, because the field is empty.
        QVERIFY2(saved.endsWith("[database_register]\nhost=kadry.biuro\nport=3050\ndatabase=${APP_DIR}pilot.gdb\nuser="
                                + QByteArray(BuildSettings::RegisterDbUser).toUpper() + "\n"),
                 saved.constData());
        const TRConProp pilot = ReadRegisterConnectionProps(m_iniPath);
        QCOMPARE(pilot.Host, QStringLiteral("kadry.biuro"));
        QCOMPARE(pilot.Password, QString::fromUtf8(BuildSettings::RegisterDbPassword));
    }

    void existenceChecks_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("message");
        const QString docs = QStringLiteral("Folder dokumentów");
        const QString myDocs = QStringLiteral("Folder \"Moje dokumenty\"");
        const QString docsFile = QStringLiteral("Plik bazy danych dokumentów");
        const QString plannerFile = QStringLiteral("Plik bazy danych terminarza");
        const QString registerFile = QStringLiteral("Plik bazy danych kadr i kontaktów");
        // A text of blanks only counts as not given.
        QTest::newRow("folder blanks") << "btnCheckDirDocs"
                                       << "edtDirDocs"
                                       << "   " << false << docs + " nie jest zadany.";
        // Surrounding blanks are ignored for folders, and ${APP_DIR} resolves to the temporary
        // folder, which exists.
        QTest::newRow("folder ${APP_DIR}") << "btnCheckDirDocs"
                                           << "edtDirDocs"
                                           << " ${APP_DIR} " << true << docs + " istnieje.";
        QTest::newRow("folder missing") << "btnCheckDirDocs"
                                        << "edtDirDocs"
                                        << "${app_dir}nowhere" << false << docs + " nie istnieje.";
        QTest::newRow("my documents") << "btnCheckDirMyDocs"
                                      << "edtDirMyDocs"
                                      << "${APP_DIR}MyDocuments" << true << myDocs + " istnieje.";
        // A file where a folder is asked for does not count.
        QTest::newRow("my documents is a file") << "btnCheckDirMyDocs"
                                                << "edtDirMyDocs"
                                                << "${APP_DIR}db\\KOMPO.GDB" << false << myDocs + " nie istnieje.";
        // A backslash separates folders, as in the ini.
        QTest::newRow("file with backslash") << "btnDbDocFileCheck"
                                             << "edtDbDocFile"
                                             << "${APP_DIR}db\\KOMPO.GDB" << true << docsFile + " istnieje.";
        QTest::newRow("file empty") << "btnDbDocFileCheck"
                                    << "edtDbDocFile"
                                    << "" << false << docsFile + " nie jest zadany.";
        // Only KOMPO.GDB is created, so TERMIN.GDB is absent.
        QTest::newRow("file missing") << "btnDbPlannerFileCheck"
                                      << "edtDbPlannerFile"
                                      << "${APP_DIR}db/TERMIN.GDB" << false << plannerFile + " nie istnieje.";
        // A folder where a file is asked for does not count.
        QTest::newRow("file is a folder") << "btnDbPlannerFileCheck"
                                          << "edtDbPlannerFile"
                                          << "${APP_DIR}db" << false << plannerFile + " nie istnieje.";
        QTest::newRow("register file") << "btnDbRegisterFileCheck"
                                       << "edtDbRegisterFile"
                                       << "${APP_DIR}db/KOMPO.GDB" << true << registerFile + " istnieje.";
        // Unlike folders, a file path is checked as typed, so the trailing space makes it miss.
        QTest::newRow("file looked up as typed")
            << "btnDbPlannerFileCheck"
            << "edtDbPlannerFile"
            << "${APP_DIR}db/KOMPO.GDB " << false << plannerFile + " nie istnieje.";
    }

    void existenceChecks()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(QString, message);
        // Creates MyDocuments, db and a one-byte db/KOMPO.GDB for every row. mkpath also succeeds
        // when they already exist.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("MyDocuments")));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("db")));
        writeFile(m_dir.filePath(QStringLiteral("db/KOMPO.GDB")), "x");
        openWindow(m_iniPath);
        control(field.toLatin1().constData())->setText(text);

        RecordingPresenter presenter;
        click(button.toLatin1().constData());
        QCOMPARE(presenter.texts(), QStringList{message});
        // A found path gives an information box titled Komunikat, and anything else gives a
        // warning titled Ostrzeżenie.
        QCOMPARE(presenter.messages.first().icon, found ? QMessageBox::Information : QMessageBox::Warning);
        QCOMPARE(presenter.messages.first().title, found ? QStringLiteral("Komunikat") : QStringLiteral("Ostrzeżenie"));
        // A check never saves.
        QVERIFY(!QFile::exists(m_iniPath));
    }

    void folderAndFileDialogs()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("db")));
        openWindow(m_iniPath);
        setField("edtDirDocs", QStringLiteral("${APP_DIR}"));
        setField("edtDbDocFile", QStringLiteral("${APP_DIR}db\\KOMPO.GDB"));
        RecordingPresenter presenter;

        // One queued answer is used per dialog. Once the queue is empty, the next dialog counts as
        // cancelled.
        presenter.foldersToChoose << QStringLiteral("/srv/dokumenty");
        click("btnSelectDirDocs");
        QCOMPARE(control("edtDirDocs")->text(), QStringLiteral("/srv/dokumenty"));
        // The queue is empty now, so the field keeps the value chosen before.
        click("btnSelectDirDocs"); // cancelled
        QCOMPARE(control("edtDirDocs")->text(), QStringLiteral("/srv/dokumenty"));

        presenter.filesToChoose << QStringLiteral("/srv/bazy/KOMPO2.GDB");
        click("btnDbDocFile");
        QCOMPARE(control("edtDbDocFile")->text(), QStringLiteral("/srv/bazy/KOMPO2.GDB"));
        click("btnDbPlannerFile"); // cancelled
        QCOMPARE(control("edtDbPlannerFile")->text(), QString());

        // Start folders in dialog order: ${APP_DIR} resolved with a trailing slash; the folder
        // chosen before; the folder of the resolved docs file, with the backslash treated as a
        // separator; and nothing for the empty planner field.
        QCOMPARE(presenter.fileDialogStartFolders,
                 (QStringList{m_dir.path() + "/", "/srv/dokumenty", m_dir.path() + "/db", QString()}));
        QVERIFY(presenter.messages.isEmpty());
    }

    // The real dialog, as the user sees it: the filter names without their patterns.
    void fileDialogShowsTheFilterNames()
    {
        openWindow(m_iniPath);
        QStringList shown;
        QTimer reader;
        // The modal dialog blocks the click, so a repeating timer polls every 20 ms until a
        // QFileDialog is the active modal widget, then reads its type list and rejects it.
        QObject::connect(&reader, &QTimer::timeout, [&shown] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
                for (int i = 0; i < types->count(); ++i)
                    shown << types->itemText(i);
                shown << types->currentText();
            }
            dialog->reject();
        });
        reader.start(20);
        click("btnDbDocFile");
        // The two items and then the current one: the filter names appear without their patterns,
        // and the first is selected.
        QCOMPARE(shown, (QStringList{"Plik bazy danych", "Wszystkie pliki", "Plik bazy danych"}));
        // Rejecting the dialog leaves the field as it was.
        QCOMPARE(control("edtDbDocFile")->text(), QString());
    }

    void cancelAnsweredNoThenYes()
    {
        writeFile(m_iniPath, "[document]\ndocuments=/old\n");
        openWindow(m_iniPath);
        setField("edtDirDocs", QStringLiteral("/new"));
        RecordingPresenter presenter;
        // Answers are used in order: No for the button, Yes for the later close.
        presenter.answers << QMessageBox::No << QMessageBox::Yes;
        const QString question = QStringLiteral("Czy napewno anulować zmiany w pliku kofiguracyjnym?");

        click("btnCancel");
        QCOMPARE(presenter.texts(), QStringList{question});
        QCOMPARE(presenter.messages.first().title, QStringLiteral("Decyzja"));
        QVERIFY(presenter.messages.first().yesNo);
        QVERIFY(!windowClosed());
        QVERIFY(m_window->isVisible());

        m_window->close(); // the title-bar close asks again while the mark stays
        QCOMPARE(presenter.texts(), (QStringList{question, question}));
        QVERIFY(windowClosed());
        // Yes closes without saving, so the file still says /old.
        QCOMPARE(contents(m_iniPath), QByteArray("[document]\ndocuments=/old\n"));
    }

    // Escape is "&Anuluj", with its question: No keeps the window, Yes closes it unsaved.
    void escapeCancelsWithTheQuestion()
    {
        openWindow(m_iniPath);
        QApplication::setActiveWindow(m_window);
        // Key events need an active window. Waiting for activation makes the focus check that
        // follows dependable.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QCOMPARE(QApplication::focusWidget(), control("edtDirDocs")); // typing goes to the first field
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("/typed"));
        RecordingPresenter presenter;
        presenter.answers << QMessageBox::No << QMessageBox::Yes;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(presenter.texts(), QStringList{QStringLiteral("Czy napewno anulować zmiany w pliku kofiguracyjnym?")});
        QVERIFY(!windowClosed());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // The second Escape asked again and got Yes.
        QCOMPARE(presenter.messages.size(), 2);
        QVERIFY(windowClosed());
        // Nothing was saved, so the ini never came into existence.
        QVERIFY(!QFile::exists(m_iniPath));
    }

    // As assistive technology finds it: a window, and every control that takes the focus named; no
    // two buttons alike (they show only "..." or a picture). Fields are told apart by their groups.
    void controlsAreNamedForAssistiveTechnology()
    {
        openWindow(m_iniPath);
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_window.data());
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Konfigurator aplikacji Pilotex"));
        QStringList names;
        for (QWidget *widget : m_window->findChildren<QWidget *>()) {
            // Only widgets reachable with Tab are checked. A widget with a focus proxy hands its
            // focus to another widget, which is checked itself.
            if (!(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
                continue;
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget);
            const QString name = node->text(QAccessible::Name);
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(widget->objectName()));
            if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
                if (qobject_cast<QToolButton *>(widget))
                    names << name;
                // A button showing text ("...") would have its name read twice from its hint.
                if (!button->text().isEmpty())
                    QVERIFY2(node->text(QAccessible::Description) != name, qPrintable(widget->objectName()));
            }
        }
        // A set as large as the list means no two tool buttons share a name.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        // These two buttons' names must include their group title, which is what tells them apart.
        for (const char *button : {"btnDbDocFileCheck", "btnDbPlannerFileCheck"})
            QVERIFY(QAccessible::queryAccessibleInterface(control<QToolButton>(button))
                        ->text(QAccessible::Name)
                        .contains(QStringLiteral("Baza danych")));
    }

    void saveAfterCancelAnsweredNoAsksNothing()
    {
        openWindow(m_iniPath);
        RecordingPresenter presenter;
        presenter.answers << QMessageBox::No;
        click("btnCancel");
        // After No the window stays open. Save then writes and closes without another question.
        click("btnSave");
        QCOMPARE(presenter.messages.size(), 1);
        QVERIFY(windowClosed());
        QVERIFY(QFile::exists(m_iniPath));
    }

    void titleBarCloseAfterStartAsksNothingAndWritesNothing()
    {
        openWindow(m_iniPath);
        RecordingPresenter presenter;
        setField("edtDirDocs", QStringLiteral("/changed"));
        // close() returns true because the close is accepted. A field changed right after opening
        // still brings no question and no write.
        QVERIFY(m_window->close());
        QVERIFY(presenter.messages.isEmpty());
        QVERIFY(windowClosed());
        QVERIFY(!QFile::exists(m_iniPath));
    }

    void missingFolderIsAFailedWriteAndTheWindowStaysOpen()
    {
        // The folder does not exist, so the write fails, and the window must not create the
        // folder.
        const QString path = m_dir.filePath(QStringLiteral("missing/Pilotex.ini"));
        openWindow(path);
        RecordingPresenter presenter;
        click("btnSave");
        QCOMPARE(presenter.texts(), QStringList{QStringLiteral("Unable to write to ") + path});
        QCOMPARE(presenter.messages.first().title, QStringLiteral("Błąd"));
        QVERIFY(!windowClosed());
        QVERIFY(!QDir(m_dir.filePath(QStringLiteral("missing"))).exists());
        QVERIFY(m_window->close());
    }

    void readOnlyFileIsReportedAndTheWindowStaysOpen()
    {
        writeFile(m_iniPath, "[document]\ndocuments=/old\n");
        // Read-only for owner and group makes the save fail. Write permission is given back right
        // after the click, so later tests can rewrite the file.
        QVERIFY(QFile::setPermissions(m_iniPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        openWindow(m_iniPath);
        RecordingPresenter presenter;
        click("btnSave");
        QFile::setPermissions(m_iniPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(presenter.texts(), QStringList{QStringLiteral("Unable to write to ") + m_iniPath});
        QCOMPARE(presenter.messages.first().title, QStringLiteral("Błąd"));
        QVERIFY(!windowClosed());
        QVERIFY(m_window->isVisible());
        QCOMPARE(contents(m_iniPath), QByteArray("[document]\ndocuments=/old\n"));
        // The save marked the result confirmed: closing now asks nothing.
        QVERIFY(m_window->close());
        QCOMPARE(presenter.messages.size(), 1);
    }

    void portThatIsNotAWholeNumberIsRefusedBeforeAnyAttempt_data()
    {
        QTest::addColumn<QString>("port");
        // Each row fails whole-number parsing: a letter, nothing at all, a fraction.
        QTest::newRow("letter among digits") << "30a0";
        QTest::newRow("empty") << "";
        QTest::newRow("fraction") << "3050.5";
    }

    void portThatIsNotAWholeNumberIsRefusedBeforeAnyAttempt()
    {
        QFETCH(QString, port);
        openWindow(m_iniPath);
        setField("edtDbPlannerPort", port);
        setField("edtDbPlannerFile", QStringLiteral("/nowhere/TERMIN.GDB"));
        // The list of connection names must be unchanged, which shows the port is rejected before
        // any database connection is registered.
        const QStringList connectionsBefore = QSqlDatabase::connectionNames();
        RecordingPresenter presenter;
        click("btnDbPlannerTestConnection");
        QCOMPARE(presenter.messages.size(), 1);
        QCOMPARE(presenter.messages.first().title, QStringLiteral("Błąd"));
        QCOMPARE(
            presenter.messages.first().text,
            QStringLiteral("Port \"%1\" w grupie \"Baza danych terminarza\" nie jest liczbą całkowitą. Wpisz numer "
                           "portu TCP serwera bazy danych, na przykład 3050.")
                .arg(port));
        QCOMPARE(QSqlDatabase::connectionNames(), connectionsBefore);
        // The rejected text stays in the field so it can be corrected.
        QCOMPARE(control("edtDbPlannerPort")->text(), port);
        QVERIFY(m_window->isVisible());
    }
};

KOMPENDO_TEST_MAIN(TestKonfiguratorWindow)
#include "tst_window.moc"
