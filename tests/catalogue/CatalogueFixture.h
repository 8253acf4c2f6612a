#pragma once

#include "Database.h"
#include "TestDatabases.h"
#include "catalogue/DocumentFolders.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>

// An installation folder with a document database open as cnDocs, the program placed in that
// folder, and the documents folder read from a Pilotex.ini that says ${APP_DIR}.
class CatalogueFixture
{
public:
    CatalogueFixture() : m_dbs(std::make_unique<TestDatabases>())
    {
        db = m_dbs->open(DbKind::Docs, QStringLiteral("cnDocs"));
        SetProgramPathForTesting(folder() + QStringLiteral("Pilotex"));
        QFile ini(folder() + QStringLiteral("Pilotex.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            throw TestDatabaseError("cannot write Pilotex.ini");
        ini.write("[document]\ndocuments=${APP_DIR}\nmy_documents=${APP_DIR}MyDocuments\n");
        ini.close();
        ReadDocumentFolders();
    }
    ~CatalogueFixture()
    {
        db = QSqlDatabase();
        m_dbs.reset();
        SetProgramPathForTesting(QString());
    }

    QString folder() const { return m_dbs->folder(); }

    void exec(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(db);
        if (!query.prepare(sql))
            throw DbError(query.lastError());
        for (const QVariant &value : values)
            query.addBindValue(value);
        ExecOrThrow(query);
    }

    QVariant scalar(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(db);
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        ExecOrThrow(query);
        return query.next() ? query.value(0) : QVariant();
    }

    // The generator's next value will be next.
    void setGenerator(const QString &generator, int next) const
    {
        exec(QStringLiteral("SET GENERATOR %1 TO %2").arg(generator).arg(next - 1));
    }

    int count(const QString &table) const { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    void addSubcategory(int id, int group, const QString &name) const
    {
        exec(QStringLiteral("INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (?, ?, ?)"), {id, QString::number(group), name});
    }

    void addDocument(int id, const QString &category, const QString &subcategory, const QString &name,
                     const QString &path = QString()) const
    {
        exec(QStringLiteral("INSERT INTO kompo (KMP_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA) VALUES (?, ?, ?, ?, ?)"),
             {id, category, subcategory,
              path.isEmpty() ? QStringLiteral("dane/") + name + QStringLiteral(".doc") : path, name});
    }

    // Writes a document file below the installation folder.
    void writeFile(const QString &relativePath) const
    {
        const QString path = folder() + relativePath;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw TestDatabaseError("cannot write a document file");
        file.write("x");
    }

    QSqlDatabase db;

private:
    std::unique_ptr<TestDatabases> m_dbs;
};

// The values of one column of a dataset, top to bottom.
template <typename DataSet>
QStringList columnValues(const DataSet *dataSet, const QString &field)
{
    QStringList values;
    for (int row = 0; row < dataSet->recordCount(); ++row)
        values.append(dataSet->valueAt(row, field).toString());
    return values;
}

// Runs `act` on the modal dialog that the code under test is about to open; returns a flag that
// tells afterwards whether it ran.
inline std::shared_ptr<bool> WhenModal(std::function<void(QDialog *)> act)
{
    auto ran = std::make_shared<bool>(false);
    QTimer::singleShot(0, [act, ran] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            *ran = true;
            act(dialog);
        }
    });
    return ran;
}
