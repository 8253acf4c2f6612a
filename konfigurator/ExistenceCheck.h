#pragma once

#include <QString>

// What an existence check tells the user: an information when the thing is there, a warning
// when it is missing or not given.
struct TCheckReport
{
    bool Found = false;
    QString Text;
};

// The field names a folder; "${APP_DIR}" stands for the configurator's folder.
TCheckReport CheckFolderExists(const QString &subject, const QString &fieldText);
// The field names a file that is not a folder. Emptiness is judged on the trimmed text, but the
// file is looked up as typed.
TCheckReport CheckFileExists(const QString &subject, const QString &fieldText);

// Shows the report: ShowInfo when found, ShowWarning otherwise.
void ShowCheckReport(const TCheckReport &report);
