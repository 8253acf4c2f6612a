#pragma once

#include <QString>

// Where the configuration file names the calendar file that Pilotex keeps up to date for phones
// and other calendar programs: key "file" of section "published_calendar". An empty or missing
// value keeps publishing off. "${APP_DIR}" stands for the program's folder.
namespace PublishedCalendarSetting {

inline constexpr char Section[] = "published_calendar";
inline constexpr char FileKey[] = "file";

// The value as written in the file.
QString Read(const QString &iniPath);
// The path to write, "${APP_DIR}" replaced; empty when publishing is off.
QString Path(const QString &iniPath);
// Writes the value; a file that never named a calendar is left as it is while the value is empty.
// Throws IniWriteError.
void Write(const QString &iniPath, const QString &value);

} // namespace PublishedCalendarSetting
