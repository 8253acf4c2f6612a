/*
 * Turns failures carried as std::exception_ptr into the Polish texts the user is shown, and shows
 * them. FailureText rethrows the failure and picks a text by its dynamic type; the handlers are
 * tried in order, so the specific error types come before DbError and std::exception.
 * ReportFailure builds on it: a row conflict goes to OfferRowReload instead, and a connection that
 * broke under a plain DbError is reopened before the text is made. The text is then logged to
 * kompendo.ui and shown. TypedValues only adds the sentence saying that the typed values stay in
 * the window.
 */
#include "ErrorDisplay.h"

#include "DataSet.h"
#include "Database.h"
#include "DatabaseModule.h"
#include "Messages.h"
#include "ServerFaults.h"

Q_LOGGING_CATEGORY(lcUi, "kompendo.ui", QtInfoMsg)

namespace {

// Prefers the server's text and falls back to the driver's when the server gave none, so that a
// failure on the client side still has details.
QString databaseText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.driverText().trimmed() : text;
}

// Empty when neither text exists, so that no bare "Szczegóły błędu:" heading is shown.
QString detailsLine(const QSqlError &error)
{
    const QString text = databaseText(error);
    return text.isEmpty() ? QString() : QStringLiteral("\nSzczegóły błędu: ") + text;
}

QString closingLine()
{
    return QStringLiteral("\nAplikacja zostanie zamknięta.");
}

// The sentence that says where what the user typed is, when there is a window that holds it.
QString typedValuesLine(TypedValues typed)
{
    return typed == TypedValues::KeptInWindow ? QStringLiteral(" Wpisane dane pozostają w oknie.") : QString();
}

QString rowConflictText(const RowConflictError &conflict, TypedValues typed)
{
    QString text = conflict.kind() == RowConflictError::Kind::Changed
        ? QStringLiteral("Nie zapisano zmian: ten wiersz zmienił w międzyczasie inny użytkownik "
                         "(od chwili, gdy został tu odczytany).")
        : QStringLiteral("Nie zapisano zmian: tego wiersza nie ma już w bazie danych, usunął go "
                         "w międzyczasie inny użytkownik.");
    text += typedValuesLine(typed);
    // Only the server's text is used here, without the driver fallback that detailsLine has.
    const QString details = conflict.error().databaseText().trimmed();
    if (!details.isEmpty())
        text += QStringLiteral("\nSzczegóły błędu: ") + details;
    return text;
}

QString connectionLostText(const QSqlError &cause, TypedValues typed)
{
    return QStringLiteral("Połączenie z serwerem bazy danych zostało przerwane i nie udało się go odnowić. Nic nie "
                          "zostało zapisane.")
        + typedValuesLine(typed) + QStringLiteral(" Spróbuj ponownie, gdy serwer będzie znów dostępny.")
        + detailsLine(cause);
}

QString lockTimeoutText(const QSqlError &cause, TypedValues typed)
{
    return QStringLiteral("Nie zapisano zmian: te dane zmienia w tej chwili inny użytkownik (wiersz jest "
                          "zablokowany przez inną transakcję). Zapis przerwano po %1 s oczekiwania.")
               .arg(LockWaitSeconds)
        + typedValuesLine(typed) + QStringLiteral(" Spróbuj ponownie za chwilę.") + detailsLine(cause);
}

// A write that waited for a row which the other transaction then changed (Firebird's "update
// conflicts with concurrent update"): nothing of the write is stored.
QString concurrentChangeText(const QSqlError &cause, TypedValues typed)
{
    return QStringLiteral("Nie zapisano zmian: te same dane zmienił w tej chwili inny użytkownik. Nic nie zostało "
                          "zapisane.")
        + typedValuesLine(typed) + QStringLiteral(" Spróbuj ponownie.") + detailsLine(cause);
}

// A broken connection that reached the general error display, opened again or not.
QString connectionBrokenText(const QSqlError &error, bool reconnected, TypedValues typed)
{
    // When reopening failed, the user gets the same text as for a lost connection.
    if (!reconnected)
        return connectionLostText(error, typed);
    return QStringLiteral("Połączenie z serwerem bazy danych zostało przerwane (na przykład serwer uruchomiono "
                          "ponownie). Nic nie zostało zapisane.")
        + typedValuesLine(typed) + QStringLiteral(" Połączenie jest już odnowione: spróbuj ponownie.")
        + detailsLine(error);
}

// With one path, the file is named inside the sentence. With several, at most Named are listed,
// then a count of the rest: for 13 paths, 10 lines and then "i 3 innych.".
QString pathTooLongText(const PathTooLongError &error)
{
    constexpr int Named = 10;
    const QStringList &paths = error.paths();
    QString text = paths.size() == 1
        ? QStringLiteral("Nie zapisano: ścieżka pliku jest dłuższa niż %1 znaków, które mieści baza danych.\n Plik: ")
                .arg(error.columnLength())
            + paths.first() + QLatin1Char('.')
        : QStringLiteral("Nie zapisano niczego: ścieżki %1 plików są dłuższe niż %2 znaków, które mieści baza danych:")
              .arg(paths.size())
              .arg(error.columnLength());
    // A single path is already in the first sentence, so only a list of several paths is appended
    // here.
    if (paths.size() > 1) {
        for (const QString &path : paths.mid(0, Named))
            text += QStringLiteral("\n ") + path;
        if (paths.size() > Named)
            text += QStringLiteral("\n i %1 innych.").arg(paths.size() - Named);
    }
    return text
        + (paths.size() == 1
               ? QStringLiteral(
                   "\nPrzenieś plik do folderu o krótszej ścieżce albo skróć nazwy jego folderów lub jego nazwę.")
               : QStringLiteral(
                   "\nPrzenieś pliki do folderu o krótszej ścieżce albo skróć nazwy folderów lub plików."));
}

QString startupFailureText(const StartupFailure &failure)
{
    // ConfigurationFile adds no closing line. The Connection step leaves the switch and becomes
    // the main program's connection-failure text, which says that the program will close.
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

QString FailureText(std::exception_ptr failure, TypedValues typed)
{
    try {
        std::rethrow_exception(failure);
    } catch (const RowConflictError &conflict) {
        return rowConflictText(conflict, typed);
    } catch (const ConnectionLostError &error) {
        return connectionLostText(error.error(), typed);
    } catch (const LockTimeoutError &error) {
        return lockTimeoutText(error.error(), typed);
    } catch (const DbError &error) {
        // A DbError with the update-conflict SQL code gets the concurrent-change text; any other
        // DbError shows its own message.
        if (error.sqlCode() == UpdateConflictCode)
            return concurrentChangeText(error.error(), typed);
        return error.message();
    } catch (const ConfigurationError &error) {
        return error.message();
    } catch (const PathTooLongError &error) {
        return pathTooLongText(error);
    } catch (const StartupFailure &failure) {
        return startupFailureText(failure);
    } catch (const std::exception &error) {
        // what() is taken as text in the local 8-bit encoding.
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("Nieoczekiwany błąd programu.");
    }
}

void ReportFailure(std::exception_ptr failure, TypedValues typed)
{
    QString text;
    try {
        std::rethrow_exception(failure);
    } catch (const RowConflictError &conflict) {
        // Logged at info rather than warning, and the function returns, because the user is asked
        // about the row instead of being shown a second error.
        qCInfo(lcUi).noquote() << "Reported:" << rowConflictText(conflict, typed);
        OfferRowReload(conflict, typed);
        return;
    } catch (const DbError &error) {
        // A connection that broke under code with queries of its own: the connections are opened
        // again, so that the next try can work.
        if (IsConnectionLost(error.error()) && !dynamic_cast<const ConnectionLostError *>(&error))
            text = connectionBrokenText(error.error(), ReconnectBrokenConnections(), typed);
        else
            text = FailureText(failure, typed);
    } catch (...) {
        // A ConnectionLostError is left out of the reconnect branch above because its text already
        // says that reopening failed.
        text = FailureText(failure, typed);
    }
    // Every failure except a row conflict ends here: it is logged as a warning and shown in one
    // error window.
    qCWarning(lcUi).noquote() << "Reported:" << text;
    ShowError(text);
}

void ReportException(std::exception_ptr failure)
{
    ReportFailure(failure, TypedValues::None);
}

void ReportEditorFailure(std::exception_ptr failure)
{
    ReportFailure(failure, TypedValues::KeptInWindow);
}

void OfferRowReload(const RowConflictError &conflict, TypedValues typed)
{
    TDataSet *list = conflict.dataSet();
    // With no dataset, or a closed one, there is no row to read again, so only the conflict text
    // is shown.
    if (!list || !list->isActive()) {
        ShowError(rowConflictText(conflict, typed));
        return;
    }
    // Both kinds lead to the same refreshRow call; the question only says what that call means for
    // a changed row and for a deleted one.
    QString question = conflict.kind() == RowConflictError::Kind::Changed
        ? QStringLiteral("Czy wczytać wersję zapisaną w bazie danych?")
        : QStringLiteral("Czy usunąć go także z listy?");
    if (typed == TypedValues::KeptInWindow)
        question += QStringLiteral(" Wpisane zmiany zostaną wtedy odrzucone.");
    if (!AskYesNo(rowConflictText(conflict, typed) + QStringLiteral("\n\n") + question))
        return;
    // A failure of the reload is reported as a plain command failure, with no typed values
    // mentioned.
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

// Returns true after showing the message, so the caller can stop without a report of its own.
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
    // The Configurator form leaves out the sentence saying the application will close.
    if (form == ConnectionFailedForm::MainProgram)
        text += QStringLiteral("Aplikacja zostanie zamknięta. \n");
    return text + QStringLiteral("Szczegóły błędu: \n") + databaseMessage;
}

void ConnectionFailed(const QSqlError &error, ConnectionFailedForm form)
{
    // The text comes from DbError's message, so it is worded as every other database failure is.
    ShowError(ConnectionFailedText(DbError(error).message(), form));
}
