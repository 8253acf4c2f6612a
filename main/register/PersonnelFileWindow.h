#pragma once

#include "RegisterEditor.h"

class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class TDataSet;
class TDzieci;
class TRegisterLists;
class TZatrudnienie;

// The personnel-file window: the fields of the current file of `qakta` on several pages, and
// the file's employment periods and children, which their own editors store at once. Hidden,
// not destroyed, when closed, so it opens again on the page that was in front.
class Takta : public TRegisterEditor
{
    Q_OBJECT
public:
    // The administrator's upgrade that gives an older register database the columns of "Dowód
    // wydany w" and "Numer specjalności wojskowej" (relative to the program's folder).
    static inline const QString DatabaseUpgradeScript = QStringLiteral("db/upgrade-databases.sh");

    Takta(TRegisterLists *lists, TZatrudnienie *employmentEditor, TDzieci *childEditor, QWidget *parent);

    QTabWidget *pages() const { return m_pages; }
    QTableView *employmentGrid() const { return m_employmentGrid; }
    QTableView *childrenGrid() const { return m_childrenGrid; }
    // Shown when the database lacks a column of the window's fields.
    QLabel *missingColumnsNote() const { return m_missingColumns; }

    void AddEmployment();
    void EditEmployment();
    void DeleteEmployment();
    void AddChild();
    void EditChild();
    void DeleteChild();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *basicPage();
    QWidget *employmentPage();
    QWidget *educationPage();
    QWidget *militaryPage();
    QWidget *childrenPage();
    QWidget *otherPage();
    QWidget *fieldsPage(const QList<QList<LabelledField>> &rows);
    QWidget *notesPage(const QString &field, const QString &name);
    QWidget *listPage(QTableView *grid, const QString &prefix, void (Takta::*add)(), void (Takta::*edit)(),
                      void (Takta::*remove)());
    QLineEdit *text(const QString &field, int maxLength = 0);
    void startFileIfNone();
    void startSubListRow(TDataSet *list);

    TRegisterLists *m_lists;
    TZatrudnienie *m_employmentEditor;
    TDzieci *m_childEditor;
    QTabWidget *m_pages;
    QTableView *m_employmentGrid;
    QTableView *m_childrenGrid;
    QLineEdit *m_issuedIn = nullptr;
    QLineEdit *m_militarySpecialty = nullptr;
    QLabel *m_missingColumns;
};
