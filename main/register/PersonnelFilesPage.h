#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

// Page 5 of the main window: the personnel files.
class PersonnelFilesPage : public QWidget {
    Q_OBJECT
public:
    explicit PersonnelFilesPage(QWidget *parent = nullptr);

    QLabel *lblTytul;
    QTableView *DBAdvGrid6;          // personnel files (qakta)
    QPushButton *AdvGlowButton15;    // "Dodaj pracownika"
    QPushButton *AdvGlowButton16;    // "Edytuj pracownika"
    QPushButton *AdvGlowButton17;    // "Usuń pracownika"
    QPushButton *AdvGlowButton25;    // "Dokumenty"
};
