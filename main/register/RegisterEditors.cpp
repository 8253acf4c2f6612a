#include "RegisterEditors.h"

#include "RegisterLists.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QScreen>

namespace {
QString s(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

TListakontakt::TListakontakt(TRegisterLists *lists, QWidget *parent)
    : TRegisterEditor(lists->Dsklienci, s("Lista kontaktów"), CloseBox::Shown, parent)
{
    addRow({{s("Nazwa firmy"), textField(s("NAZWA"), 255)}});
    addRow({{s("Ulica"), textField(s("ULICA"), 255)}});
    addRow({{s("Kod"), textField(s("KOD"), 20)}, {s("Miejscowość"), textField(s("MIEJSCOWOSC"), 255)}});
    addRow({{s("NIP"), textField(s("NIP"), 30)}, {s("Regon"), textField(s("REGON"), 50)}});
    addRow({{s("Bank"), textField(s("BANK"), 255)}, {s("Nr rachunku"), textField(s("NRRACH"), 100)}});
    addRow({{s("Telefon1"), textField(s("TEL1"), 50)},
            {s("Telefon2"), textField(s("TEL2"), 50)},
            {s("Fax"), textField(s("FAX"), 50)}});
    addRow({{s("Strona www"), textField(s("STRONA"), 255)}, {s("E-mail"), textField(s("EMAIL"), 255)}});
    resize(520, sizeHint().height());
}

TPracownicy::TPracownicy(TRegisterLists *lists, QWidget *parent)
    : TRegisterEditor(lists->dspracownik, s("Pracownicy"), CloseBox::Hidden, parent)
{
    addRow({{s("Nazwisko i imię"), textField(s("NAZWISKOIMIE"), 255)}});
    addRow(
        {{s("Data zatrudnienia"), dateField(s("DATAZAT"))}, {s("Data końca umowy"), dateField(s("DATAKONCAUMOWY"))}});
    addRow({{s("Liczba dni urlopu"), integerField(s("URLOP"))},
            {s("Liczba pozostałych dni urlopu"), integerField(s("URLOPUZAOST"))}});
    addRow({{s("Stanowisko"), textField(s("STANOWISKO"))}});
    resize(440, sizeHint().height());
}

Tspoznienia::Tspoznienia(TRegisterLists *lists, QWidget *parent)
    : TRegisterEditor(lists->dsspoznien, s("Spoźnienia"), CloseBox::Hidden, parent)
{
    addRow({{s("Data spóźnienia"), dateField(s("DATA"))}});
    addRow({{s("Opis"), textField(s("OPIS"), 255)}});
    resize(400, sizeHint().height());
}

Tl4::Tl4(TRegisterLists *lists, QWidget *parent)
    : TRegisterEditor(lists->dsl4, s("Zwolnienia L4"), CloseBox::Shown, parent)
{
    addRow({{s("Data rozpoczęcia"), dateField(s("DATAROZ"))}, {s("Data zakończenia"), dateField(s("DATAZAK"))}});
    addRow({{s("Ilość dni"), integerField(s("ILEDNI"))}});
    resize(360, sizeHint().height());
}

void Tl4::showEvent(QShowEvent *event)
{
    TRegisterEditor::showEvent(event);
    if (const QScreen *place = screen())
        move(place->availableGeometry().topLeft());
}

TZatrudnienie::TZatrudnienie(TRegisterLists *lists, QWidget *parent)
    : TRegisterEditor(lists->dszatr, s("Zatrudnienie"), CloseBox::Hidden, parent)
{
    addRow({{s("Pracodawca"), textField(s("PRACODAWCA"))}});
    addRow({{s("Stanowisko"), textField(s("STANOWISKO"))}});
    addRow({{s("Od"), dateField(s("OD"))}, {s("Do"), dateField(s("DOZAT"))}});
    resize(420, sizeHint().height());
}

TDzieci::TDzieci(TRegisterLists *lists, QWidget *parent)
    : TRegisterEditor(lists->dsdzieci, s("Dzieci"), CloseBox::Hidden, parent)
{
    addRow({{s("Imię dziecka"), textField(s("IMIE"))}});
    addRow({{s("Data urodzenia"), dateField(s("DATAURODZ"))}});
    resize(360, sizeHint().height());
}
