/*
 * Runs the configurator without its window when the first argument is an option.
 * IsCommandLineRequest decides this, and RunCommandLine dispatches on the option to help, password
 * encryption, a configuration check or an import of settings. Each command writes its results to
 * out and its problems to err, then returns an exit code: ExitSuccess, ExitCheckFailed for a
 * failed check, read or write, or ExitUsage for wrong arguments. Input, output and whether stdin
 * is a terminal all come in as parameters.
 */
#include "CommandLine.h"

#include "ConfiguratorSettings.h"
#include "ConnectionTest.h"
#include "Database.h"
#include "IniFile.h"
#include "PasswordCipher.h"

#include <QFileInfo>
#include <QIODevice>
#include <QTextStream>

#include <memory>

#include <termios.h>
#include <unistd.h>

namespace {

const QString helpText = QStringLiteral(
    "Użycie:\n"
    "  konfigurator [PLIK]\n"
    "      Okno konfiguratora dla pliku konfiguracyjnego PLIK (domyślnie plik wskazany\n"
    "      zmienną KOMPENDO_CONFIG, a bez niej Pilotex.ini w folderze konfiguratora).\n"
    "      Ścieżkę zaczynającą się od \"-\" podaj jako ./-nazwa.\n"
    "  konfigurator --encrypt-password\n"
    "      Czyta jedno hasło (jeden wiersz) ze standardowego wejścia i wypisuje jego postać\n"
    "      zaszyfrowaną, taką, jaką konfigurator zapisuje w kluczu password, np.:\n"
    "          printf '%s\\n' \"$HASLO\" | konfigurator --encrypt-password\n"
    "      Hasła nie podaje się w wierszu poleceń, bo widzieliby je inni użytkownicy komputera.\n"
    "  konfigurator --check [PLIK]\n"
    "      Wypisuje, czego program Pilotex użyje z pliku PLIK (domyślnie jak wyżej): foldery\n"
    "      dokumentów oraz dla każdej bazy danych silnik wbudowany\n"
    "      albo serwer i port, ścieżkę bazy danych i użytkownika (nigdy hasła), i sprawdza\n"
    "      połączenie z każdą bazą. ${APP_DIR} oznacza folder konfiguratora.\n"
    "  konfigurator --import USTAWIENIA [PLIK]\n"
    "      Zapisuje w pliku konfiguracyjnym PLIK (domyślnie jak wyżej; brakujący plik tworzy) to,\n"
    "      co ustala plik USTAWIENIA, np. wiersze wypisane przez kompendo-server-setup: foldery\n"
    "      dokumentów oraz dla każdej z trzech baz danych silnik (embedded), host, port, plik\n"
    "      bazy, użytkownika i hasło w postaci zaszyfrowanej. Pozostałe wiersze pliku zostają.\n"
    "      Np. konfiguracja całego komputera, przez administratora:\n"
    "          sudo /opt/kompendo/konfigurator --import kompendo-serwer.ini /etc/kompendo/Pilotex.ini\n"
    "  konfigurator --help\n"
    "      Ten opis.\n"
    "\n"
    "Kody wyjścia: 0 wszystko w porządku; 1 połączenie z bazą danych nie udało się, brak pliku\n"
    "konfiguracyjnego, pusty folder dokumentów albo nieudany zapis; 2 błędne wywołanie.\n");

// Every usage error also points to --help and returns ExitUsage, which callers pass on directly as
// the exit code.
int usageError(QTextStream &err, const QString &message)
{
    err << message << "\n" << QStringLiteral("Opis użycia: konfigurator --help") << "\n";
    err.flush();
    return ExitUsage;
}

// Keeps a typed password off the screen for as long as it is read.
class TerminalEchoOff
{
public:
    // When stdin is not a terminal, tcgetattr fails, m_active stays false and nothing is changed
    // or restored. TCSAFLUSH drops input typed but not yet read, both when echo goes off and when
    // it comes back.
    TerminalEchoOff()
    {
        m_active = ::tcgetattr(STDIN_FILENO, &m_saved) == 0;
        if (!m_active)
            return;
        termios silent = m_saved;
        // Only ECHO is cleared and canonical mode stays, so the line is still read whole after
        // Enter.
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    ~TerminalEchoOff()
    {
        if (m_active)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    TerminalEchoOff(const TerminalEchoOff &) = delete;
    TerminalEchoOff &operator=(const TerminalEchoOff &) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

// False when the input ends before any character: an empty line is the empty password.
bool readPasswordLine(QIODevice &in, bool inIsTerminal, QTextStream &err, QByteArray &password)
{
    if (inIsTerminal) {
        err << QStringLiteral("Hasło: ");
        err.flush();
    }
    {
        // The guard lives only for the readLine, so echo is back before the newline goes to err;
        // for piped input no guard is made.
        const auto echoOff = inIsTerminal ? std::make_unique<TerminalEchoOff>() : nullptr;
        password = in.readLine();
    }
    if (inIsTerminal) {
        err << "\n";
        err.flush();
    }
    // readLine gives an empty array only at the end of input. An empty typed line still holds its
    // newline, so it passes here and becomes the empty password.
    if (password.isEmpty())
        return false;
    // The newline comes off first and the carriage return second, so a CRLF line loses both.
    if (password.endsWith('\n'))
        password.chop(1);
    if (password.endsWith('\r'))
        password.chop(1);
    return true;
}

int encryptPassword(const QStringList &options, QIODevice &in, bool inIsTerminal, QTextStream &out, QTextStream &err)
{
    // options holds the command itself, so any more than one entry means extra arguments.
    if (options.size() > 1)
        return usageError(
            err, QStringLiteral("--encrypt-password nie przyjmuje argumentów; hasło podaj na standardowym wejściu."));
    QByteArray password;
    if (!readPasswordLine(in, inIsTerminal, err, password))
        return usageError(err, QStringLiteral("Brak hasła na standardowym wejściu."));
    // Only the encrypted line goes to out, while the prompt went to err, so a pipe receives just
    // the result.
    out << QString::fromLatin1(EncryptPassword(password)) << "\n";
    out.flush();
    return ExitSuccess;
}

// Reports the configuration that the main program would use, database by database.
class ConfigurationCheck
{
public:
    ConfigurationCheck(QString iniPath, QTextStream &out) : m_iniPath(std::move(iniPath)), m_out(out) {}

    // Each check reports and counts its failure rather than stopping, except a missing file, after
    // which nothing more can be read. finish then prints the count and picks the exit code.
    int run()
    {
        m_out << QStringLiteral("Plik konfiguracyjny: ") << m_iniPath << "\n";
        if (!QFileInfo(m_iniPath).isFile()) {
            fail(QStringLiteral("BŁĄD: plik nie istnieje; Pilotex bez niego nie uruchomi się."));
            return finish();
        }
        m_out << QStringLiteral("Folder programu (${APP_DIR}): ") << GetAppDir() << "\n";
        reportFolders();
        // The document and planner databases share ReadConnectionProps; the register database has
        // its own reader.
        reportDatabase(QString::fromLatin1(DocsSection), QStringLiteral("baza danych dokumentów"),
                       ReadConnectionProps(m_iniPath, QString::fromLatin1(DocsSection)));
        reportDatabase(QString::fromLatin1(PlannerSection), QStringLiteral("baza danych terminarza"),
                       ReadConnectionProps(m_iniPath, QString::fromLatin1(PlannerSection)));
        reportDatabase(QString::fromLatin1(RegisterSection), QStringLiteral("baza danych kadr i kontaktów"),
                       ReadRegisterConnectionProps(m_iniPath));
        return finish();
    }

private:
    void fail(const QString &line)
    {
        m_out << "  " << line << "\n";
        ++m_failures;
    }

    // Zero failures gives ExitSuccess; any failure, a missing file included, gives
    // ExitCheckFailed.
    int finish()
    {
        if (m_failures == 0)
            m_out << QStringLiteral("Wynik: wszystko w porządku.") << "\n";
        else
            m_out << QStringLiteral("Wynik: błędów: %1.").arg(m_failures) << "\n";
        m_out.flush();
        return m_failures == 0 ? ExitSuccess : ExitCheckFailed;
    }

    void reportFolders()
    {
        const IniFile ini(m_iniPath);
        m_out << "[document]\n";
        // An empty documents folder counts as a failure, while an empty my_documents is only a
        // note and does not count.
        const QString documents = folderValue(ini, QStringLiteral("documents"));
        if (documents.isEmpty())
            fail(QStringLiteral("documents: BŁĄD: pusty; Pilotex bez folderu dokumentów nie uruchomi się."));
        else
            m_out << QStringLiteral("  documents: ") << documents << folderState(documents) << "\n";
        const QString myDocuments = folderValue(ini, QStringLiteral("my_documents"));
        if (myDocuments.isEmpty())
            m_out << QStringLiteral("  my_documents: pusty; Pilotex zgłosi to przy starcie.") << "\n";
        else
            m_out << QStringLiteral("  my_documents: ") << myDocuments << folderState(myDocuments) << "\n";
    }

    static QString folderValue(const IniFile &ini, const QString &key)
    {
        // The value is trimmed before ${APP_DIR} is expanded, so blanks around the stored value do
        // not end up in the path.
        return ExpandAppDir(ini.readString(QStringLiteral("document"), key, QString()).trimmed());
    }

    static QString folderState(const QString &folder)
    {
        return QFileInfo(NativeLocalPath(folder)).isDir() ? QStringLiteral(" (istnieje)")
                                                          : QStringLiteral(" (nie istnieje)");
    }

    void reportDatabase(const QString &section, const QString &description, const TRConProp &props)
    {
        const IniFile ini(m_iniPath);
        m_out << "[" << section << "] " << description;
        // A missing section is reported but not counted as a failure; the props then hold whatever
        // values their reader gave for a missing section.
        if (!ini.sectionExists(section))
            m_out << QStringLiteral(" (brak sekcji w pliku: wartości domyślne)");
        m_out << "\n";
        if (props.Embedded)
            m_out << QStringLiteral("  silnik: wbudowany (embedded)") << "\n";
        else
            m_out << QStringLiteral("  serwer: host \"%1\", port \"%2\"").arg(props.Host, props.Port) << "\n";
        m_out << QStringLiteral("  baza danych: ") << props.Database << "\n";
        m_out << QStringLiteral("  użytkownik: ") << props.User << "\n";
        // Only whether a password key is present is printed, never its value.
        m_out << (ini.keyExists(section, QStringLiteral("password")) ? QStringLiteral("  hasło: zapisane w pliku")
                                                                     : QStringLiteral("  hasło: wbudowane w program"))
              << "\n";
        testConnection(props);
    }

    void testConnection(const TRConProp &props)
    {
        try {
            // A fresh TdmfDbTest is made for each database, and TryConnect opens its cnDocs
            // connection with these props.
            const TdmfDbTest dmfDbTest;
            const TConnectionTestOutcome outcome = TdmfDbTest::TryConnect(dmfDbTest.cnDocs(), props);
            if (outcome.Opened)
                m_out << QStringLiteral("  połączenie: udane") << "\n";
            else
                fail(QStringLiteral("połączenie: NIEUDANE: ") + DbError(outcome.Error).message().simplified());
        } catch (const ConfigurationError &) {
            // A ConfigurationError is reported as a port that is not an integer.
            fail(QStringLiteral("połączenie: NIEUDANE: port \"%1\" nie jest liczbą całkowitą.").arg(props.Port));
        } catch (const DriverUnavailableError &error) {
            // A missing database driver also counts as a failed connection, and its message is
            // shown.
            fail(QStringLiteral("połączenie: NIEUDANE: ") + QString::fromUtf8(error.what()));
        }
    }

    QString m_iniPath;
    QTextStream &m_out;
    int m_failures = 0;
};

int check(const QStringList &options, QTextStream &out, QTextStream &err)
{
    if (options.size() > 2)
        return usageError(err, QStringLiteral("--check przyjmuje najwyżej jeden argument: plik konfiguracyjny."));
    // Without a path, KonfigIniFileName({}) picks the default file that the help text describes.
    const QString iniPath = options.size() == 2 ? options.at(1) : KonfigIniFileName({});
    return ConfigurationCheck(iniPath, out).run();
}

int failure(QTextStream &err, const QString &message)
{
    err << message << "\n";
    err.flush();
    return ExitCheckFailed;
}

// The settings of another file taken into the configuration file, as if typed into the window and
// saved: the keys the window does not edit and every other line stay as they are.
int importSettings(const QStringList &options, QTextStream &out, QTextStream &err)
{
    // options holds --import, the settings file and optionally the configuration file, so two or
    // three entries.
    if (options.size() < 2 || options.size() > 3)
        return usageError(err,
                          QStringLiteral("--import przyjmuje plik z ustawieniami i najwyżej jeden plik "
                                         "konfiguracyjny."));
    const QString linesPath = options.at(1);
    const QString iniPath = options.size() == 3 ? options.at(2) : KonfigIniFileName({});
    const QFileInfo lines(linesPath);
    // The settings file is checked first, so a missing one is not taken for a file that sets
    // nothing.
    if (!lines.isFile() || !lines.isReadable())
        return failure(err, QStringLiteral("Nie można odczytać pliku z ustawieniami %1.").arg(linesPath));
    // LoadSettings reads the existing configuration, which may be absent. MergeSettings overwrites
    // in it only what the settings file sets and returns how many keys it took.
    TKonfigSettings settings = LoadSettings(iniPath);
    const int taken = MergeSettings(settings, linesPath);
    // Nothing is written when no key was taken, so a wrong settings file leaves the configuration
    // untouched.
    if (taken == 0)
        return failure(err,
                       QStringLiteral("Plik %1 nie ustala niczego, co zapisuje konfigurator (sekcje document, "
                                      "database_docs, database_planner i database_register).")
                           .arg(linesPath));
    try {
        SaveSettings(iniPath, settings);
    } catch (const IniWriteError &) {
        return failure(err,
                       QStringLiteral("Nie można zapisać pliku konfiguracyjnego %1: brak prawa zapisu albo "
                                      "brak folderu. Plik konfiguracyjny całego komputera zapisuje "
                                      "administrator (sudo).")
                           .arg(iniPath));
    }
    // The first arg fills %1 and %2, and the second then fills the lowest marker left, %3, with
    // the number of keys taken.
    out << QStringLiteral("Zapisano w pliku %1 ustawienia z pliku %2 (kluczy: %3).").arg(iniPath, linesPath).arg(taken)
        << "\n"
        << QStringLiteral("Połączenia sprawdza: konfigurator --check %1").arg(iniPath) << "\n";
    out.flush();
    return ExitSuccess;
}

} // namespace

bool IsCommandLineRequest(const QStringList &arguments)
{
    // arguments[0] is the program. Only a first argument that starts with "--", or is "-h", makes
    // a command; anything else, a file path included, leaves the window to start.
    if (arguments.size() < 2)
        return false;
    const QString &first = arguments.at(1);
    return first.startsWith(QLatin1String("--")) || first == QLatin1String("-h");
}

int RunCommandLine(const QStringList &arguments, QIODevice &in, bool inIsTerminal, QTextStream &out, QTextStream &err)
{
    const QStringList options = arguments.mid(1);
    const QString command = options.value(0);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out << helpText;
        out.flush();
        return ExitSuccess;
    }
    if (command == QLatin1String("--encrypt-password"))
        return encryptPassword(options, in, inIsTerminal, out, err);
    if (command == QLatin1String("--check"))
        return check(options, out, err);
    if (command == QLatin1String("--import"))
        return importSettings(options, out, err);
    return usageError(err, QStringLiteral("Nieznana opcja: %1").arg(command));
}
