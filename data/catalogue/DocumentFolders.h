#pragma once

#include <QString>

// The two document folders of the configuration file, read once at start-up.

// What reading the folders found: start-up ends when the documents folder is empty, and goes on
// (after telling the user) when only the my-documents folder is.
enum class DocumentFoldersRead { Read, DocumentsFolderEmpty, MyDocumentsFolderEmpty };

// Reads both folders from the configuration file (GetIniFileName()); with an empty documents
// folder the my-documents folder is not read.
DocumentFoldersRead ReadDocumentFolders();

QString DocumentsFolder();
QString MyDocumentsFolder();
void SetMyDocumentsFolder(const QString &folder);
