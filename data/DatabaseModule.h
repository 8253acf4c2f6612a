#pragma once

#include <QObject>
#include <QSqlDatabase>

#include <functional>

// Thrown once a fatal start-up step has shown its message: the program ends without
// showing another message or any window.
struct StartupAborted
{};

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

    // Checks the configuration file and opens cnDocs, then cnPlanner. Throws StartupAborted
    // after showing the one message of the step that failed.
    void DataModuleCreate();
    // Configures and opens the register connection `pilot` (the main window's first creation
    // step); throws StartupAborted after showing its message.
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
