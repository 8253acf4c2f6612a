#pragma once

#include <QString>

// What the configurator shows of one database section.
struct TDbGroupSettings
{
    QString Host;
    QString Port;
    QString Database;
    QString User;
    QString Password; // in clear; enciphered only in the file
};

// The ten values of the configuration file that the configurator edits.
struct TKonfigSettings
{
    QString DirDocs;
    QString DirMyDocs;
    TDbGroupSettings Docs;
    TDbGroupSettings Planner;
};

inline constexpr char DocsSection[] = "database_docs";
inline constexpr char PlannerSection[] = "database_planner";

// The window's texts before any file is loaded.
TKonfigSettings InitialSettings();
// Reads the file with the configurator's defaults for missing keys; passwords deciphered.
TKonfigSettings LoadSettings(const QString &iniPath);
// Writes the ten keys in their fixed order (users in capitals, passwords enciphered); every
// other line of the file stays. Throws IniWriteError; keys written before a failure stay written.
void SaveSettings(const QString &iniPath, const TKonfigSettings &settings);

// The configurator's file: the first argument unchanged when there is one, else Pilotex.ini
// in the configurator's own folder.
QString KonfigIniFileName(const QStringList &arguments);
