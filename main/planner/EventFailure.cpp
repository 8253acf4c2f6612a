/*
 * Turns a failed store of an event into a message for the user. EventFailureText and the two
 * report functions each rethrow the stored exception to learn its type. An EventConflictError gets
 * the planner's own text from conflictText; every other failure goes to the general FailureText or
 * ReportFailure with the same TypedValues. TypedValues changes only the wording of a Changed
 * conflict, which says that the typed data is still in the window when it is KeptInWindow.
 */
#include "EventFailure.h"

#include "ItemSource.h"
#include "Logging.h"
#include "Messages.h"

namespace {

// NotInList breaks out of the switch to the final return. Any kind value outside the three cases
// also reaches that return.
QString conflictText(const EventConflictError &conflict, TypedValues typed)
{
    switch (conflict.kind()) {
    case EventConflictError::Kind::Changed:
        if (typed == TypedValues::KeptInWindow)
            return QStringLiteral("Nie zapisano zmian: wydarzenie „%1” zmienił w międzyczasie inny użytkownik. Wpisane "
                                  "dane pozostają w oknie: „Zapisz” zapisze je teraz w miejsce tamtych zmian, "
                                  "„Anuluj” je porzuci.")
                .arg(conflict.subject());
        return QStringLiteral("Nie zapisano zmian: wydarzenie „%1” zmienił w międzyczasie inny użytkownik. Terminarz "
                              "pokazuje je teraz takie, jakie jest zapisane w bazie danych.")
            .arg(conflict.subject());
    case EventConflictError::Kind::Deleted:
        return QStringLiteral("Wydarzenia „%1” nie ma już w terminarzu: zostało usunięte w innym miejscu. Zmiany nie "
                              "zostały zapisane.")
            .arg(conflict.subject());
    case EventConflictError::Kind::NotInList:
        break;
    }
    return QStringLiteral("Nie odnaleziono w terminarzu wydarzenia „%1”.").arg(conflict.subject());
}

// Rethrowing is how the dynamic type of the exception_ptr is tested. The catch-all passes the
// original pointer on unchanged, so the general reporter sees the same exception.
void report(std::exception_ptr failure, TypedValues typed)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EventConflictError &conflict) {
        const QString text = conflictText(conflict, typed);
        qCInfo(lcPlanner).noquote() << "Reported:" << text;
        ShowError(text);
    } catch (...) {
        ReportFailure(failure, typed);
    }
}

} // namespace

QString EventFailureText(std::exception_ptr failure, TypedValues typed)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EventConflictError &conflict) {
        return conflictText(conflict, typed);
    } catch (...) {
        return FailureText(failure, typed);
    }
}

void ReportEventFailure(std::exception_ptr failure)
{
    report(failure, TypedValues::None);
}

void ReportEventDialogFailure(std::exception_ptr failure)
{
    report(failure, TypedValues::KeptInWindow);
}
