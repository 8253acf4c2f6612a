/*
 * Builds the "Wymiana danych" menu of a register page and carries out its commands: writing
 * contacts from the register connection to a vCard file, importing contractors from one, and
 * exporting the page's list to spreadsheets. The import opens a clone of the register connection
 * for the span of ImportContractors and plans the import on it. ContractorImportDialog then lets
 * the user uncheck cards, the chosen part of the plan is applied, and the contractor list is
 * reopened so that the new rows show. Exchange and database errors are caught and shown as
 * messages, and the command methods return whether they succeeded.
 */
#include "ContactsCommands.h"

#include "ContactsExchange.h"
#include "ContractorImportDialog.h"
#include "DataSet.h"
#include "Database.h"
#include "DatabaseModule.h"
#include "ErrorDisplay.h"
#include "ExchangeError.h"
#include "Messages.h"
#include "RegisterLists.h"
#include "TableData.h"
#include "TableExport.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>

namespace {

// A connection of its own for the import's transaction, so that the register's lists are not
// drawn into it; closed and removed when done.
class ImportConnection
{
public:
    // Clones the register connection under Name and opens it; when opening fails, the clone is
    // removed again and the database error is thrown, so no half-made connection stays registered.
    ImportConnection()
    {
        QSqlDatabase copy = QSqlDatabase::cloneDatabase(QString::fromLatin1(TdmfDB::RegisterConnection), Name);
        if (!copy.open()) {
            const QSqlError error = copy.lastError();
            // The handle is dropped before removeDatabase, because Qt warns when a connection is
            // removed while a QSqlDatabase still refers to it.
            copy = QSqlDatabase();
            QSqlDatabase::removeDatabase(Name);
            throw DbError(error);
        }
    }
    ~ImportConnection()
    {
        // Passing false looks the connection up without opening it again just to close it; the
        // temporary handle is gone before removeDatabase runs.
        QSqlDatabase::database(Name, false).close();
        QSqlDatabase::removeDatabase(Name);
    }
    ImportConnection(const ImportConnection &) = delete;
    ImportConnection &operator=(const ImportConnection &) = delete;

    // The planning call and the import call both reach the clone by this name.
    static inline const QString Name = QStringLiteral("registerImport");
};

// Starting folder of both the save and the open dialog.
QString documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

// The page owns this object as its QObject parent; the lists are only referred to.
ContactsCommands::ContactsCommands(TRegisterLists *lists, QWidget *page) : QObject(page), m_lists(lists), m_page(page)
{}

// The button gets no menu here; AttachTo gives it one later. InstantPopup opens the menu on a
// plain click.
QToolButton *ContactsCommands::MakeButton(QWidget *page)
{
    auto *button = new QToolButton(page);
    button->setObjectName(QStringLiteral("ExchangeButton"));
    button->setText(QStringLiteral("Wymiana danych"));
    button->setIcon(QIcon::fromTheme(QStringLiteral("document-send")));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolTip(QStringLiteral("Kontakty do telefonu (vCard), lista do arkusza kalkulacyjnego"));
    button->setMinimumHeight(32);
    return button;
}

// The menu is a child of the button, so it lives as long as the button does.
void ContactsCommands::AttachTo(QToolButton *button, QTableView *list, const QString &listTitle, bool withImport)
{
    auto *menu = new QMenu(button);
    QAction *vcard = menu->addAction(QIcon::fromTheme(QStringLiteral("x-office-address-book")),
                                     QStringLiteral("Eksportuj kontakty do &vCard (telefon, Thunderbird)…"));
    vcard->setObjectName(QStringLiteral("ExportVCardAction"));
    ConnectCommand(vcard, &QAction::triggered, this, &ContactsCommands::exportContactsClicked);
    if (withImport) {
        QAction *import = menu->addAction(QIcon::fromTheme(QStringLiteral("document-import")),
                                          QStringLiteral("&Importuj kontrahentów z vCard…"));
        import->setObjectName(QStringLiteral("ImportVCardAction"));
        ConnectCommand(import, &QAction::triggered, this, &ContactsCommands::importContractorsClicked);
    }
    menu->addSeparator();
    // The table is built from the view only when an export action is chosen, so it holds the rows
    // shown at that moment; the view must outlive the menu.
    AddTableExportActions(menu, m_page->window(), [list, listTitle] { return TableOfView(*list, listTitle); });
    button->setMenu(menu);
}

bool ContactsCommands::ExportContacts(const QString &path)
{
    try {
        // The returned count of cards goes into the message.
        const int cards = ExportContactsFile(QString::fromLatin1(TdmfDB::RegisterConnection), path);
        ShowInfo(QStringLiteral("Zapisano kontakty (wizytówki: %L1) w pliku „%2”. Otwórz ten plik w telefonie albo "
                                "w książce adresowej Thunderbirda, aby je dodać.")
                     .arg(cards)
                     .arg(QDir::toNativeSeparators(path)));
        return true;
    } catch (const ExchangeError &error) {
        ShowError(error.message());
        return false;
    }
}

void ContactsCommands::exportContactsClicked()
{
    QString path = Presenter().chooseSaveFile(m_page->window(), QStringLiteral("Eksportuj kontakty do vCard"),
                                              QDir(documents()).filePath(QStringLiteral("kontakty.vcf")),
                                              QStringLiteral("Wizytówki vCard (*.vcf)"));
    if (path.isEmpty())
        return;
    // A name typed without an extension gets ".vcf": "kontakty" becomes "kontakty.vcf", while
    // "kontakty.txt" is kept as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".vcf");
    ExportContacts(path);
}

bool ContactsCommands::ImportContractors(const QString &path)
{
    try {
        QList<RegisterContacts::Planned> planned;
        // The connection lives to the end of the try block, so its destructor closes and removes
        // it on every way out: success, cancel, or an exception.
        ImportConnection connection;
        planned = PlanContactsImport(ImportConnection::Name, path);
        ContractorImportDialog dialog(path, planned, m_page->window());
        // On cancel nothing has been written and false is returned.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // chosen() gives the plan with every unchecked card marked Skip.
        const RegisterContacts::Result result = ImportPlannedContacts(ImportConnection::Name, path, dialog.chosen());
        // Reopening with its own SQL brings the added and updated contractors into the list.
        m_lists->qklienci->reopen(m_lists->qklienci->sql());
        ShowInfo(QStringLiteral("Zaimportowano wizytówki z pliku „%1” (nowi kontrahenci: %L2, uzupełnieni: %L3).")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(result.added)
                     .arg(result.updated));
        return true;
    } catch (const ExchangeError &error) {
        ShowError(error.message());
    } catch (const DbError &error) {
        ShowError(QStringLiteral("Nie zaimportowano niczego z pliku „%1”: nie można połączyć się z bazą rejestru: %2")
                      .arg(QDir::toNativeSeparators(path), error.message()));
    }
    // Reached only after an error has been shown.
    return false;
}

void ContactsCommands::importContractorsClicked()
{
    const QString path
        = Presenter().chooseOpenFile(m_page->window(), QStringLiteral("Importuj kontrahentów z vCard"), documents(),
                                     QStringLiteral("Wizytówki vCard (*.vcf *.vcard);;Wszystkie pliki (*)"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        ImportContractors(path);
}
