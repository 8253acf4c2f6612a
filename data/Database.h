#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A database failure carrying the database's own numeric code (Firebird's SQLCODE) and message.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QSqlError &error);
    const QSqlError &error() const { return m_error; }
    int sqlCode() const; // e.g. -803 for a duplicate key; 0 when the driver gave none
    QString message() const; // the database's message text
private:
    QSqlError m_error;
};

// A configuration value that cannot be used (a server port that is not a whole number).
class ConfigurationError : public std::runtime_error
{
public:
    explicit ConfigurationError(const QString &message);
    QString message() const;
};

// A file's path longer than the column that stores it holds; nothing was stored.
class PathTooLongError : public std::runtime_error
{
public:
    PathTooLongError(const QStringList &paths, int columnLength);
    const QStringList &paths() const { return m_paths; }
    int columnLength() const { return m_columnLength; }

private:
    QStringList m_paths;
    int m_columnLength;
};

// The length of a text as a column of the UTF8 character set counts it: in characters, not in
// the UTF-16 units of QString::size().
qsizetype ColumnLength(const QString &text);
// Throws PathTooLongError naming the path when it is longer than columnLength characters.
void CheckPathFits(const QString &path, int columnLength);

// Connection settings of one database section of the configuration file.
struct TRConProp
{
    bool Embedded = false;
    QString Host;
    QString Port;
    QString Database;
    QString User;
    QString Password; // in clear; never logged nor shown
};

// The program's folder with a trailing separator, and the configuration file beside the
// executable (the executable path without its extension, then ".ini"). KOMPENDO_CONFIG, when
// set, names the configuration file instead: kompendo-start sets it to the machine-wide file
// that an administrator wrote for every user of the computer.
QString GetAppDir();
QString GetIniFileName();
inline constexpr char ConfigFileVariable[] = "KOMPENDO_CONFIG";
// Tests run the start-up code as if the program lay elsewhere; an empty path restores the real one.
void SetProgramPathForTesting(const QString &executablePath);

// Replaces every "${APP_DIR}", in any letter case, by GetAppDir().
QString ExpandAppDir(const QString &value);
// A stored or configured local path written with '\' uses it as a separator.
QString NativeLocalPath(const QString &path);
// The text without the blanks and control characters at its ends: how configured values, stored
// paths and typed texts are trimmed.
QString TrimBlanksAndControls(const QString &text);

// True for an `embedded` value that selects the embedded engine: "yes" in any letter case.
bool SelectsEmbeddedEngine(const QString &embeddedValue);
TRConProp ReadConnectionProps(const QString &iniPath, const QString &section);
// The register database: fixed build settings (the file pilot.gdb in the program folder on the
// server RegisterDbHost:3050) unless the configuration file has a section database_register,
// whose keys then apply; keys missing from it keep the fixed values.
inline constexpr char RegisterSection[] = "database_register";
TRConProp ReadRegisterConnectionProps(const QString &iniPath);
// Throws ConfigurationError when the port is not a whole number (nothing after the host is set then).
void ApplyConnectionProps(const TRConProp &props, QSqlDatabase &connection);
// ReadConnectionProps from GetIniFileName(), then ApplyConnectionProps; a ConfigurationError
// names the section and the key.
void ConfigureConnection(QSqlDatabase &connection, const QString &section);

// The generator's value after advancing it by step; throws DbError. Generator names come from
// the program's own constants only (they are written into the statement).
qint64 GetGeneratorValue(const QString &generator, unsigned step, const QSqlDatabase &connection);
qint64 NextId(const QString &generator, const QSqlDatabase &connection);

// A duplicate primary or unique key (SQLCODE -803).
bool IsDuplicateKeyError(const QSqlError &error);

// Runs a prepared query, throwing DbError on failure.
void ExecOrThrow(class QSqlQuery &query);
void ExecOrThrow(class QSqlQuery &query, const QString &statement);

// Detaches every database attachment of the process (rolling back what is open) and stops the
// embedded engine, giving up after the time limit. Does nothing when the Firebird client was
// never loaded. Meant for the very end of a program that could not end in order.
void ShutDownDatabaseClient(unsigned timeoutMs);
