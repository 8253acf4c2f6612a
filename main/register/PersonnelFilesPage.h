#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;
class TRegisterLists;
class TRegisterWindows;

// Page 5 of the main window: the personnel files.
class PersonnelFilesPage : public QWidget {
    Q_OBJECT
public:
    explicit PersonnelFilesPage(QWidget *parent = nullptr);

    // Binds the grid and the commands to the register lists and editor windows.
    void Bind(TRegisterLists *lists, TRegisterWindows *windows);

    QLabel *lblTytul;
    QTableView *DBAdvGrid6;          // personnel files (qakta)
    QPushButton *AdvGlowButton15;    // "Dodaj pracownika"
    QPushButton *AdvGlowButton16;    // "Edytuj pracownika"
    QPushButton *AdvGlowButton17;    // "Usuń pracownika"
    QPushButton *AdvGlowButton25;    // "Dokumenty"

    void AdvGlowButton15Click();
    void AdvGlowButton16Click();
    void AdvGlowButton17Click();

private:
    TRegisterLists *m_lists = nullptr;
    TRegisterWindows *m_windows = nullptr;
};
