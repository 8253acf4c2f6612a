#include "PersonnelFileWindow.h"

#include "ErrorDisplay.h"
#include "FieldLink.h"
#include "RegisterEditors.h"
#include "RegisterGrid.h"
#include "RegisterLists.h"

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString s(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

Takta::Takta(TRegisterLists *lists, TZatrudnienie *employmentEditor, TDzieci *childEditor, QWidget *parent)
    : TRegisterEditor(lists->dsakta, s("Akta osobowe"), CloseBox::Hidden, parent), m_lists(lists),
      m_employmentEditor(employmentEditor), m_childEditor(childEditor), m_pages(new QTabWidget(this)),
      m_employmentGrid(NewRegisterGrid(this, lists->dszatr,
                                       {{s("OD"), s("Od"), 64},
                                        {s("DOZAT"), s("Do"), 64},
                                        {s("PRACODAWCA"), s("Pracodawca"), 364},
                                        {s("STANOWISKO"), s("Stanowisko"), 200}})),
      m_childrenGrid(NewRegisterGrid(this, lists->dsdzieci,
                                     {{s("IMIE"), s("Imię"), 444}, {s("DATAURODZ"), s("Data urodzenia"), 244}}))
{
    m_missingColumns = new QLabel(this);
    m_missingColumns->setObjectName(s("lblMissingColumns"));
    m_missingColumns->setWordWrap(true);
    m_missingColumns->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_missingColumns->hide();
    body()->addWidget(m_missingColumns);
    m_pages->setObjectName(s("PageControl1"));
    m_pages->addTab(basicPage(), s("Dane podstawowe"));
    m_pages->addTab(employmentPage(), s("Zatrudnienie"));
    m_pages->addTab(educationPage(), s("Edukacja"));
    m_pages->addTab(militaryPage(), s("Wojsko"));
    m_pages->addTab(childrenPage(), s("Dzieci"));
    m_pages->addTab(otherPage(), s("Inne"));
    body()->addWidget(m_pages);
    resize(760, 440);
}

// A register database made before DOWWYDW and NRSPECWOJ existed lacks them until its
// administrator runs the upgrade step; their fields then stay disabled and the window says so,
// instead of failing at every key typed.
void Takta::showEvent(QShowEvent *event)
{
    TRegisterEditor::showEvent(event);
    if (!m_lists->qakta->isActive())
        return;
    struct Field
    {
        QLineEdit *edit;
        QString column;
        QString label;
    };
    QStringList missing;
    for (const Field &field : {Field{m_issuedIn, s("DOWWYDW"), s("Dowód wydany w")},
                               Field{m_militarySpecialty, s("NRSPECWOJ"), s("Numer specjalności wojskowej")}}) {
        const bool present = m_lists->qakta->fieldIndex(field.column) >= 0;
        field.edit->setEnabled(present);
        field.edit->setPlaceholderText(present ? QString() : s("wymaga uaktualnienia bazy"));
        if (!present)
            missing << s("„") + field.label + s("”");
    }
    m_missingColumns->setVisible(!missing.isEmpty());
    m_missingColumns->setText(
        s("Baza rejestru nie ma jeszcze kolumn dla pól %1, więc tych pól nie można wypełnić. Administrator dodaje je "
          "bez utraty danych skryptem %2 z folderu programu (isql-fb -i %2 ścieżka-do-bazy).")
            .arg(missing.join(s(" i ")), PersonnelFileUpgradeScript));
}

QLineEdit *Takta::text(const QString &field, int maxLength)
{
    return textField(field, maxLength);
}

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
    auto *birthDate = dateField(s("DATAURODZ"));
    m_issuedIn = text(s("DOWWYDW"), 255);
    return fieldsPage({
        {{s("Nazwisko i imię (imiona)"), text(s("NAZWISKOIMIE"), 255)}},
        {{s("Nazwisko rodowe"), text(s("NAZWISKOROD"), 255)},
         {s("Imiona rodziców"), text(s("IMIONARODZ"), 255)},
         {s("Nazwisko rodowe matki"), text(s("NAZWISKORODMATKI"), 255)}},
        {{s("Data urodzenia"), birthDate},
         {s("Miejsce urodzenia"), text(s("MIEJSCEURODZ"), 255)},
         {s("Obywalelstwo"), text(s("OBYWATELSTWO"), 100)}},
        {{s("NIP"), text(s("NIP"), 30)}, {s("Pesel"), text(s("PESEL"), 100)}},
        {{s("Telefon"), text(s("TELEFON"), 100)}, {s("Fax"), text(s("FAX"), 50)}, {s("E-mail"), text(s("EMAIL"), 100)}},
        {{s("Seria dowodu osobistego"), text(s("SERIADOW"), 50)},
         {s("Nr dowodu osobistego"), text(s("NRDOW"), 50)},
         {s("Dowód wydany w"), m_issuedIn}},
        {{s("Dowód wydany przez"), text(s("DOWWYDPRZEZ"), 255)}},
    });
}

QWidget *Takta::listPage(QTableView *grid, const QString &prefix, void (Takta::*add)(), void (Takta::*edit)(),
                         void (Takta::*remove)())
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *buttons = new QHBoxLayout;
    const QList<QPair<QString, void (Takta::*)()>> commands
        = {{s("Dodaj "), add}, {s("Edytuj "), edit}, {s("Usuń "), remove}};
    const QStringList names = {s("Dodaj"), s("Edytuj"), s("Usun")};
    for (int i = 0; i < commands.size(); ++i) {
        auto *button = new QPushButton(commands.at(i).first, page);
        button->setObjectName(s("btn") + names.at(i) + prefix);
        button->setAutoDefault(false);
        ConnectCommand(button, &QPushButton::clicked, this, commands.at(i).second);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    grid->setParent(page);
    layout->addWidget(grid);
    return page;
}

QWidget *Takta::employmentPage()
{
    return listPage(m_employmentGrid, s("Zatr"), &Takta::AddEmployment, &Takta::EditEmployment,
                    &Takta::DeleteEmployment);
}

QWidget *Takta::notesPage(const QString &field)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *edit = new QPlainTextEdit(page);
    edit->setObjectName(s("mem") + field);
    LinkField(edit, dataSource(), field);
    layout->addWidget(edit);
    return page;
}

QWidget *Takta::educationPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *inner = new QTabWidget(page);
    inner->setObjectName(s("PageControl2"));
    inner->addTab(fieldsPage({
                      {{s("Wykształcenie"), text(s("WYKSZTAUCENIE"))}},
                      {{s("Nazwa szkoły i rok jej ukończenia"), text(s("NAZWASZKOLY"))}},
                      {{s("Zawód"), text(s("ZAWOD"))}, {s("Specjalność"), text(s("SPECJALNOSC"))}},
                      {{s("Stopień"), text(s("STOPIEN"))}, {s("Tytuł zawodowy - naukowy"), text(s("TYTUL"))}},
                  }),
                  s("Wykształcenie"));
    inner->addTab(notesPage(s("WYKSZTUZUP")), s("Wykształcenie uzupełniające"));
    inner->addTab(notesPage(s("KURSY")), s("Kursy"));
    inner->addTab(notesPage(s("STUDIAPOD")), s("Studia podyplomowe"));
    layout->addWidget(inner);
    return page;
}

QWidget *Takta::militaryPage()
{
    m_militarySpecialty = text(s("NRSPECWOJ"));
    return fieldsPage({
        {{s("Stosunek do powszechnego obowiązku obrony"), text(s("STOSUNEKDOWOJSKA"))},
         {s("Stopień wojskowy"), text(s("STOPIENWOJ"))}},
        {{s("Numer specjalności wojskowej"), m_militarySpecialty},
         {s("Przynależność ewidencyjna do WKU"), text(s("WKU"))}},
        {{s("Numer książeczki wojskowej"), text(s("NRKSWOJ"))},
         {s("Przydział mobilizacyjny do sił zbrojnych RP"), text(s("PRZYDZIALMOB"))}},
    });
}

QWidget *Takta::childrenPage()
{
    return listPage(m_childrenGrid, s("Dzieci"), &Takta::AddChild, &Takta::EditChild, &Takta::DeleteChild);
}

QWidget *Takta::otherPage()
{
    return fieldsPage({{{s("Osoba, którą należy zawiadomić w razie wypadku"), text(s("OSOBADOWYP"))}}});
}

// A sub-list row belongs to the file shown. On an empty file list that file is started first
// (a new file takes its key when it is started), so that the row gets its key instead of an
// empty link.
void Takta::startFileIfNone()
{
    if (m_lists->qakta->recordCount() == 0)
        m_lists->qakta->edit();
}

void Takta::startSubListRow(TDataSet *list)
{
    startFileIfNone();
    const QVariant file = m_lists->qakta->value(s("ID"));
    list->append();
    list->setValue(s("ID"), file);
}

void Takta::AddEmployment()
{
    TDataSet *periods = m_lists->qzatr;
    startSubListRow(periods);
    periods->setValue(s("OD"), QDate::currentDate());
    periods->setValue(s("DOZAT"), QDate::currentDate());
    m_employmentEditor->exec();
}

void Takta::EditEmployment()
{
    if (m_lists->qzatr->recordCount() == 0)
        startFileIfNone();
    m_employmentEditor->exec();
}

void Takta::DeleteEmployment()
{
    if (m_lists->qzatr->recordCount() > 0)
        m_lists->qzatr->remove();
}

void Takta::AddChild()
{
    TDataSet *children = m_lists->qdzieci;
    startSubListRow(children);
    children->setValue(s("DATAURODZ"), QDate::currentDate());
    m_childEditor->exec();
}

void Takta::EditChild()
{
    if (m_lists->qdzieci->recordCount() == 0)
        startFileIfNone();
    m_childEditor->exec();
}

void Takta::DeleteChild()
{
    if (m_lists->qdzieci->recordCount() > 0)
        m_lists->qdzieci->remove();
}
