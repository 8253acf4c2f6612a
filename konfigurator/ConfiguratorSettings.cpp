/*
 * Maps the configuration file's folder keys and its three database sections to and from
 * TKonfigSettings, filling in per-section defaults for missing keys. LoadSettings reads each
 * section through loadGroup and deciphers the stored password. SaveSettings writes through
 * saveGroup, enciphers the password, and writes the register section only when the file already
 * has it or the settings differ from RegisterDefaults. MergeSettings overlays only the keys that a
 * second file actually contains and counts them, so a count of zero means nothing changed.
 * KonfigIniFileName picks the file that all of these act on.
 */
#include "ConfiguratorSettings.h"

#include "BuildSettings.h"
#include "Database.h"
#include "IniFile.h"
#include "Logging.h"
#include "PasswordCipher.h"

#include <QFileInfo>
#include <QStringList>

namespace {

const QString documentSection = QStringLiteral("document");
const QString registerSection = QString::fromLatin1(RegisterSection);

// Server-mode defaults shared by the document and planner groups. Only the database path differs
// between the callers, and the password always starts empty.
TDbGroupSettings serverDefaults(const QString &database)
{
    return {false, QStringLiteral("localhost"), QStringLiteral("3050"), database, QStringLiteral("SYSDBA"), {}};
}

// Each key falls back to the matching field of defaults, with two exceptions. A missing embedded
// key reads as an empty string, and SelectsEmbeddedEngine decides what that means. A missing
// password gives an empty stored form, which is still passed to DecryptPassword. The user is
// uppercased on read, so a lowercase line in the file shows as capitals, matching what saveGroup
// writes.
TDbGroupSettings loadGroup(const IniFile &ini, const QString &section, const TDbGroupSettings &defaults)
{
    TDbGroupSettings group;
    group.Embedded = SelectsEmbeddedEngine(ini.readString(section, QStringLiteral("embedded"), QString()));
    group.Host = ini.readString(section, QStringLiteral("host"), defaults.Host);
    group.Port = ini.readString(section, QStringLiteral("port"), defaults.Port);
    group.Database = ini.readString(section, QStringLiteral("database"), defaults.Database);
    group.User = ini.readString(section, QStringLiteral("user"), defaults.User).toUpper();
    const QString stored = ini.readString(section, QStringLiteral("password"), QString());
    group.Password = QString::fromUtf8(DecryptPassword(stored.toUtf8()));
    return group;
}

// The register section's missing password means the built-in one; an empty field leaves it so.
enum class MissingPassword { WriteEmpty, KeepMissing };

void saveGroup(IniFile &ini, const QString &section, const TDbGroupSettings &group, MissingPassword missingPassword)
{
    const QString embeddedKey = QStringLiteral("embedded");
    // A line that already says what the window shows stays as it was, in whatever form it has.
    if (SelectsEmbeddedEngine(ini.readString(section, embeddedKey, QString())) != group.Embedded)
        ini.writeString(section, embeddedKey, group.Embedded ? QStringLiteral("yes") : QStringLiteral("no"));
    // For the embedded engine the host and port lines are left as the file has them. loadGroup
    // still reads them, so choosing the server again later brings back the old values.
    if (!group.Embedded) {
        ini.writeString(section, QStringLiteral("host"), group.Host);
        ini.writeString(section, QStringLiteral("port"), group.Port);
    }
    ini.writeString(section, QStringLiteral("database"), group.Database);
    ini.writeString(section, QStringLiteral("user"), group.User.toUpper());
    const QString passwordKey = QStringLiteral("password");
    // KeepMissing only matters when the password is empty and the file has no password key; then
    // nothing is written and the key stays absent. For example, a register group with an empty
    // password in a file without a password line stays without one, while WriteEmpty would write
    // the enciphered form of an empty string.
    if (missingPassword == MissingPassword::KeepMissing && group.Password.isEmpty()
        && !ini.keyExists(section, passwordKey))
        return;
    ini.writeString(section, passwordKey, QString::fromLatin1(EncryptPassword(group.Password.toUtf8())));
}

// Sets the value from the key when the section has it; counts what was taken.
class KeyMerge
{
public:
    explicit KeyMerge(const QString &path) : m_ini(path) {}

    // Unlike readString with a default, this tells an empty value apart from a missing key. A key
    // that is present but empty still overwrites value and is counted.
    bool take(const QString &section, const char *key, QString &value)
    {
        const QString name = QString::fromLatin1(key);
        if (!m_ini.keyExists(section, name))
            return false;
        value = m_ini.readString(section, name, QString());
        ++m_taken;
        return true;
    }

    // Each present key counts once, embedded and password included, so a section with all six keys
    // adds six. An absent key leaves the field as it was, unlike loadGroup, which resets it to a
    // default.
    void takeGroup(const QString &section, TDbGroupSettings &group)
    {
        QString embedded;
        if (take(section, "embedded", embedded))
            group.Embedded = SelectsEmbeddedEngine(embedded);
        take(section, "host", group.Host);
        take(section, "port", group.Port);
        take(section, "database", group.Database);
        if (take(section, "user", group.User))
            group.User = group.User.toUpper();
        QString stored;
        if (take(section, "password", stored))
            group.Password = QString::fromUtf8(DecryptPassword(stored.toUtf8()));
    }

    int taken() const { return m_taken; }

private:
    IniFile m_ini;
    int m_taken = 0;
};

} // namespace

// The server groups get an empty database path here, while LoadSettings uses defaults under
// ${APP_DIR}. The folders also stay empty.
TKonfigSettings InitialSettings()
{
    TKonfigSettings settings;
    settings.Docs = serverDefaults({});
    settings.Planner = serverDefaults({});
    settings.Register = RegisterDefaults();
    return settings;
}

TDbGroupSettings RegisterDefaults()
{
    return {false,
            QString::fromUtf8(BuildSettings::RegisterDbHost),
            QStringLiteral("3050"),
            QStringLiteral("${APP_DIR}pilot.gdb"),
            QString::fromUtf8(BuildSettings::RegisterDbUser).toUpper(),
            {}};
}

TKonfigSettings LoadSettings(const QString &iniPath)
{
    const IniFile ini(iniPath);
    TKonfigSettings settings;
    settings.DirDocs = ini.readString(documentSection, QStringLiteral("documents"), QStringLiteral("${APP_DIR}"));
    settings.DirMyDocs
        = ini.readString(documentSection, QStringLiteral("my_documents"), QStringLiteral("${APP_DIR}MyDocuments"));
    settings.Docs
        = loadGroup(ini, QString::fromLatin1(DocsSection), serverDefaults(QStringLiteral("${APP_DIR}db\\KOMPO.GDB")));
    settings.Planner = loadGroup(ini, QString::fromLatin1(PlannerSection),
                                 serverDefaults(QStringLiteral("${APP_DIR}db\\TERMIN.GDB")));
    // The register group's defaults come from the build settings rather than from serverDefaults,
    // so host and user may differ from localhost and SYSDBA.
    settings.Register = loadGroup(ini, registerSection, RegisterDefaults());
    return settings;
}

void SaveSettings(const QString &iniPath, const TKonfigSettings &settings)
{
    IniFile ini(iniPath);
    ini.writeString(documentSection, QStringLiteral("documents"), settings.DirDocs);
    ini.writeString(documentSection, QStringLiteral("my_documents"), settings.DirMyDocs);
    // The document and planner sections are always written, even when nothing changed and the
    // password is empty.
    saveGroup(ini, QString::fromLatin1(DocsSection), settings.Docs, MissingPassword::WriteEmpty);
    saveGroup(ini, QString::fromLatin1(PlannerSection), settings.Planner, MissingPassword::WriteEmpty);
    // Without a section Pilotex uses the built-in register connection; it is written only when
    // the administrator set another one.
    if (ini.sectionExists(registerSection) || settings.Register != RegisterDefaults())
        saveGroup(ini, registerSection, settings.Register, MissingPassword::KeepMissing);
    qCInfo(lcConfig).noquote() << "Configuration file" << iniPath << "saved";
}

// Values are assigned into settings in place, and stored passwords are deciphered as in loadGroup.
// A return of zero means settings is untouched.
int MergeSettings(TKonfigSettings &settings, const QString &linesPath)
{
    KeyMerge merge(linesPath);
    merge.take(documentSection, "documents", settings.DirDocs);
    merge.take(documentSection, "my_documents", settings.DirMyDocs);
    merge.takeGroup(QString::fromLatin1(DocsSection), settings.Docs);
    merge.takeGroup(QString::fromLatin1(PlannerSection), settings.Planner);
    merge.takeGroup(registerSection, settings.Register);
    return merge.taken();
}

// arguments.at(0) is the program name, so a second entry is taken as the path exactly as given,
// without making it absolute. The environment path, by contrast, is made absolute against the
// current directory; for example, {prog} with the variable set to conf/a.ini gives
// <cwd>/conf/a.ini.
QString KonfigIniFileName(const QStringList &arguments)
{
    if (arguments.size() > 1)
        return arguments.at(1);
    const QString configured = qEnvironmentVariable(ConfigFileVariable);
    if (!configured.isEmpty())
        return QFileInfo(configured).absoluteFilePath();
    return GetAppDir() + QStringLiteral("Pilotex.ini");
}
