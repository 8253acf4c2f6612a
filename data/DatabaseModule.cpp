/*
 * Owns the program's three named Qt SQL connections (docs, planner and register) and opens them,
 * turning each failure into a StartupFailure that names the failed step. DataModuleCreate checks
 * the configuration file and the driver, then opens docs and then planner; ConnectRegister opens
 * the register connection on its own. The connections live in QSqlDatabase's global registry under
 * fixed names, so open and the accessors find them by name. The most recently constructed TdmfDB
 * is returned by instance().
 */
#include "DatabaseModule.h"

#include "Database.h"
#include "Logging.h"

#include <QFileInfo>
#include <QSqlError>

namespace {

// Set by the constructor and cleared by the destructor only while it still points to that object.
TdmfDB *theInstance = nullptr;

constexpr char Driver[] = "QIBASE";

} // namespace

StartupFailure::StartupFailure(Step step, const QString &detail, const QSqlError &error)
    : std::runtime_error((detail + QLatin1Char(' ') + error.text()).trimmed().toStdString()), m_step(step),
      m_detail(detail), m_error(error)
{}

TdmfDB::TdmfDB(QObject *parent) : QObject(parent)
{
    theInstance = this;
}

TdmfDB::~TdmfDB()
{
    // Docs and planner are closed first, then removed from the registry by name.
    DataModuleDestroy();
    QSqlDatabase::removeDatabase(QString::fromLatin1(DocsConnection));
    QSqlDatabase::removeDatabase(QString::fromLatin1(PlannerConnection));
    if (QSqlDatabase::contains(QString::fromLatin1(RegisterConnection))) {
        // The register connection is closed here because DataModuleDestroy handles only docs and
        // planner.
        QSqlDatabase::database(QString::fromLatin1(RegisterConnection), false).close();
        QSqlDatabase::removeDatabase(QString::fromLatin1(RegisterConnection));
    }
    if (theInstance == this)
        theInstance = nullptr;
}

TdmfDB *TdmfDB::instance()
{
    return theInstance;
}

void TdmfDB::DataModuleCreate()
{
    qCInfo(lcConfig).noquote() << "Configuration file" << GetIniFileName();
    CheckIniFile();
    CheckDriver();
    open(DocsConnection, [](QSqlDatabase &db) { ConfigureConnection(db, QStringLiteral("database_docs")); });
    open(PlannerConnection, [](QSqlDatabase &db) { ConfigureConnection(db, QStringLiteral("database_planner")); });
}

void TdmfDB::ConnectRegister()
{
    CheckDriver();
    open(RegisterConnection,
         [](QSqlDatabase &db) { ApplyConnectionProps(ReadRegisterConnectionProps(GetIniFileName()), db); });
}

void TdmfDB::DataModuleDestroy()
{
    for (const char *name : {DocsConnection, PlannerConnection}) {
        if (QSqlDatabase::contains(QString::fromLatin1(name)))
            QSqlDatabase::database(QString::fromLatin1(name), false).close();
    }
}

void TdmfDB::CheckIniFile()
{
    const QString path = GetIniFileName();
    if (!QFileInfo::exists(path))
        throw StartupFailure(StartupFailure::Step::ConfigurationFile, path);
}

// Without the Firebird client library the driver cannot be loaded: that is said plainly instead
// of failing later with an error about an invalid connection.
void TdmfDB::CheckDriver()
{
    if (!QSqlDatabase::isDriverAvailable(QString::fromLatin1(Driver)))
        throw StartupFailure(StartupFailure::Step::Driver, QString::fromLatin1(Driver));
}

void TdmfDB::open(const char *connectionName, const std::function<void(QSqlDatabase &)> &configure)
{
    const QString name = QString::fromLatin1(connectionName);
    // An existing connection is reused, so a second call reconfigures it instead of adding a
    // second connection under the same name.
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QString::fromLatin1(Driver), name);
    try {
        configure(db);
    } catch (const ConfigurationError &error) {
        qCWarning(lcConfig).noquote() << error.message();
        throw StartupFailure(StartupFailure::Step::Configuration, error.message());
    }
    // An empty host name is logged as "embedded".
    const QString where = db.hostName().isEmpty() ? QStringLiteral("embedded")
                                                  : QStringLiteral("on %1:%2").arg(db.hostName()).arg(db.port());
    if (!db.open()) {
        qCWarning(lcDatabase).noquote() << "Connection" << name << "to" << db.databaseName() << where
                                        << "failed:" << db.lastError().text();
        // The connection name becomes the detail, and the driver's error is kept for the report.
        throw StartupFailure(StartupFailure::Step::Connection, name, db.lastError());
    }
    qCInfo(lcDatabase).noquote() << "Connection" << name << "to" << db.databaseName() << where << "as" << db.userName();
}

QSqlDatabase TdmfDB::cnDocs() const
{
    // Passing false returns the handle without trying to open it, so a connection that failed to
    // open stays closed.
    return QSqlDatabase::database(QString::fromLatin1(DocsConnection), false);
}

QSqlDatabase TdmfDB::cnPlanner() const
{
    return QSqlDatabase::database(QString::fromLatin1(PlannerConnection), false);
}

QSqlDatabase TdmfDB::pilot() const
{
    return QSqlDatabase::database(QString::fromLatin1(RegisterConnection), false);
}
