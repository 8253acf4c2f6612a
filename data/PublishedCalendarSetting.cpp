/*
 * Reads and writes the published calendar's file entry through IniFile. Path trims the value and
 * expands "${APP_DIR}" in it, and Write stores the value trimmed.
 */
#include "PublishedCalendarSetting.h"

#include "Database.h"
#include "IniFile.h"

namespace PublishedCalendarSetting {

QString Read(const QString &iniPath)
{
    return IniFile(iniPath).readString(QString::fromLatin1(Section), QString::fromLatin1(FileKey), {});
}

QString Path(const QString &iniPath)
{
    const QString value = Read(iniPath).trimmed();
    return value.isEmpty() ? QString() : NativeLocalPath(ExpandAppDir(value));
}

void Write(const QString &iniPath, const QString &value)
{
    IniFile ini(iniPath);
    // An empty value adds no key to a file that has none, but an existing key is overwritten with
    // an empty one.
    if (value.trimmed().isEmpty() && !ini.keyExists(QString::fromLatin1(Section), QString::fromLatin1(FileKey)))
        return;
    ini.writeString(QString::fromLatin1(Section), QString::fromLatin1(FileKey), value.trimmed());
}

} // namespace PublishedCalendarSetting
