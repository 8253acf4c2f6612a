#pragma once

// A small Firebird database made for the list-layer tests: a master table keyed from a
// generator, a detail table whose ROW_ID a trigger fills, a table written through explicit
// statements, and a table named with a reserved word.

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

inline const char *kDataFixtureSchema = R"SQL(
CREATE GENERATOR G_MASTER;
CREATE TABLE MASTER (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(100) NOT NULL, NOTES BLOB SUB_TYPE TEXT);
CREATE GENERATOR G_DETAIL_ROW;
CREATE TABLE DETAIL (ROW_ID INTEGER NOT NULL PRIMARY KEY, MASTER_ID INTEGER, KIND VARCHAR(10),
  ITEM VARCHAR(100), DAY_AT DATE, STATUS VARCHAR(10) DEFAULT 'nowy');
SET TERM ^ ;
CREATE TRIGGER DETAIL_BI FOR DETAIL BEFORE INSERT AS
BEGIN
  IF (NEW.ROW_ID IS NULL) THEN NEW.ROW_ID = GEN_ID(G_DETAIL_ROW, 1);
END^
SET TERM ; ^
CREATE GENERATOR G_DOCS;
CREATE TABLE DOCS (DOC_ID INTEGER NOT NULL PRIMARY KEY, GROUP_ID INTEGER, TITLE VARCHAR(100) NOT NULL UNIQUE);
CREATE TABLE "PLAN" ("KEY" VARCHAR(38) NOT NULL PRIMARY KEY, SUBJECT VARCHAR(100), NOTES BLOB SUB_TYPE TEXT,
  STARTTIME TIMESTAMP);
COMMIT;
INSERT INTO MASTER VALUES (GEN_ID(G_MASTER, 1), 'Beta', NULL);
INSERT INTO MASTER VALUES (GEN_ID(G_MASTER, 1), 'Alfa', 'Zażółć gęślą jaźń');
INSERT INTO MASTER VALUES (GEN_ID(G_MASTER, 1), 'Gamma', NULL);
INSERT INTO DETAIL (MASTER_ID, KIND, ITEM) VALUES (1, 'k', 'b1');
INSERT INTO DETAIL (MASTER_ID, KIND, ITEM) VALUES (1, 'k', 'a1');
INSERT INTO DETAIL (MASTER_ID, KIND, ITEM) VALUES (1, 'z', 'c1');
INSERT INTO DETAIL (MASTER_ID, KIND, ITEM) VALUES (2, 'k', 'x2');
INSERT INTO DOCS VALUES (GEN_ID(G_DOCS, 1), 1, 'umowa');
INSERT INTO DOCS VALUES (GEN_ID(G_DOCS, 1), 1, 'aneks');
COMMIT;
)SQL";

// Master ordered by name: Alfa (ID 2), Beta (ID 1), Gamma (ID 3); G_MASTER stands at 3.
// Details of Beta: a1, b1 (kind k) and c1 (kind z); of Alfa: x2; Gamma has none.
class DataFixture
{
public:
    explicit DataFixture(const QString &connectionName = QStringLiteral("data")) : m_name(connectionName)
    {
        const QString original = templatePath();
        QVERIFY2(!original.isEmpty(), "the template database could not be made");
        m_path = m_dir.filePath(QStringLiteral("data.fdb"));
        QVERIFY(QFile::copy(original, m_path));
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        m_ok = open(m_name);
    }

    // Made once per test program (creating a database costs seconds); each fixture copies it.
    static QString templatePath()
    {
        static QTemporaryDir dir;
        static const QString path = makeTemplate(dir);
        return path;
    }

    ~DataFixture()
    {
        for (const QString &name : std::as_const(m_connections)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }

    bool ok() const { return m_ok; }
    QString connectionName() const { return m_name; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    // Another connection to the same file, to see what has been committed.
    bool open(const QString &name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(m_path);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(QStringLiteral("x"));
        m_connections.append(name);
        if (!db.open()) {
            qWarning() << db.lastError().text();
            return false;
        }
        return true;
    }

    // The first column of the first row, read in a fresh transaction on the named connection.
    QVariant scalar(const QString &sql, const QString &connection = QString()) const
    {
        QSqlQuery query(QSqlDatabase::database(connection.isEmpty() ? m_name : connection, false));
        if (!query.exec(sql) || !query.next()) {
            qWarning() << sql << query.lastError().text();
            return QVariant();
        }
        return query.value(0);
    }

    void exec(const QString &sql) const
    {
        QSqlQuery query(db());
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
    }

private:
    static QString makeTemplate(const QTemporaryDir &dir)
    {
        if (!dir.isValid())
            return QString();
        const QString path = dir.filePath(QStringLiteral("template.fdb"));
        const QString script = dir.filePath(QStringLiteral("schema.sql"));
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write("CREATE DATABASE '" + path.toUtf8() + "' USER 'SYSDBA' PASSWORD 'x' DEFAULT CHARACTER SET UTF8;\n");
        file.write(kDataFixtureSchema);
        file.close();
        if (!run(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-i"), script}))
            return QString();
        // Tests need no flush to disk on every commit.
        if (!run(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"), path}))
            return QString();
        return path;
    }

    static bool run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(120000))
            return false;
        const QByteArray errors = process.readAllStandardError();
        if (process.exitCode() != 0 || !errors.isEmpty()) {
            qWarning() << program << errors;
            return false;
        }
        return true;
    }

    QTemporaryDir m_dir;
    QString m_name;
    QString m_path;
    QStringList m_connections;
    bool m_ok = false;
};
