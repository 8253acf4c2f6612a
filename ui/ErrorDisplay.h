#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>

class DbError;
class QSqlError;
class RowConflictError;

// The general error display: what the user is told, in Polish and with the database's own text,
// of a failure that nobody closer to it had anything to say about. The data library reports
// failures as typed errors; the words for them are here.

// kompendo.ui: every failure reported to the user, what reached the event loop, desktop requests
// that were refused.
Q_DECLARE_LOGGING_CATEGORY(lcUi)

// Whether the command that failed came from a window that still holds what the user typed (an
// editor's "Ok"): only then does the message say so.
enum class TypedValues { None, KeptInWindow };

// The text for the failure.
QString FailureText(std::exception_ptr failure, TypedValues typed = TypedValues::None);
// Shows the failure. A row that another user changed or deleted is offered to be read again
// (OfferRowReload); a connection that broke is opened again and the text says whether it is back.
void ReportFailure(std::exception_ptr failure, TypedValues typed);
// ReportFailure of a command with nothing typed (a click, a drag, a delete).
void ReportException(std::exception_ptr failure);
// ReportFailure of a window's store whose window stays open with the typed values.
void ReportEditorFailure(std::exception_ptr failure);

// Shows the conflict and asks whether to read the row again (the user's values stay otherwise).
void OfferRowReload(const RowConflictError &conflict, TypedValues typed = TypedValues::None);

// The database helpers' messages.
void ShowDuplicateKeyError(const QString &subject);
// True (after reporting it) when the error is a duplicate key (-803); false otherwise, showing nothing.
bool IsDuplicateKey(const QString &subject, const DbError &error);
bool IsDuplicateKey(const QString &subject, const QSqlError &error);

enum class ConnectionFailedForm { MainProgram, Configurator };
QString ConnectionFailedText(const QString &databaseMessage, ConnectionFailedForm form);
// Shows the connection-failure text. In the main program the caller then ends the program.
void ConnectionFailed(const QSqlError &error, ConnectionFailedForm form = ConnectionFailedForm::MainProgram);

using FailureReport = void (*)(std::exception_ptr failure);

// Runs a command the user gave (a click, a key, a drop) and reports its failure there, where the
// command started: the failure goes no further. True when the command ran to its end. `report`
// is the general error display unless the command's window has words of its own for some
// failures.
template <typename Command>
bool RunCommand(Command &&command, FailureReport report = &ReportException)
{
    try {
        command();
        return true;
    } catch (...) {
        report(std::current_exception());
        return false;
    }
}

// Connects a signal to a command of `context`, a member function without arguments or a function
// object, run through RunCommand: the connection shows where the command's failures go.
template <typename Sender, typename Signal, typename Context, typename Command>
QMetaObject::Connection ConnectCommand(Sender *sender, Signal signal, Context *context, Command command,
                                       FailureReport report = &ReportException)
{
    return QObject::connect(sender, signal, context, [context, command, report] {
        RunCommand(
            [&] {
                if constexpr (std::is_member_function_pointer_v<Command>)
                    std::invoke(command, context);
                else
                    command();
            },
            report);
    });
}
