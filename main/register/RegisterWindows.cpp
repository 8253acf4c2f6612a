#include "RegisterWindows.h"

#include "RegisterEditors.h"
#include "PersonnelFileWindow.h"
#include "VacationWindow.h"

#include <QWidget>

// The personnel-file window opens the employment and children editors, so those two are made
// before it.
TRegisterWindows::TRegisterWindows(TRegisterLists *lists, QWidget *mainWindow)
    : QObject(mainWindow),
      Listakontakt(new TListakontakt(lists, mainWindow)),
      Pracownicy(new TPracownicy(lists, mainWindow)),
      spoznienia(new Tspoznienia(lists, mainWindow)),
      l4(new Tl4(lists, mainWindow)),
      Dzieci(new TDzieci(lists, mainWindow)),
      Zatrudnienie(new TZatrudnienie(lists, mainWindow)),
      akta(new Takta(lists, Zatrudnienie, Dzieci, mainWindow)),
      urlopy(new Turlopy(lists, mainWindow))
{
}
