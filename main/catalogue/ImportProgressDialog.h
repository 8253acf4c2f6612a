#pragma once

#include "CatalogueImport.h"

#include <QElapsedTimer>
#include <QProgressDialog>

class QWidget;

// The progress of an import as a modal dialog with a count and "Anuluj". It appears only when
// the import takes more than a moment, and it keeps the program's windows painted while the
// import runs: between rows it lets the events through a few times a second.
class ImportProgressDialog : public ImportProgress
{
public:
    explicit ImportProgressDialog(QWidget *owner);

    bool searching(qsizetype filesFound) override;
    bool unreadableFolders(const QStringList &folders) override;
    bool completeEarlierImport(const EarlierImport &earlier) override;
    bool importing(qsizetype filesStored, qsizetype filesTotal) override;

    QProgressDialog *dialog() { return &m_dialog; }

private:
    // True when the dialog is due for a new count.
    bool due();
    bool keepGoing();

    QProgressDialog m_dialog;
    QElapsedTimer m_sinceUpdate;
};
