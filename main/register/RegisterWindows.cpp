#include "RegisterWindows.h"

#include "PersonnelFileWindow.h"
#include "RegisterEditors.h"
#include "VacationWindow.h"

#include <QWidget>

TRegisterWindows::TRegisterWindows(TRegisterLists *lists, QWidget *mainWindow)
    : QObject(mainWindow), m_lists(lists), m_mainWindow(mainWindow)
{}

template <typename Window>
Window *TRegisterWindows::made(QPointer<Window> &window)
{
    if (!window)
        window = new Window(m_lists, m_mainWindow);
    return window;
}

TListakontakt *TRegisterWindows::Listakontakt()
{
    return made(m_listakontakt);
}
TPracownicy *TRegisterWindows::Pracownicy()
{
    return made(m_pracownicy);
}
Tspoznienia *TRegisterWindows::spoznienia()
{
    return made(m_spoznienia);
}
Tl4 *TRegisterWindows::l4()
{
    return made(m_l4);
}
TDzieci *TRegisterWindows::Dzieci()
{
    return made(m_dzieci);
}
TZatrudnienie *TRegisterWindows::Zatrudnienie()
{
    return made(m_zatrudnienie);
}
Turlopy *TRegisterWindows::urlopy()
{
    return made(m_urlopy);
}

// The personnel-file window opens the employment and children editors.
Takta *TRegisterWindows::akta()
{
    if (!m_akta)
        m_akta = new Takta(m_lists, Zatrudnienie(), Dzieci(), m_mainWindow);
    return m_akta;
}
