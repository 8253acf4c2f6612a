#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

class QSqlDatabase;

enum class DocumentKind { Catalogue, MyDocument };

// A document whose text the index holds: a catalogue document (each name and path once, as the
// name search lists them) or an entry of my documents.
struct SourceDocument
{
    DocumentKind kind = DocumentKind::Catalogue;
    QString name;
    QString category; // "Moje dokumenty" for my documents
    QString storedPath; // as stored: relative to the documents folder, or full for my documents
    QString filePath; // the file on this machine

    // Tells documents apart in the index; the same for the same kind, path and name.
    QByteArray key() const;
};

class SourceReadError : public std::runtime_error
{
public:
    explicit SourceReadError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The category under which my documents are listed.
QString MyDocumentsCategory();

// The file of a stored catalogue path below the documents folder ('\' of paths stored on
// Windows read as '/').
QString CatalogueFilePath(const QString &documentsFolder, const QString &storedPath);

// Every catalogue document and every entry of my documents of the document database, in the
// order of their names. Throws SourceReadError with the database's message.
QList<SourceDocument> ReadSourceDocuments(const QSqlDatabase &docs, const QString &documentsFolder);

// What tells whether a file changed since it was indexed: its size and time of change; empty
// for a file that does not exist.
QString FileStamp(const QString &filePath);
