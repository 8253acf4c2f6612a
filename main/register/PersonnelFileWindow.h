#pragma once

#include "RegisterEditor.h"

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
    Takta(TRegisterLists *lists, TZatrudnienie *employmentEditor, TDzieci *childEditor, QWidget *parent);

    QTabWidget *pages() const { return m_pages; }
    QTableView *employmentGrid() const { return m_employmentGrid; }
    QTableView *childrenGrid() const { return m_childrenGrid; }

    void AddEmployment();
    void EditEmployment();
    void DeleteEmployment();
    void AddChild();
    void EditChild();
    void DeleteChild();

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
};
