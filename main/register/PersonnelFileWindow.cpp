/*
 * The personnel-file editor shows the current row of the personnel-file list on six tab pages of
 * bound fields, two of which hold grids of the file's employment periods and children. Each grid's
 * Add, Edit and Delete buttons act on its own list and open that list's own editor, after linking
 * new rows to the file through its ID. The constructor builds the grids first and lets listPage
 * move them onto their pages. basicPage and militaryPage keep the two edits that showEvent later
 * enables or disables, according to whether the database has their columns.
 */
#include "PersonnelFileWindow.h"

#include "Buttons.h"
#include "ErrorDisplay.h"
#include "FieldLink.h"
#include "RegisterEditors.h"
#include "RegisterGrid.h"
#include "RegisterLists.h"
#include "TableExport.h"

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// The grids are built in the initializer list, in declaration order, before the body runs, because
// listPage later takes them over; each column spec gives the field, the header and the width in
// pixels.
Takta::Takta(TRegisterLists *lists, TZatrudnienie *employmentEditor, TDzieci *childEditor, QWidget *parent)
    : TRegisterEditor(lists->dsakta, QStringLiteral("Akta osobowe"), CloseBox::Hidden, parent), m_lists(lists),
      m_employmentEditor(employmentEditor), m_childEditor(childEditor), m_pages(new QTabWidget(this)),
      m_employmentGrid(NewRegisterGrid(this, lists->dszatr,
                                       {{QStringLiteral("OD"), QStringLiteral("Od"), 64},
                                        {QStringLiteral("DOZAT"), QStringLiteral("Do"), 64},
                                        {QStringLiteral("PRACODAWCA"), QStringLiteral("Pracodawca"), 364},
                                        {QStringLiteral("STANOWISKO"), QStringLiteral("Stanowisko"), 200}})),
      m_childrenGrid(NewRegisterGrid(this, lists->dsdzieci,
                                     {{QStringLiteral("IMIE"), QStringLiteral("Imię"), 444},
                                      {QStringLiteral("DATAURODZ"), QStringLiteral("Data urodzenia"), 244}}))
{
    // Added to the body before the tab widget, so the note sits above the pages; it stays hidden
    // until showEvent finds a missing column.
    m_missingColumns = new QLabel(this);
    m_missingColumns->setObjectName(QStringLiteral("lblMissingColumns"));
    m_missingColumns->setWordWrap(true);
    m_missingColumns->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_missingColumns->hide();
    body()->addWidget(m_missingColumns);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // The bars of tabs take the focus; the tab widgets themselves would be empty stops. The policy
    // passes on to a bar, the tab widget's focus proxy, which gets its own back.
    m_pages->setFocusPolicy(Qt::NoFocus);
    m_pages->tabBar()->setFocusPolicy(Qt::TabFocus);
    m_employmentGrid->setAccessibleName(QStringLiteral("Okresy zatrudnienia"));
    m_childrenGrid->setAccessibleName(QStringLiteral("Dzieci"));
    // The tabs appear in the order they are added, so "Dane podstawowe" is in front on first
    // showing; building basicPage and militaryPage here also sets m_issuedIn and
    // m_militarySpecialty, which showEvent dereferences.
    m_pages->addTab(basicPage(), QStringLiteral("Dane podstawowe"));
    m_pages->addTab(employmentPage(), QStringLiteral("Zatrudnienie"));
    m_pages->addTab(educationPage(), QStringLiteral("Edukacja"));
    m_pages->addTab(militaryPage(), QStringLiteral("Wojsko"));
    m_pages->addTab(childrenPage(), QStringLiteral("Dzieci"));
    m_pages->addTab(otherPage(), QStringLiteral("Inne"));
    body()->addWidget(m_pages);
    resize(760, 440);
    // Makes one title function per list, read when an export runs, not now, so the title names the
    // file current at that moment: the list name, a dash, then the trimmed NAZWISKOIMIE, as in
    // "Dzieci – " followed by the name.
    const auto ofPerson = [lists](const QString &list) {
        return [lists, list] {
            return list + QStringLiteral(" – ")
                + lists->qakta->value(QStringLiteral("NAZWISKOIMIE")).toString().trimmed();
        };
    };
    AddTableExportMenu(m_employmentGrid, ofPerson(QStringLiteral("Przebieg zatrudnienia")));
    AddTableExportMenu(m_childrenGrid, ofPerson(QStringLiteral("Dzieci")));
}

// A register database made before DOWWYDW and NRSPECWOJ existed lacks them until its
// administrator runs the upgrade step; their fields then stay disabled and the window says so,
// instead of failing at every key typed.
void Takta::showEvent(QShowEvent *event)
{
    TRegisterEditor::showEvent(event);
    // With the list closed, fieldIndex cannot tell which columns exist, so the fields and the note
    // are left as they were.
    if (!m_lists->qakta->isActive())
        return;
    struct Field
    {
        QLineEdit *edit;
        QString column;
        QString label;
    };
    QStringList missing;
    for (const Field &field :
         {Field{m_issuedIn, QStringLiteral("DOWWYDW"), QStringLiteral("Dowód wydany w")},
          Field{m_militarySpecialty, QStringLiteral("NRSPECWOJ"), QStringLiteral("Numer specjalności wojskowej")}}) {
        // A negative index means the open query has no such column; for example, an older database
        // lacking NRSPECWOJ disables only the military-specialty edit.
        const bool present = m_lists->qakta->fieldIndex(field.column) >= 0;
        field.edit->setEnabled(present);
        field.edit->setPlaceholderText(present ? QString() : QStringLiteral("wymaga uaktualnienia bazy"));
        if (!present)
            missing << QStringLiteral("„") + field.label + QStringLiteral("”");
    }
    m_missingColumns->setVisible(!missing.isEmpty());
    // The missing labels are quoted and joined with " i ", so with both columns absent the note
    // names „Dowód wydany w” i „Numer specjalności wojskowej”.
    m_missingColumns->setText(
        QStringLiteral(
            "Baza rejestru nie ma jeszcze kolumn dla pól %1, więc tych pól nie można wypełnić. Administrator dodaje je "
            "bez utraty danych skryptem %2 z folderu programu (najpierw robi on kopię zapasową bazy).")
            .arg(missing.join(QStringLiteral(" i ")), DatabaseUpgradeScript));
}

// A shorthand for textField, bound to this window's data source; a maxLength of 0 is passed on
// unchanged.
QLineEdit *Takta::text(const QString &field, int maxLength)
{
    return textField(field, maxLength);
}

// Each inner list becomes one line of captioned fields with equal stretch, so the fields of a line
// share its width. The final stretch keeps the lines at the top. The page has no parent until
// addTab takes it.
QWidget *Takta::fieldsPage(const QList<QList<LabelledField>> &rows)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    for (const QList<LabelledField> &row : rows) {
        auto *line = new QHBoxLayout;
        for (const LabelledField &field : row)
            line->addWidget(Labelled(field.first, field.second), 1);
        layout->addLayout(line);
    }
    layout->addStretch();
    return page;
}

// The place the identity card was issued in and the issuing authority are two values, each
// with a column of its own; the place of birth is asked once.
QWidget *Takta::basicPage()
{
    auto *birthDate = dateField(QStringLiteral("DATAURODZ"));
    // Kept in a member so that showEvent can disable it when the DOWWYDW column is absent.
    m_issuedIn = text(QStringLiteral("DOWWYDW"), 255);
    return fieldsPage({
        {{QStringLiteral("Nazwisko i imię (imiona)"), text(QStringLiteral("NAZWISKOIMIE"), 255)}},
        {{QStringLiteral("Nazwisko rodowe"), text(QStringLiteral("NAZWISKOROD"), 255)},
         {QStringLiteral("Imiona rodziców"), text(QStringLiteral("IMIONARODZ"), 255)},
         {QStringLiteral("Nazwisko rodowe matki"), text(QStringLiteral("NAZWISKORODMATKI"), 255)}},
        {{QStringLiteral("Data urodzenia"), birthDate},
         {QStringLiteral("Miejsce urodzenia"), text(QStringLiteral("MIEJSCEURODZ"), 255)},
         {QStringLiteral("Obywalelstwo"), text(QStringLiteral("OBYWATELSTWO"), 100)}},
        {{QStringLiteral("NIP"), text(QStringLiteral("NIP"), 30)},
         {QStringLiteral("Pesel"), text(QStringLiteral("PESEL"), 100)}},
        {{QStringLiteral("Telefon"), text(QStringLiteral("TELEFON"), 100)},
         {QStringLiteral("Fax"), text(QStringLiteral("FAX"), 50)},
         {QStringLiteral("E-mail"), text(QStringLiteral("EMAIL"), 100)}},
        {{QStringLiteral("Seria dowodu osobistego"), text(QStringLiteral("SERIADOW"), 50)},
         {QStringLiteral("Nr dowodu osobistego"), text(QStringLiteral("NRDOW"), 50)},
         {QStringLiteral("Dowód wydany w"), m_issuedIn}},
        {{QStringLiteral("Dowód wydany przez"), text(QStringLiteral("DOWWYDPRZEZ"), 255)}},
    });
}

// Builds the Add, Edit and Remove buttons in parallel from commands and names, so both lists must
// keep the same length and order. With prefix "Zatr", the object names are btnDodajZatr,
// btnEdytujZatr and btnUsunZatr, while the captions keep their trailing space.
QWidget *Takta::listPage(QTableView *grid, const QString &prefix, void (Takta::*add)(), void (Takta::*edit)(),
                         void (Takta::*remove)())
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *buttons = new QHBoxLayout;
    const QList<QPair<QString, void (Takta::*)()>> commands
        = {{QStringLiteral("Dodaj "), add}, {QStringLiteral("Edytuj "), edit}, {QStringLiteral("Usuń "), remove}};
    const QStringList names = {QStringLiteral("Dodaj"), QStringLiteral("Edytuj"), QStringLiteral("Usun")};
    for (int i = 0; i < commands.size(); ++i) {
        QPushButton *button = MakeButton(QStringLiteral("btn") + names.at(i) + prefix, commands.at(i).first, {}, page);
        ConnectCommand(button, &QPushButton::clicked, this, commands.at(i).second);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    // The grid was created with the window as parent, and is moved onto this page before it is
    // laid out.
    grid->setParent(page);
    layout->addWidget(grid);
    return page;
}

QWidget *Takta::employmentPage()
{
    return listPage(m_employmentGrid, QStringLiteral("Zatr"), &Takta::AddEmployment, &Takta::EditEmployment,
                    &Takta::DeleteEmployment);
}

// One multi-line editor bound to a single memo field, with the object name "mem" plus the field,
// such as memKURSY. Tab leaves the editor for the next stop instead of typing a tab character.
QWidget *Takta::notesPage(const QString &field, const QString &name)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *edit = new QPlainTextEdit(page);
    edit->setObjectName(QStringLiteral("mem") + field);
    edit->setAccessibleName(name);
    edit->setTabChangesFocus(true);
    LinkField(edit, dataSource(), field);
    layout->addWidget(edit);
    return page;
}

QWidget *Takta::educationPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    // The inner tab widget gets the same focus setup as the outer one, so its tab bar, not the
    // widget, is the Tab stop.
    auto *inner = new QTabWidget(page);
    inner->setObjectName(QStringLiteral("PageControl2"));
    inner->setFocusPolicy(Qt::NoFocus);
    inner->tabBar()->setFocusPolicy(Qt::TabFocus);
    inner->addTab(fieldsPage({
                      {{QStringLiteral("Wykształcenie"), text(QStringLiteral("WYKSZTAUCENIE"))}},
                      {{QStringLiteral("Nazwa szkoły i rok jej ukończenia"), text(QStringLiteral("NAZWASZKOLY"))}},
                      {{QStringLiteral("Zawód"), text(QStringLiteral("ZAWOD"))},
                       {QStringLiteral("Specjalność"), text(QStringLiteral("SPECJALNOSC"))}},
                      {{QStringLiteral("Stopień"), text(QStringLiteral("STOPIEN"))},
                       {QStringLiteral("Tytuł zawodowy - naukowy"), text(QStringLiteral("TYTUL"))}},
                  }),
                  QStringLiteral("Wykształcenie"));
    // The title serves as both the editor's accessible name and the tab's text.
    for (const auto &[field, title] :
         {std::pair{QStringLiteral("WYKSZTUZUP"), QStringLiteral("Wykształcenie uzupełniające")},
          std::pair{QStringLiteral("KURSY"), QStringLiteral("Kursy")},
          std::pair{QStringLiteral("STUDIAPOD"), QStringLiteral("Studia podyplomowe")}})
        inner->addTab(notesPage(field, title), title);
    layout->addWidget(inner);
    return page;
}

QWidget *Takta::militaryPage()
{
    // Kept in a member so that showEvent can disable it when the NRSPECWOJ column is absent.
    m_militarySpecialty = text(QStringLiteral("NRSPECWOJ"));
    return fieldsPage({
        {{QStringLiteral("Stosunek do powszechnego obowiązku obrony"), text(QStringLiteral("STOSUNEKDOWOJSKA"))},
         {QStringLiteral("Stopień wojskowy"), text(QStringLiteral("STOPIENWOJ"))}},
        {{QStringLiteral("Numer specjalności wojskowej"), m_militarySpecialty},
         {QStringLiteral("Przynależność ewidencyjna do WKU"), text(QStringLiteral("WKU"))}},
        {{QStringLiteral("Numer książeczki wojskowej"), text(QStringLiteral("NRKSWOJ"))},
         {QStringLiteral("Przydział mobilizacyjny do sił zbrojnych RP"), text(QStringLiteral("PRZYDZIALMOB"))}},
    });
}

QWidget *Takta::childrenPage()
{
    return listPage(m_childrenGrid, QStringLiteral("Dzieci"), &Takta::AddChild, &Takta::EditChild, &Takta::DeleteChild);
}

QWidget *Takta::otherPage()
{
    return fieldsPage(
        {{{QStringLiteral("Osoba, którą należy zawiadomić w razie wypadku"), text(QStringLiteral("OSOBADOWYP"))}}});
}

// A sub-list row belongs to the file shown. On an empty file list that file is started first
// (a new file takes its key when it is started), so that the row gets its key instead of an
// empty link.
void Takta::startFileIfNone()
{
    if (m_lists->qakta->recordCount() == 0)
        m_lists->qakta->edit();
}

// The file is started first and its ID read before the sub-list row is appended, so the new row
// copies the key of the file shown into its own ID column, the link to its owner.
void Takta::startSubListRow(TDataSet *list)
{
    startFileIfNone();
    const QVariant file = m_lists->qakta->value(QStringLiteral("ID"));
    list->append();
    list->setValue(QStringLiteral("ID"), file);
}

void Takta::AddEmployment()
{
    TDataSet *periods = m_lists->qzatr;
    startSubListRow(periods);
    // A new period starts and ends today until the user changes it in the employment editor, which
    // opens on the appended row.
    periods->setValue(QStringLiteral("OD"), QDate::currentDate());
    periods->setValue(QStringLiteral("DOZAT"), QDate::currentDate());
    m_employmentEditor->exec();
}

void Takta::EditEmployment()
{
    // An empty sub-list may belong to a file not yet started, so the file is started before the
    // editor opens.
    if (m_lists->qzatr->recordCount() == 0)
        startFileIfNone();
    m_employmentEditor->exec();
}

void Takta::DeleteEmployment()
{
    // On an empty list the command does nothing; otherwise the list's current row is removed.
    if (m_lists->qzatr->recordCount() > 0)
        m_lists->qzatr->remove();
}

void Takta::AddChild()
{
    TDataSet *children = m_lists->qdzieci;
    startSubListRow(children);
    // A new child's birth date is preset to today, like a new file's in the personnel-files page.
    children->setValue(QStringLiteral("DATAURODZ"), QDate::currentDate());
    m_childEditor->exec();
}

void Takta::EditChild()
{
    // Same rule as EditEmployment: an empty children list first starts the file if the file list
    // is empty.
    if (m_lists->qdzieci->recordCount() == 0)
        startFileIfNone();
    m_childEditor->exec();
}

void Takta::DeleteChild()
{
    // Nothing is removed when the children list is empty.
    if (m_lists->qdzieci->recordCount() > 0)
        m_lists->qdzieci->remove();
}
