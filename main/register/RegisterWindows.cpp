/*
 * Makes each register editor window on its first request, with the shared register lists and the
 * main window as parent, and hands back the same window on later requests. Windows are held by
 * QPointer, which turns null when its window is destroyed, so a destroyed window is simply made
 * again. The personnel-file window is built from the employment and children editors and gets a
 * live view of its own.
 */
#include "RegisterWindows.h"

#include "LiveChanges.h"
#include "LiveView.h"
#include "PersonnelFileWindow.h"
#include "RegisterEditors.h"
#include "RegisterLists.h"
#include "VacationWindow.h"

#include <QWidget>

TRegisterWindows::TRegisterWindows(TRegisterLists *lists, QWidget *mainWindow, TLiveChanges *registerChanges)
    : QObject(mainWindow), m_lists(lists), m_mainWindow(mainWindow), m_registerChanges(registerChanges)
{}

template <typename Window>
Window *TRegisterWindows::made(QPointer<Window> &window)
{
    // Null means never made or since destroyed; either way a new window is built with the shared
    // lists and the main window as parent.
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
    if (!m_akta) {
        // Zatrudnienie() and Dzieci() make those editors if needed, so this window holds the same
        // instances the other accessors hand out.
        m_akta = new Takta(m_lists, Zatrudnienie(), Dzieci(), m_mainWindow);
        // The live view is a child of m_akta, so it is destroyed together with the window.
        auto *live = new TLiveView(m_akta);
        live->watchList(m_registerChanges, QStringLiteral("ZATRUDNIENIE"), m_lists->qzatr);
        live->watchList(m_registerChanges, QStringLiteral("DZIECI"), m_lists->qdzieci);
    }
    return m_akta;
}
