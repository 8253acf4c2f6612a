/*
 * Builds the application object: the constructor sets the Polish default locale and loads Qt's
 * Polish translations. notify() catches any exception an event handler lets escape and passes it
 * to ReportException, which shows it through ShowError with a message chosen by exception type.
 */
#include "uApplication.h"

#include "uDB.h"
#include "uMsg.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

KompendoApplication::KompendoApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    InstallPolishTranslations(*this);
}

bool KompendoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Returning false after reporting marks the event as not handled, and the event loop keeps
        // running.
        ReportException(std::current_exception());
        return false;
    }
}

void InstallPolishTranslations(QCoreApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    auto *translator = new QTranslator(&app);
    // On load failure the translator is deleted at once, and Qt's built-in texts remain.
    if (translator->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void ReportException(std::exception_ptr failure)
{
    // Handlers are tried in order, so the types with their own message() come before
    // std::exception, and anything else gets a fixed text.
    try {
        std::rethrow_exception(failure);
    } catch (const DbError &error) {
        ShowError(error.message());
    } catch (const ConfigurationError &error) {
        ShowError(error.message());
    } catch (const std::exception &error) {
        ShowError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowError(QStringLiteral("Nieoczekiwany błąd programu."));
    }
}
