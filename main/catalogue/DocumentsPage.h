#pragma once

#include <QWidget>

class QSplitter;
class QTableView;

// Page 0 of the main window: the subcategories of the chosen category above, its documents below.
class DocumentsPage : public QWidget {
    Q_OBJECT
public:
    explicit DocumentsPage(QWidget *parent = nullptr);

    QSplitter *Splitter1;
    QTableView *DBAdvGrid10; // subcategories (view dsPodKat)
    QTableView *DBAdvGrid7;  // documents (view dsPliki)
};
