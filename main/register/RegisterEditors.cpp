/*
 * Builds the six small register editors, each tied by its constructor to one list of
 * TRegisterLists with a caption and a choice of close box. Each constructor adds rows of labelled
 * fields bound to columns of that list, then fixes the window width while taking the height from
 * the finished layout. Only Tl4 adds behaviour of its own, by placing itself on the screen after
 * the shared showing logic has run.
 */
#include "RegisterEditors.h"

#include "RegisterLists.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QScreen>

// The maxLength given to each text field caps what can be typed for that column, for example 20
// characters for KOD and 255 for NAZWA.
TListakontakt::TListakontakt(TRegisterLists *lists, QWidget *parent)
    : TRegisterEditor(lists->Dsklienci, QStringLiteral("Lista kontaktów"), CloseBox::Shown, parent)
{
    addRow({{QStringLiteral("Nazwa firmy"), textField(QStringLiteral("NAZWA"), 255)}});
    addRow({{QStringLiteral("Ulica"), textField(QStringLiteral("ULICA"), 255)}});
    addRow({{QStringLiteral("Kod"), textField(QStringLiteral("KOD"), 20)},
            {QStringLiteral("Miejscowość"), textField(QStringLiteral("MIEJSCOWOSC"), 255)}});
    addRow({{QStringLiteral("NIP"), textField(QStringLiteral("NIP"), 30)},
            {QStringLiteral("Regon"), textField(QStringLiteral("REGON"), 50)}});
    addRow({{QStringLiteral("Bank"), textField(QStringLiteral("BANK"), 255)},
            {QStringLiteral("Nr rachunku"), textField(QStringLiteral("NRRACH"), 100)}});
    // Three fields in one row share the window width, so each gets about a third of the 520
    // pixels.
    addRow({{QStringLiteral("Telefon1"), textField(QStringLiteral("TEL1"), 50)},
            {QStringLiteral("Telefon2"), textField(QStringLiteral("TEL2"), 50)},
            {QStringLiteral("Fax"), textField(QStringLiteral("FAX"), 50)}});
    addRow({{QStringLiteral("Strona www"), textField(QStringLiteral("STRONA"), 255)},
            {QStringLiteral("E-mail"), textField(QStringLiteral("EMAIL"), 255)}});
    // The resize comes after every addRow so that sizeHint().height() counts all the rows; called
    // earlier, the height would leave later rows cut off.
    resize(520, sizeHint().height());
}

// CloseBox::Hidden removes the close box, but Escape still cancels through reject().
TPracownicy::TPracownicy(TRegisterLists *lists, QWidget *parent)
    : TRegisterEditor(lists->dspracownik, QStringLiteral("Pracownicy"), CloseBox::Hidden, parent)
{
    addRow({{QStringLiteral("Nazwisko i imię"), textField(QStringLiteral("NAZWISKOIMIE"), 255)}});
    addRow({{QStringLiteral("Data zatrudnienia"), dateField(QStringLiteral("DATAZAT"))},
            {QStringLiteral("Data końca umowy"), dateField(QStringLiteral("DATAKONCAUMOWY"))}});
    addRow({{QStringLiteral("Liczba dni urlopu"), integerField(QStringLiteral("URLOP"))},
            {QStringLiteral("Liczba pozostałych dni urlopu"), integerField(QStringLiteral("URLOPUZAOST"))}});
    // With no maxLength given, the default of 0 sets no limit on STANOWISKO.
    addRow({{QStringLiteral("Stanowisko"), textField(QStringLiteral("STANOWISKO"))}});
    resize(440, sizeHint().height());
}

Tspoznienia::Tspoznienia(TRegisterLists *lists, QWidget *parent)
    : TRegisterEditor(lists->dsspoznien, QStringLiteral("Spoźnienia"), CloseBox::Hidden, parent)
{
    addRow({{QStringLiteral("Data spóźnienia"), dateField(QStringLiteral("DATA"))}});
    addRow({{QStringLiteral("Opis"), textField(QStringLiteral("OPIS"), 255)}});
    resize(400, sizeHint().height());
}

Tl4::Tl4(TRegisterLists *lists, QWidget *parent)
    : TRegisterEditor(lists->dsl4, QStringLiteral("Zwolnienia L4"), CloseBox::Shown, parent)
{
    addRow({{QStringLiteral("Data rozpoczęcia"), dateField(QStringLiteral("DATAROZ"))},
            {QStringLiteral("Data zakończenia"), dateField(QStringLiteral("DATAZAK"))}});
    addRow({{QStringLiteral("Ilość dni"), integerField(QStringLiteral("ILEDNI"))}});
    resize(360, sizeHint().height());
}

void Tl4::showEvent(QShowEvent *event)
{
    // The base showEvent runs first so its work on each showing, such as putting focus in the
    // first field, is done before the window moves.
    TRegisterEditor::showEvent(event);
    // screen() can be null, which the test guards against; availableGeometry() leaves out the
    // parts of the screen the desktop reserves, so the window's corner stays visible.
    if (const QScreen *place = screen())
        move(place->availableGeometry().topLeft());
}

TZatrudnienie::TZatrudnienie(TRegisterLists *lists, QWidget *parent)
    : TRegisterEditor(lists->dszatr, QStringLiteral("Zatrudnienie"), CloseBox::Hidden, parent)
{
    addRow({{QStringLiteral("Pracodawca"), textField(QStringLiteral("PRACODAWCA"))}});
    addRow({{QStringLiteral("Stanowisko"), textField(QStringLiteral("STANOWISKO"))}});
    addRow({{QStringLiteral("Od"), dateField(QStringLiteral("OD"))},
            {QStringLiteral("Do"), dateField(QStringLiteral("DOZAT"))}});
    resize(420, sizeHint().height());
}

TDzieci::TDzieci(TRegisterLists *lists, QWidget *parent)
    : TRegisterEditor(lists->dsdzieci, QStringLiteral("Dzieci"), CloseBox::Hidden, parent)
{
    addRow({{QStringLiteral("Imię dziecka"), textField(QStringLiteral("IMIE"))}});
    addRow({{QStringLiteral("Data urodzenia"), dateField(QStringLiteral("DATAURODZ"))}});
    resize(360, sizeHint().height());
}
