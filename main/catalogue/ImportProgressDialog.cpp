#include "ImportProgressDialog.h"

#include <QCoreApplication>

namespace {

// A count that changes ten times a second is readable, and the events it lets through keep
// the windows responsive at a cost the import does not notice.
constexpr qint64 UpdateIntervalMs = 100;
constexpr int ShowAfterMs = 500;

} // namespace

ImportProgressDialog::ImportProgressDialog(QWidget *owner)
    : m_dialog(QStringLiteral("Wyszukiwanie plików ..."), QStringLiteral("Anuluj"), 0, 0, owner)
{
    m_dialog.setObjectName(QStringLiteral("ImportProgress"));
    m_dialog.setWindowTitle(QStringLiteral("Import dokumentów"));
    m_dialog.setWindowModality(Qt::ApplicationModal);
    m_dialog.setMinimumDuration(ShowAfterMs);
    m_dialog.setAutoClose(false);
    m_dialog.setAutoReset(false);
    m_dialog.setMinimumWidth(380);
    m_sinceUpdate.start();
}

bool ImportProgressDialog::due()
{
    if (m_sinceUpdate.elapsed() < UpdateIntervalMs)
        return false;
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

bool ImportProgressDialog::importing(qsizetype filesStored, qsizetype filesTotal)
{
    if (filesStored < filesTotal && !due())
        return !m_dialog.wasCanceled();
    m_dialog.setMaximum(int(filesTotal));
    m_dialog.setValue(int(filesStored));
    m_dialog.setLabelText(QStringLiteral("Zaimportowano plików: %1 z %2").arg(filesStored).arg(filesTotal));
    return keepGoing();
}
