/*
 * Lists the documents whose text gets indexed, read from two tables of the document database:
 * catalogue entries from kompo, one per distinct name and path, and entries from mydocs. Each
 * entry gets the path of its file on this machine, and key() gives it a stable identity in the
 * index. FileStamp gives the size and change time that tell whether a file must be read again.
 */
#include "SourceDocuments.h"

#include "Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

void execOrThrow(QSqlQuery &query, const QString &statement)
{
    query.setForwardOnly(true);
    if (!query.exec(statement))
        throw SourceReadError(query.lastError().text());
}

} // namespace

QByteArray SourceDocument::key() const
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The kind letter goes first, so a catalogue document and one of my documents with the same
    // path and name get different keys; the newline between path and name keeps "a" + "bc" apart
    // from "ab" + "c".
    hash.addData(kind == DocumentKind::Catalogue ? QByteArrayView("K") : QByteArrayView("M"));
    hash.addData(storedPath.toUtf8());
    hash.addData(QByteArrayView("\n", 1));
    hash.addData(name.toUtf8());
    return hash.result().toHex();
}

QString MyDocumentsCategory()
{
    return QStringLiteral("Moje dokumenty");
}

QString CatalogueFilePath(const QString &documentsFolder, const QString &storedPath)
{
    QString folder = documentsFolder;
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    // A slash is added only when the folder lacks one, so "docs" and "docs/" with "forms/a.pdf"
    // both give "docs/forms/a.pdf" before the joined path is trimmed and made native.
    return NativeLocalPath(TrimBlanksAndControls(folder + storedPath));
}

QList<SourceDocument> ReadSourceDocuments(const QSqlDatabase &docs, const QString &documentsFolder)
{
    QList<SourceDocument> documents;
    QSqlQuery query(docs);
    // Grouping by name and path gives each pair once even when it is filed under several
    // categories; MIN picks one category for it, the same one on every run.
    execOrThrow(query,
                QStringLiteral("SELECT nazwa, sciezka, MIN(kategoria) FROM kompo "
                               "WHERE nazwa IS NOT NULL AND sciezka IS NOT NULL GROUP BY nazwa, sciezka"));
    while (query.next()) {
        SourceDocument document;
        document.name = query.value(0).toString();
        document.storedPath = query.value(1).toString();
        document.category = query.value(2).toString();
        document.filePath = CatalogueFilePath(documentsFolder, document.storedPath);
        documents.append(std::move(document));
    }
    if (query.lastError().isValid())
        throw SourceReadError(query.lastError().text());

    execOrThrow(query, QStringLiteral("SELECT md_name, md_path FROM mydocs WHERE md_path IS NOT NULL"));
    while (query.next()) {
        SourceDocument document;
        document.kind = DocumentKind::MyDocument;
        document.name = query.value(0).toString();
        document.storedPath = query.value(1).toString();
        document.category = MyDocumentsCategory();
        document.filePath = NativeLocalPath(TrimBlanksAndControls(document.storedPath));
        documents.append(std::move(document));
    }
    if (query.lastError().isValid())
        throw SourceReadError(query.lastError().text());
    return documents;
}

QString FileStamp(const QString &filePath)
{
    const QFileInfo info(filePath);
    if (!info.isFile())
        return QString();
    return QString::number(info.size()) + QLatin1Char(':') + QString::number(info.lastModified().toMSecsSinceEpoch());
}
