/*
 * Implements the import's progress callbacks with a QProgressDialog. The two counting callbacks
 * redraw and let events run only when due() allows, which is at most every 100 ms. Between those
 * moments they only report whether "Anuluj" was pressed. Both return false once it has been. The
 * two questions go through AskYesNo and return the user's answer.
 */
#include "ImportProgressDialog.h"

#include "Messages.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// A count that changes ten times a second is readable, and the events it lets through keep
// the windows responsive at a cost the import does not notice.
constexpr qint64 UpdateIntervalMs = 100;
// The dialog appears only if the import is still running half a second after it starts.
constexpr int ShowAfterMs = 500;

} // namespace

ImportProgressDialog::ImportProgressDialog(QWidget *owner)
    : m_dialog(QStringLiteral("Wyszukiwanie plików ..."), QStringLiteral("Anuluj"), 0, 0, owner)
{
    m_dialog.setObjectName(QStringLiteral("ImportProgress"));
    m_dialog.setWindowTitle(QStringLiteral("Import dokumentów"));
    m_dialog.setWindowModality(Qt::ApplicationModal);
    m_dialog.setMinimumDuration(ShowAfterMs);
    // With both off, reaching the maximum neither hides nor rewinds the dialog, so the last count
    // stays on screen until its owner ends it.
    m_dialog.setAutoClose(false);
    m_dialog.setAutoReset(false);
    m_dialog.setMinimumWidth(380);
    m_sinceUpdate.start();
}

bool ImportProgressDialog::due()
{
    if (m_sinceUpdate.elapsed() < UpdateIntervalMs)
        return false;
    // The next update falls due 100 ms after this one, not after the first call.
    m_sinceUpdate.restart();
    return true;
}

bool ImportProgressDialog::keepGoing()
{
    // The dialog shows itself from a timer, which runs only while the events get through.
    QCoreApplication::processEvents();
    return !m_dialog.wasCanceled();
}

bool ImportProgressDialog::searching(qsizetype filesFound)
{
    if (!due())
        return !m_dialog.wasCanceled();
    m_dialog.setLabelText(QStringLiteral("Wyszukiwanie plików ... znaleziono: %1").arg(filesFound));
    return keepGoing();
}

bool ImportProgressDialog::unreadableFolders(const QStringList &folders)
{
    QStringList shown;
    for (const QString &folder : folders)
        shown.append(QStringLiteral(" ") + QDir::toNativeSeparators(folder));
    return AskYesNo(
        QStringLiteral("Nie można odczytać tych folderów (brak prawa do ich odczytu), więc ich plików nie da "
                       "się zaimportować:\n%1\nCzy zaimportować pozostałe? Foldery, którym nadasz prawo "
                       "odczytu, dołączysz później, importując ten sam folder ponownie.")
            .arg(shown.join(QLatin1Char('\n'))));
}

bool ImportProgressDialog::completeEarlierImport(const EarlierImport &earlier)
{
    return AskYesNo(
        QStringLiteral("Ten folder był już importowany do tej kategorii, ale tamten import nie został "
                       "dokończony: zapisano %1 z %2 dokumentów (podkategorie: %3).\nCzy dokończyć tamten "
                       "import? „Tak” doda tylko brakujące dokumenty, bez powtórzeń. „Nie” zaimportuje cały "
                       "folder jeszcze raz, jako nowe podkategorie.")
            .arg(earlier.documentsStored)
            .arg(earlier.filesFound)
            .arg(earlier.subcategories.join(QStringLiteral(", "))));
}

bool ImportProgressDialog::importing(qsizetype filesStored, qsizetype filesTotal)
{
    // The last file always updates, whatever the throttle, so the dialog ends on "120 z 120"
    // rather than on an earlier count.
    if (filesStored < filesTotal && !due())
        return !m_dialog.wasCanceled();
    m_dialog.setMaximum(int(filesTotal));
    m_dialog.setValue(int(filesStored));
    m_dialog.setLabelText(QStringLiteral("Zaimportowano plików: %1 z %2").arg(filesStored).arg(filesTotal));
    return keepGoing();
}
