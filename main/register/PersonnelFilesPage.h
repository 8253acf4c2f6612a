#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;
class TRegisterLists;
class TRegisterWindows;

// Page 5 of the main window: the personnel files.
class PersonnelFilesPage : public QWidget
{
    Q_OBJECT
public:
    explicit PersonnelFilesPage(QWidget *parent = nullptr);

    // Binds the grid and the commands to the register lists and editor windows.
    void Bind(TRegisterLists *lists, TRegisterWindows *windows);

    void addPersonnelFileClicked();
    void editPersonnelFileClicked();
    void deletePersonnelFileClicked();

signals:
    // "Dokumenty": the accountant's documents, which the main window shows.
    void documentsClicked();

private:
    TRegisterLists *m_lists = nullptr;
    TRegisterWindows *m_windows = nullptr;

    QLabel *lblTytul;
    QTableView *personnelFileGrid; // personnel files (qakta), object DBAdvGrid6
    QPushButton *addPersonnelFileButton; // "Dodaj pracownika", object AdvGlowButton15
    QPushButton *editPersonnelFileButton; // "Edytuj pracownika", object AdvGlowButton16
    QPushButton *deletePersonnelFileButton; // "Usuń pracownika", object AdvGlowButton17
    QPushButton *personnelFileDocumentsButton; // "Dokumenty", object AdvGlowButton25
};
