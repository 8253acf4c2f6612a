#include "ErrorDisplay.h"

#include "DataSet.h"
#include "Database.h"
#include "DatabaseModule.h"
#include "Messages.h"
#include "ServerFaults.h"

Q_LOGGING_CATEGORY(lcUi, "kompendo.ui", QtInfoMsg)

namespace {

QString databaseText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.driverText().trimmed() : text;
}

QString detailsLine(const QSqlError &error)
{
    const QString text = databaseText(error);
    return text.isEmpty() ? QString() : QStringLiteral("\nSzczegóły błędu: ") + text;
}

QString closingLine()
{
    return QStringLiteral("\nAplikacja zostanie zamknięta.");
}

QString rowConflictText(const RowConflictError &conflict)
{
    QString text = conflict.kind() == RowConflictError::Kind::Changed
        ? QStringLiteral("Nie zapisano zmian: ten wiersz zmienił w międzyczasie inny użytkownik "
                         "(od chwili, gdy został tu odczytany).")
        : QStringLiteral("Nie zapisano zmian: tego wiersza nie ma już w bazie danych, usunął go "
                         "w międzyczasie inny użytkownik.");
    text += QStringLiteral(" Wpisane dane pozostają w oknie.");
    const QString details = conflict.error().databaseText().trimmed();
    if (!details.isEmpty())
        text += QStringLiteral("\nSzczegóły błędu: ") + details;
    return text;
}

QString connectionLostText(const QSqlError &cause)
{
    return QStringLiteral("Połączenie z serwerem bazy danych zostało przerwane i nie udało się go odnowić. Nic nie "
                          "zostało zapisane; wpisane dane pozostają w oknie. Spróbuj ponownie, gdy serwer będzie znów "
                          "dostępny.")
        + detailsLine(cause);
}

QString lockTimeoutText(const QSqlError &cause)
{
    return QStringLiteral("Nie zapisano zmian: ten wiersz zmienia w tej chwili inny użytkownik (wiersz jest "
                          "zablokowany przez inną transakcję). Zapis przerwano po %1 s oczekiwania. Wpisane dane "
                          "pozostają w oknie; spróbuj ponownie za chwilę.")
               .arg(LockWaitSeconds)
        + detailsLine(cause);
}

// A broken connection that reached the general error display, opened again or not.
QString connectionBrokenText(const QSqlError &error, bool reconnected)
{
    if (!reconnected)
        return connectionLostText(error);
    return QStringLiteral("Połączenie z serwerem bazy danych zostało przerwane (na przykład serwer uruchomiono "
                          "ponownie). Nic nie zostało zapisane. Połączenie jest już odnowione: spróbuj ponownie.")
        + detailsLine(error);
}

QString startupFailureText(const StartupFailure &failure)
{
    switch (failure.step()) {
    case StartupFailure::Step::ConfigurationFile:
        return QStringLiteral("Nie odnaleziono pliku konfiguracyjnego aplikacji: ") + failure.detail();
    case StartupFailure::Step::Driver:
        return QStringLiteral("Nie można załadować biblioteki klienta bazy danych Firebird "
                              "(sterownik QIBASE biblioteki Qt, pakiet libqt6sql6-ibase, i biblioteka libfbclient2).")
            + closingLine();
    case StartupFailure::Step::Configuration:
        return failure.detail() + closingLine();
    case StartupFailure::Step::Connection:
        break;
    }
    return ConnectionFailedText(DbError(failure.error()).message(), ConnectionFailedForm::MainProgram);
}

} // namespace

QString FailureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const RowConflictError &conflict) {
        return rowConflictText(conflict);
    } catch (const ConnectionLostError &error) {
        return connectionLostText(error.error());
    } catch (const LockTimeoutError &error) {
        return lockTimeoutText(error.error());
    } catch (const DbError &error) {
        return error.message();
    } catch (const ConfigurationError &error) {
        return error.message();
    } catch (const StartupFailure &failure) {
        return startupFailureText(failure);
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("Nieoczekiwany błąd programu.");
    }
}

void ReportException(std::exception_ptr failure)
{
    QString text;
    try {
        std::rethrow_exception(failure);
    } catch (const RowConflictError &conflict) {
        qCInfo(lcUi).noquote() << "Reported:" << rowConflictText(conflict);
        OfferRowReload(conflict);
        return;
    } catch (const DbError &error) {
        // A connection that broke under code with queries of its own: the connections are opened
        // again, so that the next try can work.
        if (IsConnectionLost(error.error()) && !dynamic_cast<const ConnectionLostError *>(&error))
            text = connectionBrokenText(error.error(), ReconnectBrokenConnections());
        else
            text = FailureText(failure);
    } catch (...) {
        text = FailureText(failure);
    }
    qCWarning(lcUi).noquote() << "Reported:" << text;
    ShowError(text);
}

void OfferRowReload(const RowConflictError &conflict)
{
    TDataSet *list = conflict.dataSet();
    if (!list || !list->isActive()) {
        ShowError(rowConflictText(conflict));
        return;
    }
    const QString question = conflict.kind() == RowConflictError::Kind::Changed
        ? QStringLiteral("Czy wczytać wersję zapisaną w bazie danych? Wpisane zmiany zostaną "
                         "wtedy odrzucone.")
        : QStringLiteral("Czy usunąć go także z listy? Wpisane zmiany zostaną wtedy odrzucone.");
    if (!AskYesNo(rowConflictText(conflict) + QStringLiteral("\n\n") + question))
        return;
    try {
        list->refreshRow();
    } catch (...) {
        ReportException(std::current_exception());
    }
}

void ShowDuplicateKeyError(const QString &subject)
{
    ShowErrorCaption(subject + QStringLiteral(" o takim kluczu już istnieje."),
                     QStringLiteral("Błąd zapisu do bazy danych"));
}

bool IsDuplicateKey(const QString &subject, const QSqlError &error)
{
    if (!IsDuplicateKeyError(error))
        return false;
    ShowDuplicateKeyError(subject);
    return true;
}

bool IsDuplicateKey(const QString &subject, const DbError &error)
{
    return IsDuplicateKey(subject, error.error());
}

QString ConnectionFailedText(const QString &databaseMessage, ConnectionFailedForm form)
{
    QString text = QStringLiteral("Połączenie do bazy danych nie powiodło się. \n");
    if (form == ConnectionFailedForm::MainProgram)
        text += QStringLiteral("Aplikacja zostanie zamknięta. \n");
    return text + QStringLiteral("Szczegóły błędu: \n") + databaseMessage;
}

void ConnectionFailed(const QSqlError &error, ConnectionFailedForm form)
{
    ShowError(ConnectionFailedText(DbError(error).message(), form));
}
