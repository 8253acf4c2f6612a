/*
 * Shows a planned vCard import as a table with one row per card: the organisation, or else the
 * person's name, then the town, the first phone, the e-mail and what the import will do with the
 * card. Rows the plan would import start checked in the name column. Skipped rows get no checkable
 * flag, so the user cannot turn them on. chosen() returns a copy of the plan with every unchecked
 * row turned into Skip, and the import button is enabled only while at least one row is checked.
 */
#include "ContractorImportDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// ColumnCount comes last, so it equals the number of columns; the table size and the item loop
// rely on this.
enum Column { Name, Town, Phone, Email, Action, ColumnCount };

// The text of the last column, chosen by the planned action.
QString actionText(const RegisterContacts::Planned &entry)
{
    switch (entry.action) {
    case RegisterContacts::Planned::Action::Add:
        return QStringLiteral("nowy kontrahent");
    case RegisterContacts::Planned::Action::Update:
        return QStringLiteral("uzupełni kontrahenta o tej nazwie i miejscowości");
    case RegisterContacts::Planned::Action::Skip:
        // A skipped card falls through to its reason, as does any action not named above.
        break;
    }
    return QStringLiteral("pominięta: ") + entry.reason;
}

} // namespace

ContractorImportDialog::ContractorImportDialog(const QString &file, QList<RegisterContacts::Planned> planned,
                                               QWidget *parent)
    : QDialog(parent), m_planned(std::move(planned))
{
    setObjectName(QStringLiteral("ContractorImportDialog"));
    setWindowTitle(QStringLiteral("Importuj kontrahentów z vCard"));
    auto *explanation
        = new QLabel(QStringLiteral("Wizytówki z pliku „%1”. Kontrahent o tej samej nazwie i miejscowości "
                                    "zostanie uzupełniony danymi z wizytówki, a nie dodany drugi raz. "
                                    "Odznacz wizytówki, których nie chcesz importować.")
                         .arg(QDir::toNativeSeparators(file)),
                     this);
    explanation->setWordWrap(true);

    // One row per plan entry, in the plan's order, so a row index is also the plan index; chosen()
    // relies on this.
    cardList = new QTableWidget(int(m_planned.size()), ColumnCount, this);
    cardList->setObjectName(QStringLiteral("CardList"));
    cardList->setHorizontalHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Miejscowość"),
                                         QStringLiteral("Telefon"), QStringLiteral("E-mail"),
                                         QStringLiteral("Import")});
    cardList->setSelectionBehavior(QAbstractItemView::SelectRows);
    cardList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cardList->verticalHeader()->hide();
    cardList->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < m_planned.size(); ++row) {
        const RegisterContacts::Planned &entry = m_planned.at(row);
        const Contact &card = entry.card;
        // phones.value(0) gives an empty string when the card has no phone.
        const QStringList texts{card.organisation.isEmpty() ? card.name : card.organisation, card.town,
                                card.phones.value(0), card.email, actionText(entry)};
        for (int column = 0; column < ColumnCount; ++column) {
            auto *item = new QTableWidgetItem(texts.at(column));
            if (column == Name) {
                // Skipped rows are selectable only: neither enabled nor checkable, so they show
                // greyed and stay unchecked.
                const bool importable = entry.action != RegisterContacts::Planned::Action::Skip;
                item->setFlags(importable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable
                                          : Qt::ItemIsSelectable);
                item->setCheckState(importable ? Qt::Checked : Qt::Unchecked);
            }
            cardList->setItem(row, column, item);
        }
    }
    cardList->resizeColumnsToContents();
    cardList->setMinimumSize(720, 320);

    auto *buttons = new QDialogButtonBox(this);
    importButton = buttons->addButton(QStringLiteral("&Importuj zaznaczone"), QDialogButtonBox::AcceptRole);
    importButton->setObjectName(QStringLiteral("ImportCardsButton"));
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("Cancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(cardList, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // itemChanged also fires when a check box is toggled, so the button follows every check and
    // uncheck.
    connect(cardList, &QTableWidget::itemChanged, this, &ContractorImportDialog::updateButton);
    // Sets the starting state; when every card is skipped, the button starts disabled.
    updateButton();
}

QList<RegisterContacts::Planned> ContractorImportDialog::chosen() const
{
    // Works on a copy, so m_planned stays as planned and chosen() can be called more than once.
    QList<RegisterContacts::Planned> result = m_planned;
    for (int row = 0; row < result.size(); ++row) {
        if (cardList->item(row, Name)->checkState() != Qt::Checked)
            result[row].action = RegisterContacts::Planned::Action::Skip;
    }
    return result;
}

void ContractorImportDialog::updateButton()
{
    bool any = false;
    // Stops at the first checked row; the null check passes over rows that have no item in the
    // name column.
    for (int row = 0; row < cardList->rowCount() && !any; ++row)
        any = cardList->item(row, Name) && cardList->item(row, Name)->checkState() == Qt::Checked;
    importButton->setEnabled(any);
}
