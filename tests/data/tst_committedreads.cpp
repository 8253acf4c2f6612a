/*
 * Holds CommittedReads up against Qt's QIBASE driver, using a fresh copy of the DataFixture
 * database for each test. select must give the same column names, types and values as a QSqlQuery,
 * and every read sees what is committed when it runs. Reads inside SharedReads scopes share one
 * read-only transaction, forEachRow stops when its callback or a flag says so, and failures come
 * as DbError carrying the server's code.
 */
#include "DataFixture.h"

#include "CommittedReads.h"
#include "DataSet.h"
#include "Database.h"
#include "TestMain.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

namespace {

// One value as Qt's driver reads it: its type, and its text (a date and time by its parts, so
// that a clock time the local zone skips compares too).
QString shown(const QVariant &value)
{
    // Milliseconds are part of the time text, so both readers must agree on a timestamp down to
    // the millisecond.
    QString text = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date().toString(Qt::ISODate)
            + QLatin1Char(' ') + value.toDateTime().time().toString(Qt::ISODateWithMs)
                                                          : value.toString();
    // The type name comes first and a null adds (null), so a null and an empty value of the same
    // type read differently.
    return QStringLiteral("%1%2:%3").arg(value.metaType().name(), value.isNull() ? "(null)" : "", text);
}

} // namespace

class TestCommittedReads : public QObject
{
    Q_OBJECT

    std::unique_ptr<DataFixture> m_db;

private slots:
    void init()
    {
        // Each test gets its own copy of the template under the connection name data. cleanup
        // destroys it, closing and removing its connections before the next init adds the same
        // name again.
        m_db = std::make_unique<DataFixture>();
        QVERIFY(m_db->ok());
    }
    void cleanup() { m_db.reset(); }

    // Columns and parameters of every kind come and go as through Qt's driver.
    void valuesAsTheDriverReadsThem_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QVariant>("parameter");
        QTest::newRow("smallint") << "CAST(-7 AS SMALLINT)" << QVariant();
        QTest::newRow("integer") << "CAST(? AS INTEGER)" << QVariant(2147483647);
        QTest::newRow("integer from text") << "CAST(? AS INTEGER)" << QVariant(QStringLiteral("42"));
        QTest::newRow("bigint") << "CAST(? AS BIGINT)" << QVariant(qlonglong(1) << 40);
        QTest::newRow("numeric") << "CAST(? AS NUMERIC(9,2))" << QVariant(12.345);
        QTest::newRow("numeric 18") << "CAST(-1234567.891 AS NUMERIC(18,3))" << QVariant();
        QTest::newRow("double") << "CAST(? AS DOUBLE PRECISION)" << QVariant(2.5e-7);
        QTest::newRow("float") << "CAST(1.5 AS FLOAT)" << QVariant();
        QTest::newRow("timestamp") << "CAST(? AS TIMESTAMP)"
                                   << QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123)));
        QTest::newRow("timestamp, fraction below a millisecond")
            << "TIMESTAMP '2024-01-02 03:04:05.6789'" << QVariant();
        QTest::newRow("timestamp the clock skips") << "TIMESTAMP '2024-03-31 02:30:00'" << QVariant();
        QTest::newRow("date") << "CAST(? AS DATE)" << QVariant(QDate(1899, 12, 30));
        QTest::newRow("time") << "CAST(? AS TIME)" << QVariant(QTime(13, 14, 15, 678));
        QTest::newRow("varchar, Polish letters") << "CAST(? AS VARCHAR(30))" << QVariant(QStringLiteral("Zażółć 𝄞"));
        QTest::newRow("char padded") << "CAST('ab' AS CHAR(4))" << QVariant();
        QTest::newRow("text compared") << "IIF(? = 'żółw', 'tak', 'nie')" << QVariant(QStringLiteral("żółw"));
        QTest::newRow("text blob") << "CAST(? AS BLOB SUB_TYPE TEXT)" << QVariant(QStringLiteral("Gęś\r\nłąka"));
        QTest::newRow("boolean") << "(1 = 1)" << QVariant();
        QTest::newRow("null parameter") << "CAST(? AS VARCHAR(5))" << QVariant();
        QTest::newRow("typed null") << "CAST(NULL AS DATE)" << QVariant();
    }
    void valuesAsTheDriverReadsThem()
    {
        QFETCH(QString, expression);
        QFETCH(QVariant, parameter);
        const QString sql = QStringLiteral("SELECT %1 AS VALUE_READ FROM RDB$DATABASE").arg(expression);
        // The value is bound only when the expression has a placeholder, so rows without one bind
        // nothing, while the null parameter row binds an empty QVariant.
        const QList<QVariant> values
            = expression.contains(QLatin1Char('?')) ? QList<QVariant>{parameter} : QList<QVariant>{};

        QSqlQuery query(m_db->db());
        QVERIFY(query.prepare(sql));
        for (const QVariant &value : values)
            query.addBindValue(value);
        QVERIFY2(query.exec() && query.next(), qPrintable(query.lastError().text()));

        // The same text and values go through CommittedReads; the Qt query above is the reference
        // for the alias VALUE_READ, the column's type and the shown value.
        const CommittedReads::Rows rows = CommittedReads::select(m_db->db(), sql, values);
        QCOMPARE(rows.count, 1);
        QCOMPARE(rows.columns.size(), 1);
        QCOMPARE(rows.columns.first().name, query.record().fieldName(0));
        QCOMPARE(rows.columns.first().type, query.record().field(0).metaType());
        QCOMPARE(shown(rows.cells.first()), shown(query.value(0)));
    }

    // A statement prepared once sees every row committed since its last run, by this connection
    // or another, and never one that another transaction has not committed (nor waits for it).
    void everyReadSeesWhatIsCommittedThen()
    {
        const QString count = QStringLiteral("SELECT COUNT(*) FROM DETAIL WHERE MASTER_ID = ?");
        const auto rowsOf
            = [&](int master) { return CommittedReads::select(m_db->db(), count, {master}).cells.first().toInt(); };
        // Beta, ID 1, starts with three details. The insert through the fixture's own connection
        // is committed at once, so the next read counts four.
        QCOMPARE(rowsOf(1), 3);
        m_db->exec(QStringLiteral("INSERT INTO DETAIL (MASTER_ID, ITEM) VALUES (1, 'd1')"));
        QCOMPARE(rowsOf(1), 4);

        QVERIFY(m_db->open(QStringLiteral("other")));
        QSqlDatabase other = QSqlDatabase::database(QStringLiteral("other"), false);
        // An explicit transaction on the second connection holds its insert and delete uncommitted
        // until the commit below.
        QVERIFY(other.transaction());
        QSqlQuery pending(other);
        QVERIFY(pending.exec(QStringLiteral("INSERT INTO DETAIL (MASTER_ID, ITEM) VALUES (1, 'e1')")));
        QVERIFY(pending.exec(QStringLiteral("DELETE FROM DETAIL WHERE ITEM = 'a1'")));
        QCOMPARE(rowsOf(1), 4);
        QVERIFY(other.commit());
        QCOMPARE(rowsOf(1), 4); // one more, one less
        // Since the commit leaves the count unchanged, looking up e1 is what proves the committed
        // insert is seen.
        QCOMPARE(CommittedReads::select(m_db->db(), QStringLiteral("SELECT COUNT(*) FROM DETAIL WHERE ITEM = ?"),
                                        {QStringLiteral("e1")})
                     .cells.first()
                     .toInt(),
                 1);
    }

    // Reads in one SharedReads scope share one read-only transaction, which the outermost scope
    // ends; each read still sees what is committed when it runs, and a failed read leaves the
    // next one in the scope working.
    void readsOfAScopeShareOneTransaction()
    {
        QVERIFY(m_db->open(QStringLiteral("other")));
        QSqlDatabase other = QSqlDatabase::database(QStringLiteral("other"), false);
        // The main connection's attachment id lets the other connection count that attachment's
        // read-only transactions in the monitoring table. A failed count gives -1, so it cannot
        // pass for zero.
        const QVariant attachment
            = CommittedReads::select(m_db->db(), QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"), {})
                  .cells.first();
        const auto openReadTransactions = [&] {
            QSqlQuery query(other);
            query.prepare(QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = ? "
                                         "AND MON$READ_ONLY = 1"));
            query.addBindValue(attachment);
            return query.exec() && query.next() ? query.value(0).toInt() : -1;
        };
        const QString count = QStringLiteral("SELECT COUNT(*) FROM DETAIL WHERE MASTER_ID = ?");
        const auto rowsOf
            = [&](int master) { return CommittedReads::select(m_db->db(), count, {master}).cells.first().toInt(); };
        {
            const CommittedReads::SharedReads outer(m_db->db());
            QCOMPARE(rowsOf(1), 3);
            {
                const CommittedReads::SharedReads inner(m_db->db());
                // Both reads of Alfa's details run in the nested scope. After it closes, one
                // read-only transaction is still open, so an inner scope does not end the shared
                // one.
                QCOMPARE(rowsOf(2), rowsOf(2));
            }
            QCOMPARE(openReadTransactions(), 1);
            QSqlQuery insert(other);
            // The insert on the other connection is committed at once, and the next read in the
            // same scope counts four, so the shared transaction sees commits made after it began.
            QVERIFY(insert.exec(QStringLiteral("INSERT INTO DETAIL (MASTER_ID, ITEM) VALUES (1, 'd1')")));
            QCOMPARE(rowsOf(1), 4);
            // A failing read, here a division by zero, throws DbError, yet the next read in the
            // scope works and the transaction count is still one.
            QVERIFY_THROWS_EXCEPTION(
                DbError, CommittedReads::select(m_db->db(), QStringLiteral("SELECT 1/0 FROM RDB$DATABASE"), {}));
            QCOMPARE(rowsOf(1), 4);
            QCOMPARE(openReadTransactions(), 1);
        }
        QCOMPARE(openReadTransactions(), 0);
    }

    // The kept statements belong to the attachment: a connection opened again prepares them anew,
    // and the list layer's reads go on as before.
    void connectionOpenedAgainPreparesAgain()
    {
        // The dataset is opened before the connection is closed and opened again, so its reopen
        // must work with the new attachment.
        TDataSet master(m_db->connectionName());
        master.setSql(QStringLiteral("select * from master order by name"));
        master.open();
        QSqlDatabase db = m_db->db();
        db.close();
        QVERIFY(db.open());
        m_db->exec(QStringLiteral("INSERT INTO MASTER VALUES (GEN_ID(G_MASTER, 1), 'Delta', NULL)"));
        master.reopen(master.sql());
        // Ordered by name, the four rows are Alfa, Beta, Delta and Gamma, so index 3 is Gamma.
        QCOMPARE(master.recordCount(), 4);
        QCOMPARE(master.valueAt(3, QStringLiteral("NAME")).toString(), QStringLiteral("Gamma"));
    }

    void rowByRowReadStopsWhenAsked()
    {
        const QString sql = QStringLiteral("SELECT NAME FROM MASTER ORDER BY NAME");
        QStringList names;
        // With a single column, row[width - 1] is the name. Returning false once two names are
        // held stops the read.
        const auto collect = [&](const QVariant *row, int width) {
            names.append(row[width - 1].toString());
            return names.size() < 2;
        };
        // Stopped by the callback, forEachRow returns false after Alfa and Beta. A flag already
        // set stops it before any row, and only a full run returns true.
        QVERIFY(!CommittedReads::forEachRow(m_db->db(), sql, {}, collect));
        QCOMPARE(names, (QStringList{"Alfa", "Beta"}));

        names.clear();
        std::atomic_bool stop = true;
        QVERIFY(!CommittedReads::forEachRow(m_db->db(), sql, {}, collect, &stop));
        QVERIFY(names.isEmpty());
        stop = false;
        QVERIFY(CommittedReads::forEachRow(
            m_db->db(), sql, {},
            [&](const QVariant *row, int) {
                names.append(row[0].toString());
                return true;
            },
            &stop));
        QCOMPARE(names, (QStringList{"Alfa", "Beta", "Gamma"}));
    }

    void errorsCarryTheDatabaseCode_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("code");
        // A missing table gives code -204 and a failed conversion -413. A statement that is not a
        // select is refused with a DbError that has no code.
        QTest::newRow("unknown table") << "SELECT * FROM NO_SUCH_TABLE"
                                       << "-204";
        QTest::newRow("not a select") << "DELETE FROM MASTER" << QString();
        QTest::newRow("conversion") << "SELECT CAST('x' AS INTEGER) FROM RDB$DATABASE"
                                    << "-413";
    }
    void errorsCarryTheDatabaseCode()
    {
        QFETCH(QString, sql);
        QFETCH(QString, code);
        try {
            CommittedReads::select(m_db->db(), sql, {});
            QFAIL("no error");
        } catch (const DbError &error) {
            QCOMPARE(error.error().nativeErrorCode(), code);
        }
        // The count of three, read on the fixture's connection, shows the refused DELETE removed
        // no rows.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM MASTER")).toInt(), 3);
    }
};

KOMPENDO_TEST_MAIN(TestCommittedReads)
#include "tst_committedreads.moc"
