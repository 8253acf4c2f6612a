#pragma once

#include <QString>

// What the configurator shows of one database section.
struct TDbGroupSettings
{
    bool Embedded = false; // the file is opened by the embedded engine; host and port are not used
    QString Host;
    QString Port;
    QString Database;
    QString User;
    QString Password; // in clear; enciphered only in the file

    bool operator==(const TDbGroupSettings &) const = default;
};

// The values of the configuration file that the configurator edits.
struct TKonfigSettings
{
    QString DirDocs;
    QString DirMyDocs;
    TDbGroupSettings Docs;
    TDbGroupSettings Planner;
    TDbGroupSettings Register;
};

inline constexpr char DocsSection[] = "database_docs";
inline constexpr char PlannerSection[] = "database_planner";

// The window's texts before any file is loaded.
TKonfigSettings InitialSettings();
// What the register group shows for a file without a register section: the built-in connection
// that Pilotex then uses, without its password.
TDbGroupSettings RegisterDefaults();
// Reads the file with the configurator's defaults for missing keys; passwords deciphered.
TKonfigSettings LoadSettings(const QString &iniPath);
// Writes the folders and the document and planner sections in their fixed order (users in
// capitals, passwords enciphered), and the register section when the file has one or the
// settings differ from RegisterDefaults(). `embedded` is written only when the setting differs
// from what the file says, and host and port only for a server. Every other line of the file
// stays. Throws IniWriteError; keys written before a failure stay written.
void SaveSettings(const QString &iniPath, const TKonfigSettings &settings);

// Takes into the settings every key that the configuration file at linesPath sets among those
// the configurator edits (the lines that kompendo-server-setup prints, for example); passwords
// there are in their stored form. Returns how many keys were taken.
int MergeSettings(TKonfigSettings &settings, const QString &linesPath);

// The configurator's file: the first argument unchanged when there is one, else the file named by
// KOMPENDO_CONFIG, else Pilotex.ini in the configurator's own folder.
QString KonfigIniFileName(const QStringList &arguments);
