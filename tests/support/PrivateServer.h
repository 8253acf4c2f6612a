#pragma once

#include "TestDatabases.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

// A Firebird server of the test's own: /usr/sbin/firebird started with a root folder of its own
// (configuration, security database with SYSDBA, lock folder) listening on another port of
// localhost, so that a test can stop and start it without disturbing the shared server or
// other tests. The server runs as the test's user and keeps its databases in its folder.
class PrivateServer
{
public:
    PrivateServer(); // creates the root folder and starts the server; throws TestDatabaseError
    ~PrivateServer(); // stops the server and removes the folder
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    int port() const { return m_port; }
    void start(); // returns once the server accepts connections
    void stop(); // returns once the process has ended
    bool isRunning() const;
    qint64 processId() const { return m_server.processId(); } // of the server process (benchmarks read its CPU)

    // A copy of the template database of that kind in the server's folder; returns its path.
    QString addDatabase(DbKind kind);
    // A QIBASE connection under that name through this server (removed at destruction).
    QSqlDatabase open(const QString &path, const QString &connectionName);

private:
    void writeConfiguration();
    void createSecurityDatabase();
    bool accepting() const;
    QProcessEnvironment environment() const;

    QTemporaryDir m_root;
    int m_port = 0;
    QProcess m_server;
    QStringList m_connections;
};
