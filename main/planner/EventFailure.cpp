#include "EventFailure.h"

#include "ErrorDisplay.h"
#include "ItemSource.h"
#include "Logging.h"
#include "Messages.h"

namespace {

QString conflictText(const EventConflictError &conflict)
{
    switch (conflict.kind()) {
    case EventConflictError::Kind::Changed:
        return QStringLiteral("Nie zapisano zmian: wydarzenie „%1” zmienił w międzyczasie inny użytkownik. Wpisane "
                              "dane pozostają w oknie: „Ok” zapisze je teraz w miejsce tamtych zmian, „Anuluj” je "
                              "porzuci.")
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

} // namespace

QString EventFailureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EventConflictError &conflict) {
        return conflictText(conflict);
    } catch (...) {
        return FailureText(failure);
    }
}

void ReportEventFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EventConflictError &conflict) {
        const QString text = conflictText(conflict);
        qCInfo(lcPlanner).noquote() << "Reported:" << text;
        ShowError(text);
    } catch (...) {
        ReportException(failure);
    }
}
