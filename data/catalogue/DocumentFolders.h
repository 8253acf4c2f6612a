#pragma once

#include <QString>

class QWidget;

// The two document folders of the configuration file, read once at start-up.

// Reads both folders. Returns false when the documents folder is empty: its message has
// been shown and the program must end. An empty my-documents folder is reported and
// start-up goes on.
bool ReadDocumentFolders();

QString DocumentsFolder();
QString MyDocumentsFolder();
void SetMyDocumentsFolder(const QString &folder);

// Opens DocumentsFolder + stored catalogue path in its application, or reports the missing file.
void OpenCatalogueDocument(const QString &storedPath, QWidget *owner);
// Opens a full path in its application, or reports the missing file; a relative path is taken
// from the current folder. A file the desktop refuses to open is reported the same way.
void OpenDocumentFile(const QString &path, QWidget *owner);

// The file-open dialog of the document lists: starts in MyDocumentsFolder and moves it to the
// folder of the file chosen. Empty when the user cancelled.
QString ChooseDocumentFile(QWidget *owner);

// Removes leading and trailing blanks and control characters.
QString TrimBlanksAndControls(const QString &text);
