#pragma once

#include <QString>

class QWidget;

// Opening documents in their applications, and choosing a document file for a list.

// Opens DocumentsFolder + stored catalogue path in its application, or reports the missing file.
void OpenCatalogueDocument(const QString &storedPath, QWidget *owner);
// Opens a full path in its application, or reports the missing file; a relative path is taken
// from the current folder. An existing file that no program opens is reported as such, a file
// the user may not read is reported as such. The path names a file as written ('\' being a
// character of a name); only a path naming no file is read with '\' as separator.
void OpenDocumentFile(const QString &path, QWidget *owner);

// The file-open dialog of the document lists: starts in MyDocumentsFolder and moves it to the
// folder of the file chosen. Empty when the user cancelled.
QString ChooseDocumentFile(QWidget *owner);
