#pragma once

#include <QString>
#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
struct TDbGroupSettings;
struct TKonfigSettings;
struct TRConProp;

// The configurator's window: edits the configuration file, checks that the folders and database
// files exist and tests the database connections with the values as typed.
class TMain : public QWidget
{
    Q_OBJECT
public:
    // The window's result mark: only the cancelled state makes closing ask for confirmation.
    enum class TResultMark { None, Confirmed, Cancelled };

    // iniPath is fixed for the window's life; the file is loaded when it exists.
    explicit TMain(const QString &iniPath, QWidget *parent = nullptr);

    QString iniFileName() const { return m_iniPath; }
    TResultMark resultMark() const { return m_resultMark; }

public slots:
    void btnSelectDirDocsClick();
    void btnSelectDirMyDocsClick();
    void btnDbDocFileClick();
    void btnDbPlannerFileClick();
    void btnCheckDirDocsClick();
    void btnCheckDirMyDocsClick();
    void btnDbDocFileCheckClick();
    void btnDbPlannerFileCheckClick();
    void btnDbDocsTestConnectionClick();
    void btnDbPlannerTestConnectionClick();
    void btnSaveClick();
    void btnCancelClick();

protected:
    void closeEvent(QCloseEvent *event) override; // FormCloseQuery
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The controls of one database group.
    struct TDbGroup
    {
        QLineEdit *edtHost = nullptr;
        QLineEdit *edtPort = nullptr;
        QLineEdit *edtFile = nullptr;
        QLineEdit *edtUser = nullptr;
        QLineEdit *edtPassword = nullptr;
        QToolButton *btnFile = nullptr;
        QToolButton *btnFileCheck = nullptr;
        QToolButton *btnTestConnection = nullptr;
    };
    // Object names and texts that tell the two groups apart.
    struct TDbGroupNames
    {
        QString title;
        QString prefix; // "DbDoc" or "DbPlanner"
        QString testButton;
        QString fileButtonTip; // empty: no tooltip
        QString fileDialogCaption;
    };
    // What a connection test of one group reports.
    struct TConnectionTexts
    {
        QString groupTitle;
        QString success;
        QString failure;
    };

    void buildControls();
    QLayout *buildFolderRows();
    QGroupBox *buildDbGroup(TDbGroup &group, const TDbGroupNames &names);
    QLayout *buildButtonBar();
    void connectHandlers();

    void FormCreate();
    void showSettings(const TKonfigSettings &settings);
    TKonfigSettings typedSettings() const;
    static void showGroup(const TDbGroup &group, const TDbGroupSettings &settings);
    static TDbGroupSettings typedGroup(const TDbGroup &group);

    void chooseFolder(QLineEdit *field, const QString &caption);
    void chooseDatabaseFile(QLineEdit *field, const QString &caption);
    static TRConProp connectionSettings(const TDbGroup &group, const QString &groupTitle);
    void testConnection(const TDbGroup &group, bool docsConnection, const TConnectionTexts &texts);

    QString m_iniPath;
    TResultMark m_resultMark = TResultMark::None;
    bool m_centred = false;

    QLineEdit *edtDirDocs = nullptr;
    QLineEdit *edtDirMyDocs = nullptr;
    QToolButton *btnSelectDirDocs = nullptr;
    QToolButton *btnSelectDirMyDocs = nullptr;
    QToolButton *btnCheckDirDocs = nullptr;
    QToolButton *btnCheckDirMyDocs = nullptr;
    TDbGroup m_docs;
    TDbGroup m_planner;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
};
