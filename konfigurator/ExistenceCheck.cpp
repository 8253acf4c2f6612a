/*
 * Turns a typed folder or file path into a report of one of three outcomes (not given, given but
 * absent, present) and shows it as an information or a warning. Both checks expand "${APP_DIR}"
 * and pass the result through NativeLocalPath before asking QFileInfo.
 */
#include "ExistenceCheck.h"

#include "Database.h"
#include "Messages.h"

#include <QFileInfo>

namespace {

TCheckReport notGiven(const QString &subject)
{
    return {false, subject + QStringLiteral(" nie jest zadany.")};
}

TCheckReport existence(const QString &subject, bool found)
{
    return {found, subject + (found ? QStringLiteral(" istnieje.") : QStringLiteral(" nie istnieje."))};
}

QString localPath(const QString &text)
{
    return NativeLocalPath(ExpandAppDir(text));
}

} // namespace

TCheckReport CheckFolderExists(const QString &subject, const QString &fieldText)
{
    const QString trimmed = fieldText.trimmed();
    if (trimmed.isEmpty())
        return notGiven(subject);
    // isDir is false for a plain file, so a file at the path reports the folder as missing.
    return existence(subject, QFileInfo(localPath(trimmed)).isDir());
}

TCheckReport CheckFileExists(const QString &subject, const QString &fieldText)
{
    if (fieldText.trimmed().isEmpty())
        return notGiven(subject);
    return existence(subject, QFileInfo(localPath(fieldText)).isFile());
}

void ShowCheckReport(const TCheckReport &report)
{
    if (report.Found)
        ShowInfo(report.Text);
    else
        ShowWarning(report.Text);
}
