#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class TDzieci;
class TLiveChanges;
class TListakontakt;
class Tl4;
class TPracownicy;
class TRegisterLists;
class Takta;
class Tspoznienia;
class Turlopy;
class TZatrudnienie;

// The register editor windows over the main window, shown by the commands of the register pages.
// Each is made, hidden, the first time it is asked for and then kept, so it is only shown and
// hidden from then on; none holds data of its own.
class TRegisterWindows : public QObject
{
    Q_OBJECT
public:
    // registerChanges: other desktops' changes of the register database, which the windows that
    // show lists of their own follow (null: none).
    TRegisterWindows(TRegisterLists *lists, QWidget *mainWindow, TLiveChanges *registerChanges = nullptr);

    TListakontakt *Listakontakt();
    TPracownicy *Pracownicy();
    Tspoznienia *spoznienia();
    Tl4 *l4();
    TDzieci *Dzieci();
    TZatrudnienie *Zatrudnienie();
    Takta *akta();
    Turlopy *urlopy();

private:
    template <typename Window>
    Window *made(QPointer<Window> &window);

    TRegisterLists *m_lists;
    QWidget *m_mainWindow;
    QPointer<TLiveChanges> m_registerChanges;
    QPointer<TListakontakt> m_listakontakt;
    QPointer<TPracownicy> m_pracownicy;
    QPointer<Tspoznienia> m_spoznienia;
    QPointer<Tl4> m_l4;
    QPointer<TDzieci> m_dzieci;
    QPointer<TZatrudnienie> m_zatrudnienie;
    QPointer<Takta> m_akta;
    QPointer<Turlopy> m_urlopy;
};
