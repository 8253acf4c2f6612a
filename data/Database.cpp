/*
 * Reads database connection settings from the INI configuration file, applies them to Qt SQL
 * connections, and adds small helpers for Firebird statements and errors. ReadConnectionProps
 * turns one section into a TRConProp: it decides between the embedded engine and a server, expands
 * ${APP_DIR}, and decrypts the stored password. ReadRegisterConnectionProps fills the keys a
 * section lacks with build settings. ConfigureConnection and ApplyConnectionProps copy the result
 * onto a QSqlDatabase. The program path behind GetAppDir and GetIniFileName can be replaced for
 * tests through one function-local static. Failures are thrown as DbError, ConfigurationError or
 * PathTooLongError.
 */
#include "Database.h"

#include "BuildSettings.h"
#include "IniFile.h"
#include "PasswordCipher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include <dlfcn.h>

namespace {

QString &programPathOverride()
{
    // A function-local static exists from its first use and lasts for the whole process; empty
    // means no override is set.
    static QString path;
    return path;
}

QString programPath()
{
    const QString &overridden = programPathOverride();
    // An empty override falls back to the real executable, so SetProgramPathForTesting with an
    // empty path restores it.
    return overridden.isEmpty() ? QCoreApplication::applicationFilePath() : overridden;
}

// Upper-cases ASCII letters only, as the comparison with "YES" is defined on them.
QString asciiUpper(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        // Only a–z are shifted and other characters stay as they are, e.g. "yEs" becomes "YES".
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return result;
}

// A database path that is local to this machine (embedded, or an absolute path of ours after
// the placeholder was replaced) may be written with '\' by configurations made on Windows.
QString databasePathForThisMachine(const QString &path, bool embedded)
{
    // A server path that does not start with '/' is passed on as written, e.g. "C:\data\x.fdb" is
    // unchanged, while "/opt/k\db.fdb" becomes "/opt/k/db.fdb".
    if (embedded || path.startsWith(QLatin1Char('/')))
        return NativeLocalPath(path);
    return path;
}

} // namespace

DbError::DbError(const QSqlError &error) : std::runtime_error(error.text().toStdString()), m_error(error) {}

int DbError::sqlCode() const
{
    // An empty or non-numeric native code converts to 0.
    return m_error.nativeErrorCode().toInt();
}

QString DbError::message() const
{
    const QString text = m_error.databaseText().trimmed();
    // Prefers the database's own text and falls back to the full error text when the driver gave
    // none.
    return text.isEmpty() ? m_error.text().trimmed() : text;
}

ConfigurationError::ConfigurationError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString ConfigurationError::message() const
{
    return QString::fromStdString(what());
}

PathTooLongError::PathTooLongError(const QStringList &paths, int columnLength)
    : std::runtime_error(
        QStringLiteral("path longer than %1 characters: %2").arg(columnLength).arg(paths.value(0)).toStdString()),
      m_paths(paths), m_columnLength(columnLength)
{}

qsizetype ColumnLength(const QString &text)
{
    // toUcs4 counts a surrogate pair once, so a character outside the BMP has size() 2 but a
    // column length of 1.
    return text.toUcs4().size();
}

void CheckPathFits(const QString &path, int columnLength)
{
    if (ColumnLength(path) > columnLength)
        throw PathTooLongError({path}, columnLength);
}

QString GetAppDir()
{
    return QFileInfo(programPath()).absolutePath() + QLatin1Char('/');
}

QString GetIniFileName()
{
    const QString configured = qEnvironmentVariable(ConfigFileVariable);
    // A variable that is set but empty counts as unset.
    if (!configured.isEmpty())
        return QFileInfo(configured).absoluteFilePath();
    const QFileInfo program(programPath());
    // completeBaseName drops only the last suffix, e.g. "/opt/k/app.bin" gives "/opt/k/app.ini".
    return program.absolutePath() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".ini");
}

void SetProgramPathForTesting(const QString &executablePath)
{
    programPathOverride() = executablePath;
}

QString ExpandAppDir(const QString &value)
{
    QString result = value;
    // With GetAppDir "/opt/k/", "${app_dir}db.fdb" becomes "/opt/k/db.fdb".
    return result.replace(QStringLiteral("${APP_DIR}"), GetAppDir(), Qt::CaseInsensitive);
}

QString TrimBlanksAndControls(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Anything up to ' ' is cut from the ends, covering space, tab, CR, LF and the other C0
    // controls, e.g. "\t x \r\n" gives "x". An all-blank text gives an empty string.
    while (start < end && text.at(start).unicode() <= ' ')
        ++start;
    while (end > start && text.at(end - 1).unicode() <= ' ')
        --end;
    return text.mid(start, end - start);
}

bool SelectsEmbeddedEngine(const QString &embeddedValue)
{
    return asciiUpper(embeddedValue) == QLatin1String("YES");
}

QString NativeLocalPath(const QString &path)
{
    QString result = path;
    return result.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

TRConProp ReadConnectionProps(const QString &iniPath, const QString &section)
{
    const IniFile ini(iniPath);
    TRConProp props;
    props.Embedded = SelectsEmbeddedEngine(ini.readString(section, QStringLiteral("embedded"), QString()));
    if (props.Embedded) {
        // Host stays empty, and the fixed port still lets ApplyConnectionProps parse a number.
        props.Port = QStringLiteral("3050");
    } else {
        props.Host = ini.readString(section, QStringLiteral("host"), QString());
        // A missing port reads as empty, which ApplyConnectionProps then rejects.
        props.Port = ini.readString(section, QStringLiteral("port"), QString());
    }
    // The expansion runs first so that a path starting with ${APP_DIR} begins with '/' and gets
    // its backslashes converted.
    props.Database = databasePathForThisMachine(
        ExpandAppDir(ini.readString(section, QStringLiteral("database"), QStringLiteral("kartox.fdb"))),
        props.Embedded);
    props.User = ini.readString(section, QStringLiteral("user"), QStringLiteral("sysdba"));
    // An empty password value that is present is still passed to DecryptPassword; only a missing
    // key uses the default.
    if (ini.keyExists(section, QStringLiteral("password"))) {
        const QString stored = ini.readString(section, QStringLiteral("password"), QString());
        props.Password = QString::fromUtf8(DecryptPassword(stored.toUtf8()));
    } else {
        props.Password = QString::fromUtf8(BuildSettings::DefaultDbPassword);
    }
    return props;
}

TRConProp ReadRegisterConnectionProps(const QString &iniPath)
{
    const QString section = QString::fromLatin1(RegisterSection);
    const IniFile ini(iniPath);
    const bool configured = ini.sectionExists(section);
    // Without the section a default TRConProp is used, with Embedded false, so host and port are
    // filled below as well.
    TRConProp props = configured ? ReadConnectionProps(iniPath, section) : TRConProp{};
    const auto missing
        = [&](const char *key) { return !configured || !ini.keyExists(section, QString::fromLatin1(key)); };
    if (missing("database"))
        props.Database = GetAppDir() + QStringLiteral("pilot.gdb");
    if (missing("user"))
        props.User = QString::fromUtf8(BuildSettings::RegisterDbUser);
    if (missing("password"))
        props.Password = QString::fromUtf8(BuildSettings::RegisterDbPassword);
    if (!props.Embedded && missing("host"))
        props.Host = QString::fromUtf8(BuildSettings::RegisterDbHost);
    if (!props.Embedded && missing("port"))
        props.Port = QStringLiteral("3050");
    return props;
}

void ApplyConnectionProps(const TRConProp &props, QSqlDatabase &connection)
{
    connection.setHostName(props.Host);
    bool ok = false;
    const int port = props.Port.trimmed().toInt(&ok);
    // Host is already set when this throws; port and the later fields are not.
    if (!ok)
        throw ConfigurationError(QStringLiteral("\"%1\" nie jest liczbą całkowitą.").arg(props.Port));
    connection.setPort(port);
    connection.setDatabaseName(props.Database);
    connection.setUserName(props.User);
    connection.setPassword(props.Password);
}

void ConfigureConnection(QSqlDatabase &connection, const QString &section)
{
    const QString iniPath = GetIniFileName();
    const TRConProp props = ReadConnectionProps(iniPath, section);
    try {
        ApplyConnectionProps(props, connection);
    } catch (const ConfigurationError &) {
        throw ConfigurationError(
            QStringLiteral("Nieprawidłowy numer portu serwera bazy danych: klucz \"port\" w sekcji [%1] "
                           "pliku konfiguracyjnego %2 ma wartość \"%3\", a musi być liczbą całkowitą.")
                .arg(section, iniPath, props.Port));
    }
}

qint64 GetGeneratorValue(const QString &generator, unsigned step, const QSqlDatabase &connection)
{
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    // GEN_ID advances the generator by step and returns the new value; a step of 0 reads it
    // without change.
    ExecOrThrow(query, QStringLiteral("SELECT GEN_ID( %1, %2 ) retID FROM RDB$DATABASE").arg(generator).arg(step));
    // A statement that returns no row is reported with the query's last error.
    if (!query.next())
        throw DbError(query.lastError());
    return query.value(0).toLongLong();
}

qint64 NextId(const QString &generator, const QSqlDatabase &connection)
{
    return GetGeneratorValue(generator, 1, connection);
}

bool IsDuplicateKeyError(const QSqlError &error)
{
    return error.nativeErrorCode().trimmed() == QLatin1String("-803");
}

void ExecOrThrow(QSqlQuery &query)
{
    if (!query.exec())
        throw DbError(query.lastError());
}

void ExecOrThrow(QSqlQuery &query, const QString &statement)
{
    if (!query.exec(statement))
        throw DbError(query.lastError());
}

void ShutDownDatabaseClient(unsigned timeoutMs)
{
    // The client library came in with the Qt driver; it is not linked to the programs.
    void *client = ::dlopen("libfbclient.so.2", RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD returns a handle only when the library is already loaded, so a process that
    // never used it stops here.
    if (!client)
        return;
    using Shutdown = int (*)(unsigned int timeout, const int reason);
    constexpr int ReasonExitCalled = -7; // fb_shutrsn_exit_called
    // A library without fb_shutdown is skipped. dlclose only releases the reference taken by this
    // dlopen.
    if (auto shutdown = reinterpret_cast<Shutdown>(::dlsym(client, "fb_shutdown")))
        shutdown(timeoutMs, ReasonExitCalled);
    ::dlclose(client);
}
