#pragma once

#include "../planner/PlanRows.h"
#include "CalendarExchange.h"
#include "ExchangeError.h"
#include "TestDatabases.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// A planner database of its own and a folder for the files of one test.
struct CalendarFixture
{
    explicit CalendarFixture(const QString &connection = QStringLiteral("cnPlanner")) : name(connection) {}

    TestDatabases databases;
    QString name;
    QSqlDatabase db = databases.open(DbKind::Planner, name);
    QTemporaryDir files;

    QString path(const QString &file) const { return files.filePath(file); }

    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(db);
        QVERIFY2(query.prepare(sql), qPrintable(query.lastError().text()));
        for (const QVariant &value : values)
            query.addBindValue(value);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }

    void addEvent(const QString &key, const QDateTime &start, const QDateTime &end, const QString &subject,
                  const QString &notes = {}, int active = 0, const QString &message = {},
                  const QTime &before = QTime(0, 0))
    {
        exec(QStringLiteral("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, "
                            "ALARM_MESSAGE, ALARM_TIME_BEFORE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {key, start, end, subject, notes.isNull() ? QVariant() : QVariant(notes), active, message,
              QDateTime(QDate(1899, 12, 30), before)});
    }

    // Every row of a table, ordered, each as its values by column (upper case); blobs as text.
    QList<QVariantMap> rows(const QString &table, const QString &order, const QStringList &leaveOut = {})
    {
        QList<QVariantMap> all;
        QSqlQuery query(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order), db);
        while (query.next()) {
            QVariantMap row;
            for (int i = 0; i < query.record().count(); ++i) {
                const QString column = query.record().fieldName(i).toUpper();
                QVariant value = query.value(i);
                if (value.typeId() == QMetaType::QByteArray)
                    value = QString::fromUtf8(value.toByteArray());
                if (!leaveOut.contains(column))
                    row.insert(column, value);
            }
            all << row;
        }
        return all;
    }

    QList<QVariantMap> events() { return rows(QStringLiteral("\"PLAN\""), QStringLiteral("STARTTIME, KEY")); }
    int eventCount() { return PlanRowCount(db); }

    void writeFile(const QString &file, const QByteArray &data) const
    {
        QFile out(path(file));
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(data), data.size());
    }

    // Imports with a fixed window, so that what a recurring event gives does not depend on today.
    CalendarImportSummary import(const QString &file,
                                 const RecurrenceWindow &window = {QDate(2026, 1, 1), QDate(2028, 12, 31)},
                                 const ProgressCallback &progress = {})
    {
        return ImportCalendarFile(name, QDir(files.path()).filePath(file), window, progress);
    }

    // The message of an import that must fail, or a failure of the test when it succeeds.
    QString refusal(const QString &file, const RecurrenceWindow &window = {QDate(2026, 1, 1), QDate(2028, 12, 31)})
    {
        try {
            import(file, window);
        } catch (const ExchangeError &error) {
            return error.message();
        }
        return QString();
    }
};

// A calendar with the lines given, CR LF between them, as other programs write it.
inline QByteArray Ics(const QStringList &lines)
{
    QStringList all{QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("VERSION:2.0"),
                    QStringLiteral("PRODID:-//Test//Kompendo tests//EN")};
    all << lines << QStringLiteral("END:VCALENDAR");
    return (all.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// Runs one of the independent readers (Debian's Python and its packages, not Kompendo's code)
// on a file: the JSON it prints, or a failure with what the reader said.
inline QJsonDocument RunPythonReader(const QString &script, const QString &file)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(KOMPENDO_SOURCE_DIR "/tests/exchange/") + script, file});
    if (!process.waitForFinished(60000))
        QTest::qFail("the reader did not finish", __FILE__, __LINE__);
    const QByteArray errors = process.readAllStandardError();
    const QByteArray output = process.readAllStandardOutput();
    if (process.exitCode() != 0 || !errors.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("%1 on %2: %3").arg(script, file, QString::fromUtf8(errors))), __FILE__,
                     __LINE__);
        return {};
    }
    return QJsonDocument::fromJson(output);
}

inline QJsonObject ReadWithPython(const QString &script, const QString &file)
{
    return RunPythonReader(script, file).object();
}
