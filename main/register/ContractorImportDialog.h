#pragma once

#include "RegisterContacts.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

// Shows what importing the cards of a vCard file would do, card by card (a new contractor, an
// update of the contractor with the same name and town, or why a card is left out), and lets the
// user leave out any card before the import.
class ContractorImportDialog : public QDialog
{
    Q_OBJECT
public:
    ContractorImportDialog(const QString &file, QList<RegisterContacts::Planned> planned, QWidget *parent = nullptr);

    // The plan with the cards the user left out marked as skipped.
    QList<RegisterContacts::Planned> chosen() const;

private:
    void updateButton();

    QTableWidget *cardList; // object CardList
    QPushButton *importButton; // "Importuj zaznaczone", object ImportCardsButton

    QList<RegisterContacts::Planned> m_planned;
};
