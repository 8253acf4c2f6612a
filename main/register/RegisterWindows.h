#pragma once

#include <QObject>

class QWidget;
class TDzieci;
class TListakontakt;
class Tl4;
class TPracownicy;
class TRegisterLists;
class Takta;
class Tspoznienia;
class Turlopy;
class TZatrudnienie;

// The register editor windows, created hidden once at start over the main window and shown
// by the commands of the register pages.
class TRegisterWindows : public QObject {
    Q_OBJECT
public:
    TRegisterWindows(TRegisterLists *lists, QWidget *mainWindow);

    TListakontakt *const Listakontakt;
    TPracownicy *const Pracownicy;
    Tspoznienia *const spoznienia;
    Tl4 *const l4;
    TDzieci *const Dzieci;
    TZatrudnienie *const Zatrudnienie;
    Takta *const akta;
    Turlopy *const urlopy;
};
