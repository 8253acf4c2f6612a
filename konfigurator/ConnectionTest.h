#pragma once

#include "Database.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <stdexcept>

// The Firebird client library (through Qt's QIBASE driver) cannot be loaded.
class DriverUnavailableError : public std::runtime_error
{
public:
    DriverUnavailableError();
};

// How one connection attempt ended.
struct TConnectionTestOutcome
{
    bool Opened = false;
    QSqlError Error; // valid when the attempt raised a database error
    bool failedWithError() const { return !Opened && Error.isValid(); }
};

// The data module of the connection test: three connections of its own, set up anew for every
// attempt. Create one instance per test; its destructor closes and removes the connections.
class TdmfDbTest : public QObject
{
    Q_OBJECT
public:
    // Throws DriverUnavailableError.
    explicit TdmfDbTest(QObject *parent = nullptr);
    ~TdmfDbTest() override;
    TdmfDbTest(const TdmfDbTest &) = delete;
    TdmfDbTest &operator=(const TdmfDbTest &) = delete;

    QSqlDatabase cnDocs() const;
    QSqlDatabase cnPlanner() const;
    QSqlDatabase cnRegister() const;

    // Sets the connection from the settings, connects and disconnects again. An empty host opens
    // the file with the embedded engine. Throws ConfigurationError before any attempt when the
    // port is not a whole number.
    static TConnectionTestOutcome TryConnect(QSqlDatabase connection, const TRConProp &settings);

private:
    QString m_docsName;
    QString m_plannerName;
    QString m_registerName;
};
