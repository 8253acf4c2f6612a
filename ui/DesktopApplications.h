#pragma once

#include <QString>

// What became of a request to open a file in the application the desktop associates with its
// type.
struct DocumentOpening
{
    enum class Result { Opened, NoProgram, Failed };
    Result result = Result::Opened;
    // NoProgram: the file's type as the desktop names it, with its MIME name.
    QString fileType;
    // Failed: the desktop's own message.
    QString error;
};

// Opens the file with the desktop's default application for its type (the associations of the
// freedesktop.org MIME applications lists, through GIO). The program started closes every
// descriptor but its standard ones, so it holds no database file of ours.
DocumentOpening OpenWithDefaultApplication(const QString &path);

// Tells the user why the desktop did not open the file (nothing when it did).
void ShowOpeningFailure(const DocumentOpening &opening, const QString &path);
