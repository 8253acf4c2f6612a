#include "ConfiguratorSettings.h"

#include "Database.h"
#include "IniFile.h"
#include "Logging.h"
#include "PasswordCipher.h"

#include <QStringList>

namespace {

const QString documentSection = QStringLiteral("document");

TDbGroupSettings loadGroup(const IniFile &ini, const QString &section, const QString &defaultDatabase)
{
    TDbGroupSettings group;
    group.Host = ini.readString(section, QStringLiteral("host"), QStringLiteral("localhost"));
    group.Port = ini.readString(section, QStringLiteral("port"), QStringLiteral("3050"));
    group.Database = ini.readString(section, QStringLiteral("database"), defaultDatabase);
    group.User = ini.readString(section, QStringLiteral("user"), QStringLiteral("SYSDBA")).toUpper();
    const QString stored = ini.readString(section, QStringLiteral("password"), QString());
    group.Password = QString::fromUtf8(DecryptPassword(stored.toUtf8()));
    return group;
}

void saveGroup(IniFile &ini, const QString &section, const TDbGroupSettings &group)
{
    ini.writeString(section, QStringLiteral("host"), group.Host);
    ini.writeString(section, QStringLiteral("port"), group.Port);
    ini.writeString(section, QStringLiteral("database"), group.Database);
    ini.writeString(section, QStringLiteral("user"), group.User.toUpper());
    ini.writeString(section, QStringLiteral("password"), QString::fromLatin1(EncryptPassword(group.Password.toUtf8())));
}

} // namespace

TKonfigSettings InitialSettings()
{
    TKonfigSettings settings;
    for (TDbGroupSettings *group : {&settings.Docs, &settings.Planner}) {
        group->Host = QStringLiteral("localhost");
        group->Port = QStringLiteral("3050");
        group->User = QStringLiteral("SYSDBA");
    }
    return settings;
}

TKonfigSettings LoadSettings(const QString &iniPath)
{
    const IniFile ini(iniPath);
    TKonfigSettings settings;
    settings.DirDocs = ini.readString(documentSection, QStringLiteral("documents"), QStringLiteral("${APP_DIR}"));
    settings.DirMyDocs
        = ini.readString(documentSection, QStringLiteral("my_documents"), QStringLiteral("${APP_DIR}MyDocuments"));
    settings.Docs = loadGroup(ini, QString::fromLatin1(DocsSection), QStringLiteral("${APP_DIR}db\\KOMPO.GDB"));
    settings.Planner = loadGroup(ini, QString::fromLatin1(PlannerSection), QStringLiteral("${APP_DIR}db\\TERMIN.GDB"));
    return settings;
}

void SaveSettings(const QString &iniPath, const TKonfigSettings &settings)
{
    IniFile ini(iniPath);
    ini.writeString(documentSection, QStringLiteral("documents"), settings.DirDocs);
    ini.writeString(documentSection, QStringLiteral("my_documents"), settings.DirMyDocs);
    saveGroup(ini, QString::fromLatin1(DocsSection), settings.Docs);
    saveGroup(ini, QString::fromLatin1(PlannerSection), settings.Planner);
    qCInfo(lcConfig).noquote() << "Configuration file" << iniPath << "saved";
}

QString KonfigIniFileName(const QStringList &arguments)
{
    if (arguments.size() > 1)
        return arguments.at(1);
    return GetAppDir() + QStringLiteral("Pilotex.ini");
}
