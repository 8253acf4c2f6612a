#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
struct TDbGroupSettings;
struct TKonfigSettings;
struct TRConProp;

// The configurator's window: edits the configuration file, checks that the folders and database
// files exist and tests the database connections with the values as typed. Each of the three
// database groups (documents, planner, register) chooses between the embedded engine and a server.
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
    void btnDbRegisterFileClick();
    void btnCheckDirDocsClick();
    void btnCheckDirMyDocsClick();
    void btnDbDocFileCheckClick();
    void btnDbPlannerFileCheckClick();
    void btnDbRegisterFileCheckClick();
    void btnDbDocsTestConnectionClick();
    void btnDbPlannerTestConnectionClick();
    void btnDbRegisterTestConnectionClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnPublishedCalendarClick();

protected:
    void closeEvent(QCloseEvent *event) override; // FormCloseQuery
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The controls of one database group.
    struct TDbGroup
    {
        QCheckBox *chkEmbedded = nullptr;
        QLabel *lblHost = nullptr;
        QLabel *lblPort = nullptr;
        QLineEdit *edtHost = nullptr;
        QLineEdit *edtPort = nullptr;
        QLineEdit *edtFile = nullptr;
        QLineEdit *edtUser = nullptr;
        QLineEdit *edtPassword = nullptr;
        QToolButton *btnFile = nullptr;
        QToolButton *btnFileCheck = nullptr;
        QToolButton *btnTestConnection = nullptr;
        // The server's host and port, kept while the embedded engine is chosen and no field shows them.
        QString serverHost;
        QString serverPort;
    };
    // Object names and texts that tell the two groups apart.
    struct TDbGroupNames
    {
        QString title;
        QString prefix; // "DbDoc", "DbPlanner" or "DbRegister"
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
    static void addDbGroupRows(QGridLayout *grid, const TDbGroup &group, QWidget *box);
    QLayout *buildButtonBar();
    void connectHandlers();

    void FormCreate();
    void showSettings(const TKonfigSettings &settings);
    TKonfigSettings typedSettings() const;
    static void showGroup(TDbGroup &group, const TDbGroupSettings &settings);
    static TDbGroupSettings typedGroup(const TDbGroup &group);
    static void showEngine(TDbGroup &group, bool embedded);

    void chooseFolder(QLineEdit *field, const QString &caption);
    void chooseDatabaseFile(QLineEdit *field, const QString &caption);
    static TRConProp connectionSettings(const TDbGroup &group, const QString &groupTitle);
    enum class TTestedDatabase { Docs, Planner, Register };
    void testConnection(const TDbGroup &group, TTestedDatabase database, const TConnectionTexts &texts);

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
    TDbGroup m_register;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
    // The calendar Pilotex publishes for phones: edited in a dialog of its own, written by "Zapisz".
    QPushButton *btnPublishedCalendar = nullptr;
    QString m_publishedCalendar;
};
