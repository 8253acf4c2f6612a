#pragma once

#include "Database.h"
#include "TestDatabases.h"
#include "register/RegisterLists.h"

#include <QApplication>
#include <QDialog>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// A fresh register database on the Firebird server, with the connection `pilot` open on it and
// the register lists (not yet opened: arrange rows first, then call lists->OpenLists()).
struct RegisterFixture
{
    RegisterFixture()
        : databases(std::make_unique<TestDatabases>(DbMode::Server)),
          db(databases->open(DbKind::Register, QStringLiteral("pilot"))),
          lists(std::make_unique<TRegisterLists>(QStringLiteral("pilot")))
    {}
    ~RegisterFixture()
    {
        lists.reset();
        db = QSqlDatabase();
    }

    // Runs one arranging or checking statement; values bound in order.
    QSqlQuery sql(const QString &statement, const QVariantList &values = {}) const
    {
        QSqlQuery query(db);
        if (!query.prepare(statement))
            throw DbError(query.lastError());
        for (const QVariant &value : values)
            query.addBindValue(value);
        ExecOrThrow(query);
        return query;
    }
    QVariant scalar(const QString &statement, const QVariantList &values = {}) const
    {
        QSqlQuery query = sql(statement, values);
        return query.next() ? query.value(0) : QVariant();
    }
    int count(const QString &table, const QString &where = QStringLiteral("1=1"), const QVariantList &values = {}) const
    {
        return scalar(QStringLiteral("select count(*) from %1 where %2").arg(table, where), values).toInt();
    }
    int addEmployee(const QString &name, const QVariant &balance = QVariant()) const
    {
        const int id = int(NextId(QStringLiteral("GEN_PRACOWNICY_ID"), db));
        sql(QStringLiteral("insert into pracownicy (ID, NAZWISKOIMIE, URLOPUZAOST) values (?, ?, ?)"),
            {id, name, balance});
        return id;
    }
    int addFile(const QString &name) const
    {
        const int id = int(NextId(QStringLiteral("GEN_AKTA_ID"), db));
        sql(QStringLiteral("insert into akta (ID, NAZWISKOIMIE) values (?, ?)"), {id, name});
        return id;
    }

    std::unique_ptr<TestDatabases> databases;
    QSqlDatabase db;
    std::unique_ptr<TRegisterLists> lists;
};

// Runs `act` on the modal dialog that the code under test is about to open (callers check
// that `act` ran: nothing happens when no dialog opened).
inline void WhenModal(std::function<void(QDialog *)> act)
{
    QTimer::singleShot(0, [act] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            act(dialog);
    });
}

// Types text into a widget key by key, Polish letters included (QTest::keyClicks takes
// Latin-1 only).
inline void TypeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The column values of every row the list shows, in its order.
inline QStringList Column(TDataSet *list, const QString &field)
{
    QStringList values;
    for (int row = 0; row < list->recordCount(); ++row)
        values << list->valueAt(row, field).toString();
    return values;
}
