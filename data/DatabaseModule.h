#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>

#include <functional>
#include <stdexcept>

// A start-up step that cannot go on: the program reports it and ends.
class StartupFailure : public std::runtime_error
{
public:
    enum class Step {
        ConfigurationFile, // the configuration file is missing
        Driver, // the Firebird driver cannot be loaded
        Configuration, // a connection setting cannot be used
        Connection, // the database refused the connection
    };
    // detail: the configuration file's path, or the ConfigurationError's text; error: the
    // database's error of a failed connection.
    StartupFailure(Step step, const QString &detail, const QSqlError &error = QSqlError());

    Step step() const { return m_step; }
    const QString &detail() const { return m_detail; }
    const QSqlError &error() const { return m_error; }

private:
    Step m_step;
    QString m_detail;
    QSqlError m_error;
};

// The data module that owns the program's three database connections for the whole run.
// There is one instance; other modules reach it through TdmfDB::instance().
class TdmfDB : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *DocsConnection = "cnDocs";
    static constexpr const char *PlannerConnection = "cnPlanner";
    static constexpr const char *RegisterConnection = "pilot";

    explicit TdmfDB(QObject *parent = nullptr);
    ~TdmfDB() override; // DataModuleDestroy, then the register connection closes

    static TdmfDB *instance();

    // Checks the configuration file and opens cnDocs, then cnPlanner. Throws StartupFailure for
    // the step that failed; the steps after it are not tried.
    void DataModuleCreate();
    // Configures and opens the register connection `pilot` (the main window's first creation
    // step); throws StartupFailure.
    void ConnectRegister();

    QSqlDatabase cnDocs() const;
    QSqlDatabase cnPlanner() const;
    QSqlDatabase pilot() const;

private:
    void DataModuleDestroy();
    void CheckIniFile();
    void CheckDriver();
    void open(const char *connectionName, const std::function<void(QSqlDatabase &)> &configure);
};
