/*
 * Builds and runs the configurator window TMain in code: two folder rows, three database groups
 * built the same way, and a button bar. FormCreate fills the fields from the file, or from
 * InitialSettings when there is no file. typedSettings reads the fields back, and Save writes them
 * through SaveSettings together with the published-calendar setting before closing. Each group
 * keeps serverHost and serverPort beside its fields, so the host and port cleared while the
 * embedded engine is chosen come back when the server is chosen again. closeEvent asks for
 * confirmation only when m_resultMark is Cancelled, which the cancel button and Escape set.
 */
#include "ConfiguratorWindow.h"

#include "ConfiguratorSettings.h"
#include "ConnectionTest.h"
#include "Database.h"
#include "ErrorDisplay.h"
#include "ExistenceCheck.h"
#include "KompendoApplication.h"
#include "Messages.h"
#include "PublishedCalendarDialog.h"
#include "PublishedCalendarSetting.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace {

// The width is fixed. The height is only a minimum, which the constructor raises to the layout's
// size hint.
constexpr int ClientWidth = 646;
constexpr int ClientHeight = 580;

// Letters typed, pasted or set into the field become capitals.
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // The validator never rejects anything, it only rewrites: typing sysdba leaves SYSDBA in
        // the field.
        input = input.toUpper();
        return Acceptable;
    }
};

// Password fields show every character as '*'.
class PasswordStarStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // This style is set only on the password fields in buildDbGroup, so no other widget gets
        // the '*' character.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The wait cursor for as long as a connection attempt blocks the window.
class WaitCursor
{
public:
    // The cursor is pushed in the constructor and popped in the destructor, so an exception thrown
    // while connecting still restores it. Copying is deleted so that one push can never be popped
    // twice.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

QLineEdit *lineEdit(QWidget *parent, const QString &name, const QString &tip)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setToolTip(tip);
    return edit;
}

QToolButton *ellipsisButton(QWidget *parent, const QString &name, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QStringLiteral("..."));
    button->setToolTip(tip);
    // It shows only "...": the hint is its name, and what the dots promise is its description
    // (otherwise the hint would be read a second time in its place).
    button->setAccessibleName(tip);
    button->setAccessibleDescription(QStringLiteral("Otwiera okno wyboru"));
    // Same 25x23 size as pictureButton, so the button columns of all rows line up.
    button->setFixedSize(25, 23);
    return button;
}

QToolButton *pictureButton(QWidget *parent, const QString &name, QStyle::StandardPixmap picture, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    // The icon comes from the parent's style, so parent must not be null.
    button->setIcon(parent->style()->standardIcon(picture));
    button->setToolTip(tip);
    button->setFixedSize(25, 23);
    return button;
}

// The side margin of a group's rows; the folder rows above the groups get the same margin plus
// the group frame, so that all fields and buttons of the window line up.
constexpr int GroupSideMargin = 10;
// Added to the folder rows' side margin in buildFolderRows, giving 10 + 3 = 13 pixels on each
// side.
constexpr int GroupFrameWidth = 3;

// Every label column is as wide as the widest label of the window.
int labelColumnWidth(const QWidget *window)
{
    // The labels are searched at call time, so this must run after every label exists;
    // buildControls calls it last. Six pixels are added to the widest hint, so a widest label of
    // 140 gives 146.
    int widest = 0;
    for (const QLabel *caption : window->findChildren<QLabel *>())
        widest = std::max(widest, caption->sizeHint().width());
    return widest + 6;
}

QLabel *label(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *caption = new QLabel(text, parent);
    // With the buddy set, the label's shortcut moves focus to its field.
    caption->setBuddy(buddy);
    return caption;
}

// Subjects passed to the existence checks. The group titles below also name the group in the port
// error and end the buttons' accessible names.
const QString folderDocsSubject = QStringLiteral("Folder dokumentów");
const QString folderMyDocsSubject = QStringLiteral("Folder \"Moje dokumenty\"");
const QString fileDocsSubject = QStringLiteral("Plik bazy danych dokumentów");
const QString filePlannerSubject = QStringLiteral("Plik bazy danych terminarza");
const QString fileRegisterSubject = QStringLiteral("Plik bazy danych kadr i kontaktów");
const QString docsGroupTitle = QStringLiteral("Baza danych dokumentów");
const QString plannerGroupTitle = QStringLiteral("Baza danych terminarza");
const QString registerGroupTitle = QStringLiteral("Baza danych kadr i kontaktów");

} // namespace

TMain::TMain(const QString &iniPath, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint),
      m_iniPath(iniPath)
{
    setObjectName(QStringLiteral("Main"));
    // Once a close is accepted, Qt deletes the window, so nothing may use it after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Konfigurator aplikacji Pilotex"));
    QFont font(QStringLiteral("Tahoma"), 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    // The controls must exist before connectHandlers wires their pointers. The size is fixed only
    // after building, because it depends on sizeHint. FormCreate fills the fields last.
    buildControls();
    connectHandlers();
    // Three database groups need more height than the two of old; the window still keeps one size.
    setFixedSize(ClientWidth, std::max(ClientHeight, sizeHint().height()));
    FormCreate();
}

void TMain::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addLayout(buildFolderRows());
    layout->addWidget(buildDbGroup(m_docs,
                                   {docsGroupTitle, QStringLiteral("DbDoc"), QStringLiteral("btnDbDocsTestConnection"),
                                    QStringLiteral("Wybierz plik bazy danych dokumentów"),
                                    QStringLiteral("Wybierz plik bazy danych dokumentów")}));
    layout->addWidget(
        buildDbGroup(m_planner,
                     {plannerGroupTitle, QStringLiteral("DbPlanner"), QStringLiteral("btnDbPlannerTestConnection"),
                      QString(), QStringLiteral("Wybierz plik bazy danych terminarza")}));
    layout->addWidget(
        buildDbGroup(m_register,
                     {registerGroupTitle, QStringLiteral("DbRegister"), QStringLiteral("btnDbRegisterTestConnection"),
                      QStringLiteral("Wybierz plik bazy danych kadr i kontaktów"),
                      QStringLiteral("Wybierz plik bazy danych kadr i kontaktów")}));
    // The stretch takes up any extra height, so the groups stay at the top and the button bar at
    // the bottom.
    layout->addStretch(1);
    layout->addLayout(buildButtonBar());
    // Measured only after the folder rows and all three groups exist. The result is applied as
    // column 0's minimum in every grid, the group grids included, so the fields of every row start
    // at the same x.
    const int labelWidth = labelColumnWidth(this);
    for (QGridLayout *grid : findChildren<QGridLayout *>())
        grid->setColumnMinimumWidth(0, labelWidth);
}

QLayout *TMain::buildFolderRows()
{
    auto *grid = new QGridLayout;
    grid->setContentsMargins(GroupSideMargin + GroupFrameWidth, 0, GroupSideMargin + GroupFrameWidth, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    // Column 1 holds the path field, which takes all the spare width; the buttons keep their fixed
    // size.
    grid->setColumnStretch(1, 1);

    edtDirDocs = lineEdit(this, QStringLiteral("edtDirDocs"), QStringLiteral("Ścieżka do katalogu dokumentów"));
    btnSelectDirDocs
        = ellipsisButton(this, QStringLiteral("btnSelectDirDocs"), QStringLiteral("Wybierz katalog dokumentów"));
    btnCheckDirDocs = pictureButton(this, QStringLiteral("btnCheckDirDocs"), QStyle::SP_DialogApplyButton,
                                    QStringLiteral("Sprawdź czy katalog  dokumentów istnieje"));
    // The buttons show "..." and a picture: their names say which field they serve.
    btnCheckDirDocs->setAccessibleName(QStringLiteral("Sprawdź, czy katalog dokumentów istnieje"));
    grid->addWidget(label(this, QStringLiteral("Katalog dokumentów:"), edtDirDocs), 0, 0);
    grid->addWidget(edtDirDocs, 0, 1);
    grid->addWidget(btnSelectDirDocs, 0, 2);
    grid->addWidget(btnCheckDirDocs, 0, 3);

    // The My Documents field gets an empty tooltip.
    edtDirMyDocs = lineEdit(this, QStringLiteral("edtDirMyDocs"), QString());
    btnSelectDirMyDocs = ellipsisButton(this, QStringLiteral("btnSelectDirMyDocs"),
                                        QStringLiteral("Wybierz katalog \"Moich dokumentów\""));
    btnCheckDirMyDocs = pictureButton(this, QStringLiteral("btnCheckDirMyDocs"), QStyle::SP_DialogApplyButton,
                                      QStringLiteral("Sprawdź czy katalog \"Moje dokumenty\" istnieje"));
    btnSelectDirMyDocs->setAccessibleName(QStringLiteral("Wybierz katalog „Moje dokumenty”"));
    btnCheckDirMyDocs->setAccessibleName(QStringLiteral("Sprawdź, czy katalog „Moje dokumenty” istnieje"));
    grid->addWidget(label(this, QStringLiteral("Katalog \"Moje dokumenty\":"), edtDirMyDocs), 1, 0);
    grid->addWidget(edtDirMyDocs, 1, 1);
    grid->addWidget(btnSelectDirMyDocs, 1, 2);
    grid->addWidget(btnCheckDirMyDocs, 1, 3);
    return grid;
}

QGroupBox *TMain::buildDbGroup(TDbGroup &group, const TDbGroupNames &names)
{
    auto *box = new QGroupBox(names.title, this);
    // Object names are kind, prefix and role joined: chk + DbDoc + Embedded gives
    // chkDbDocEmbedded.
    const auto name
        = [&](const char *kind, const char *role) { return QLatin1String(kind) + names.prefix + QLatin1String(role); };
    group.chkEmbedded = new QCheckBox(QStringLiteral("Silnik wbudowany"), box);
    group.chkEmbedded->setObjectName(name("chk", "Embedded"));
    group.chkEmbedded->setToolTip(QStringLiteral("Plik bazy danych otwiera sam program, bez serwera bazy danych; "
                                                 "host i port nie są wtedy używane"));
    group.edtHost = lineEdit(box, name("edt", "Host"),
                             QStringLiteral("Nazwa komputera, na którym jest umieszczona baza danych "));
    group.edtPort
        = lineEdit(box, name("edt", "Port"),
                   QStringLiteral("Port TCP, przez który jest realizowana komunikacja z serwerem bazy danych"));
    group.edtFile = lineEdit(box, name("edt", "File"), QStringLiteral("Ścieżka do pliku bazy danych"));
    group.btnFile = ellipsisButton(box, name("btn", "File"), names.fileButtonTip);
    group.btnFileCheck = pictureButton(box, name("btn", "FileCheck"), QStyle::SP_DialogApplyButton,
                                       QStringLiteral("Sprawdź, czy plik bazy danych istnieje"));
    group.edtUser = lineEdit(box, name("edt", "User"), QStringLiteral("Użytkownik bazy danych"));
    // The validator is parented to its field and is deleted with it.
    group.edtUser->setValidator(new UpperCaseValidator(group.edtUser));
    group.edtPassword = lineEdit(box, name("edt", "Password"), QStringLiteral("Hasło użytkownik bazy danych"));
    group.edtPassword->setEchoMode(QLineEdit::Password);
    // setStyle does not take ownership of the style, so the field is made its parent to delete it.
    auto *starStyle = new PasswordStarStyle;
    starStyle->setParent(group.edtPassword);
    group.edtPassword->setStyle(starStyle);
    group.btnTestConnection = pictureButton(box, names.testButton, QStyle::SP_DriveNetIcon,
                                            QStringLiteral("Testuj połączenie z bazą danych"));
    group.btnFile->setAccessibleName(names.fileDialogCaption);
    // The group title is appended so that the three otherwise identical buttons read differently,
    // for example the check button followed by " – Baza danych terminarza".
    group.btnFileCheck->setAccessibleName(group.btnFileCheck->toolTip() + QStringLiteral(" – ") + names.title);
    group.btnTestConnection->setAccessibleName(group.btnTestConnection->toolTip() + QStringLiteral(" – ")
                                               + names.title);
    // These fixed widths, together with Qt::AlignLeft in addDbGroupRows, keep the port, user and
    // password fields from stretching.
    group.edtPort->setFixedWidth(80);
    group.edtUser->setFixedWidth(150);
    group.edtPassword->setFixedWidth(150);
    group.lblHost = label(box, QStringLiteral("Host:"), group.edtHost);
    group.lblPort = label(box, QStringLiteral("Port:"), group.edtPort);

    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(GroupSideMargin, 12, GroupSideMargin, 10);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    addDbGroupRows(grid, group, box);
    return box;
}

// Four rows: the engine; host and port; the file; user, password and the test. Host and port
// share a row, and so do user and password, so that three groups fit on a small screen.
void TMain::addDbGroupRows(QGridLayout *grid, const TDbGroup &group, QWidget *box)
{
    // The checkbox sits under the fields in columns 1 to 3, leaving the label column empty.
    grid->addWidget(group.chkEmbedded, 0, 1, 1, 3);
    grid->addWidget(group.lblHost, 1, 0);
    grid->addWidget(group.edtHost, 1, 1);
    grid->addWidget(group.lblPort, 1, 2);
    grid->addWidget(group.edtPort, 1, 3, Qt::AlignLeft);
    grid->addWidget(label(box, QStringLiteral("Plik bazy danych:"), group.edtFile), 2, 0);
    // The file field spans columns 1 to 3 and so runs under both host and port. Its two buttons
    // take columns 4 and 5; in the other rows column 4 holds only the test button.
    grid->addWidget(group.edtFile, 2, 1, 1, 3);
    grid->addWidget(group.btnFile, 2, 4);
    grid->addWidget(group.btnFileCheck, 2, 5);
    grid->addWidget(label(box, QStringLiteral("Użytkownik:"), group.edtUser), 3, 0);
    grid->addWidget(group.edtUser, 3, 1, Qt::AlignLeft);
    grid->addWidget(label(box, QStringLiteral("Hasło:"), group.edtPassword), 3, 2);
    grid->addWidget(group.edtPassword, 3, 3, Qt::AlignLeft);
    grid->addWidget(group.btnTestConnection, 3, 4);
}

QLayout *TMain::buildButtonBar()
{
    btnSave = new QPushButton(QStringLiteral("&Zapisz"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setToolTip(QStringLiteral("Zapisz parametry do pliku konfiguracyjnego"));
    btnCancel = new QPushButton(QStringLiteral("&Anuluj"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setToolTip(QStringLiteral("Zrezygnuj zmiany parametrów w pliku konfiguracyjnym"));
    btnPublishedCalendar = new QPushButton(QStringLiteral("&Kalendarz dla telefonów..."), this);
    btnPublishedCalendar->setObjectName(QStringLiteral("btnPublishedCalendar"));
    btnPublishedCalendar->setToolTip(QStringLiteral("Plik iCalendar, który Pilotex aktualizuje dla telefonów i innych "
                                                    "programów kalendarzowych"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(btnPublishedCalendar);
    // The stretch pushes Save and Cancel to the right and leaves the calendar button on the left.
    bar->addStretch(1);
    bar->addWidget(btnSave);
    bar->addWidget(btnCancel);
    return bar;
}

void TMain::connectHandlers()
{
    ConnectCommand(btnSelectDirDocs, &QToolButton::clicked, this, &TMain::btnSelectDirDocsClick);
    ConnectCommand(btnSelectDirMyDocs, &QToolButton::clicked, this, &TMain::btnSelectDirMyDocsClick);
    ConnectCommand(m_docs.btnFile, &QToolButton::clicked, this, &TMain::btnDbDocFileClick);
    ConnectCommand(m_planner.btnFile, &QToolButton::clicked, this, &TMain::btnDbPlannerFileClick);
    ConnectCommand(m_register.btnFile, &QToolButton::clicked, this, &TMain::btnDbRegisterFileClick);
    ConnectCommand(btnCheckDirDocs, &QToolButton::clicked, this, &TMain::btnCheckDirDocsClick);
    ConnectCommand(btnCheckDirMyDocs, &QToolButton::clicked, this, &TMain::btnCheckDirMyDocsClick);
    ConnectCommand(m_docs.btnFileCheck, &QToolButton::clicked, this, &TMain::btnDbDocFileCheckClick);
    ConnectCommand(m_planner.btnFileCheck, &QToolButton::clicked, this, &TMain::btnDbPlannerFileCheckClick);
    ConnectCommand(m_register.btnFileCheck, &QToolButton::clicked, this, &TMain::btnDbRegisterFileCheckClick);
    ConnectCommand(m_docs.btnTestConnection, &QToolButton::clicked, this, &TMain::btnDbDocsTestConnectionClick);
    ConnectCommand(m_planner.btnTestConnection, &QToolButton::clicked, this, &TMain::btnDbPlannerTestConnectionClick);
    ConnectCommand(m_register.btnTestConnection, &QToolButton::clicked, this, &TMain::btnDbRegisterTestConnectionClick);
    for (TDbGroup *group : {&m_docs, &m_planner, &m_register}) {
        // group points into this window, one lambda per group, so each checkbox acts only on its
        // own group.
        ConnectCommand(group->chkEmbedded, &QCheckBox::toggled, this, [group] {
            const bool embedded = group->chkEmbedded->isChecked();
            // The server's values come back when the server is chosen again.
            if (embedded) {
                group->serverHost = group->edtHost->text();
                group->serverPort = group->edtPort->text();
            }
            showEngine(*group, embedded);
        });
    }
    ConnectCommand(btnSave, &QPushButton::clicked, this, &TMain::btnSaveClick);
    ConnectCommand(btnCancel, &QPushButton::clicked, this, &TMain::btnCancelClick);
    ConnectCommand(btnPublishedCalendar, &QPushButton::clicked, this, &TMain::btnPublishedCalendarClick);
}

void TMain::FormCreate()
{
    // Without a file nothing is read: the fields come from InitialSettings and m_publishedCalendar
    // keeps its member default.
    showSettings(QFileInfo::exists(m_iniPath) ? LoadSettings(m_iniPath) : InitialSettings());
    if (QFileInfo::exists(m_iniPath))
        m_publishedCalendar = PublishedCalendarSetting::Read(m_iniPath);
}

void TMain::showSettings(const TKonfigSettings &settings)
{
    edtDirDocs->setText(settings.DirDocs);
    edtDirMyDocs->setText(settings.DirMyDocs);
    showGroup(m_docs, settings.Docs);
    showGroup(m_planner, settings.Planner);
    showGroup(m_register, settings.Register);
}

void TMain::showGroup(TDbGroup &group, const TDbGroupSettings &settings)
{
    {
        // The signal is blocked so the toggled handler does not copy the previous fields into
        // serverHost and serverPort. Those are set from settings just below, and showEngine then
        // fills or clears the fields itself.
        const QSignalBlocker quiet(group.chkEmbedded);
        group.chkEmbedded->setChecked(settings.Embedded);
    }
    group.serverHost = settings.Host;
    group.serverPort = settings.Port;
    showEngine(group, settings.Embedded);
    group.edtFile->setText(settings.Database);
    // The user is uppercased here explicitly rather than relying on the field's validator.
    group.edtUser->setText(settings.User.toUpper());
    group.edtPassword->setText(settings.Password);
}

TKonfigSettings TMain::typedSettings() const
{
    TKonfigSettings settings;
    settings.DirDocs = edtDirDocs->text();
    settings.DirMyDocs = edtDirMyDocs->text();
    settings.Docs = typedGroup(m_docs);
    settings.Planner = typedGroup(m_planner);
    settings.Register = typedGroup(m_register);
    return settings;
}

// While embedded, the host and port fields are empty, so the remembered server values are returned
// instead. The settings therefore keep the last host and port, although saveGroup writes them only
// for a server.
TDbGroupSettings TMain::typedGroup(const TDbGroup &group)
{
    const bool embedded = group.chkEmbedded->isChecked();
    return {embedded,
            embedded ? group.serverHost : group.edtHost->text(),
            embedded ? group.serverPort : group.edtPort->text(),
            group.edtFile->text(),
            group.edtUser->text(),
            group.edtPassword->text()};
}

// An embedded database has no host and port: the fields are empty and cannot be edited.
void TMain::showEngine(TDbGroup &group, bool embedded)
{
    // The labels are disabled too, so the whole host and port row appears inactive.
    group.edtHost->setText(embedded ? QString() : group.serverHost);
    group.edtPort->setText(embedded ? QString() : group.serverPort);
    for (QWidget *serverControl : {static_cast<QWidget *>(group.lblHost), static_cast<QWidget *>(group.lblPort),
                                   static_cast<QWidget *>(group.edtHost), static_cast<QWidget *>(group.edtPort)})
        serverControl->setEnabled(!embedded);
}

void TMain::chooseFolder(QLineEdit *field, const QString &caption)
{
    // The dialog starts in the field's folder, with ${APP_DIR} expanded and the path passed
    // through NativeLocalPath. A cancelled dialog returns an empty string and leaves the field as
    // it was.
    const QString start = NativeLocalPath(ExpandAppDir(field->text().trimmed()));
    const QString chosen = Presenter().chooseFolder(this, caption, start);
    if (!chosen.isEmpty())
        field->setText(chosen);
}

void TMain::chooseDatabaseFile(QLineEdit *field, const QString &caption)
{
    const QString current = NativeLocalPath(ExpandAppDir(field->text().trimmed()));
    // An empty field gives an empty start folder. Otherwise the dialog opens in the folder that
    // contains the current file.
    const QString start = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    // Database files made on Windows often have upper-case extensions; the dialog shows the
    // filter names only.
    const QString chosen = Presenter().chooseOpenFile(
        this, caption, start, QStringLiteral("Plik bazy danych (*.gdb *.GDB);;Wszystkie pliki (*)"));
    if (!chosen.isEmpty())
        field->setText(QFileInfo(chosen).absoluteFilePath());
}

void TMain::btnSelectDirDocsClick()
{
    chooseFolder(edtDirDocs, QStringLiteral("Wybierz katalog dokumentów"));
}

void TMain::btnSelectDirMyDocsClick()
{
    chooseFolder(edtDirMyDocs, QStringLiteral("Wybierz katalog \"Moich dokumentów\""));
}

void TMain::btnDbDocFileClick()
{
    chooseDatabaseFile(m_docs.edtFile, QStringLiteral("Wybierz plik bazy danych dokumentów"));
}

void TMain::btnDbPlannerFileClick()
{
    chooseDatabaseFile(m_planner.edtFile, QStringLiteral("Wybierz plik bazy danych terminarza"));
}

void TMain::btnDbRegisterFileClick()
{
    chooseDatabaseFile(m_register.edtFile, QStringLiteral("Wybierz plik bazy danych kadr i kontaktów"));
}

void TMain::btnCheckDirDocsClick()
{
    // The check handlers pass the field text exactly as typed, together with the subject that
    // names it in the report.
    ShowCheckReport(CheckFolderExists(folderDocsSubject, edtDirDocs->text()));
}

void TMain::btnCheckDirMyDocsClick()
{
    ShowCheckReport(CheckFolderExists(folderMyDocsSubject, edtDirMyDocs->text()));
}

void TMain::btnDbDocFileCheckClick()
{
    ShowCheckReport(CheckFileExists(fileDocsSubject, m_docs.edtFile->text()));
}

void TMain::btnDbPlannerFileCheckClick()
{
    ShowCheckReport(CheckFileExists(filePlannerSubject, m_planner.edtFile->text()));
}

void TMain::btnDbRegisterFileCheckClick()
{
    ShowCheckReport(CheckFileExists(fileRegisterSubject, m_register.edtFile->text()));
}

// What the group shows: the file itself for the embedded engine (an empty host), else the server.
TRConProp TMain::connectionSettings(const TDbGroup &group, const QString &groupTitle)
{
    TRConProp settings;
    // Only the database path gets ${APP_DIR} expanded; user and password are passed as typed.
    settings.Database = ExpandAppDir(group.edtFile->text());
    settings.User = group.edtUser->text();
    settings.Password = group.edtPassword->text();
    // Embedded: the host stays empty and the port is always 3050, whatever the hidden server
    // values are.
    if (group.chkEmbedded->isChecked()) {
        settings.Embedded = true;
        settings.Port = QStringLiteral("3050");
        return settings;
    }
    settings.Host = group.edtHost->text();
    settings.Port = group.edtPort->text();
    // The trimmed port must parse as an integer. For example, " 3050 " passes, while "30a0" or an
    // empty port throws ConfigurationError before any connection is tried. The untrimmed text is
    // what gets passed on.
    bool whole = false;
    settings.Port.trimmed().toInt(&whole);
    if (!whole) {
        throw ConfigurationError(QStringLiteral("Port \"%1\" w grupie \"%2\" nie jest liczbą całkowitą. Wpisz numer "
                                                "portu TCP serwera bazy danych, na przykład 3050.")
                                     .arg(settings.Port, groupTitle));
    }
    return settings;
}

void TMain::testConnection(const TDbGroup &group, TTestedDatabase database, const TConnectionTexts &texts)
{
    // Called before the cursor changes, so a bad port throws with the normal cursor.
    const TRConProp settings = connectionSettings(group, texts.groupTitle);
    TConnectionTestOutcome outcome;
    {
        const TdmfDbTest dmfDbTest;
        const WaitCursor wait;
        const QSqlDatabase connection = database == TTestedDatabase::Docs ? dmfDbTest.cnDocs()
            : database == TTestedDatabase::Planner                        ? dmfDbTest.cnPlanner()
                                                                          : dmfDbTest.cnRegister();
        outcome = TdmfDbTest::TryConnect(connection, settings);
    }
    // The first connection loads the database engine, which takes over the termination signals.
    InstallTerminationHandler();
    // Three outcomes: the database opened; the attempt failed with an error, which is shown in
    // detail; or it failed without one, which shows the group's generic failure text.
    if (outcome.Opened)
        ShowInfo(texts.success);
    else if (outcome.failedWithError())
        ConnectionFailed(outcome.Error, ConnectionFailedForm::Configurator);
    else
        ShowError(texts.failure);
}

void TMain::btnDbDocsTestConnectionClick()
{
    testConnection(m_docs, TTestedDatabase::Docs,
                   {docsGroupTitle, QStringLiteral("Połączenie do bazy danych dokumentów udało się."),
                    QStringLiteral("Połączenie do bazy danych dokumentów nie udało się.")});
}

void TMain::btnDbPlannerTestConnectionClick()
{
    testConnection(m_planner, TTestedDatabase::Planner,
                   {plannerGroupTitle, QStringLiteral("Połączenie do bazy danych terminarza udało się."),
                    QStringLiteral("Połączenie do bazy danych terminarza nie udało się.")});
}

void TMain::btnDbRegisterTestConnectionClick()
{
    testConnection(m_register, TTestedDatabase::Register,
                   {registerGroupTitle, QStringLiteral("Połączenie do bazy danych kadr i kontaktów udało się."),
                    QStringLiteral("Połączenie do bazy danych kadr i kontaktów nie udało się.")});
}

void TMain::btnSaveClick()
{
    // The mark is set before saving so that close() does not ask. If SaveSettings throws, the
    // calendar setting is not written and close() is not reached.
    m_resultMark = TResultMark::Confirmed;
    SaveSettings(m_iniPath, typedSettings());
    PublishedCalendarSetting::Write(m_iniPath, m_publishedCalendar);
    close();
}

void TMain::btnCancelClick()
{
    // The question is asked in closeEvent. Answering no keeps the window open with the mark still
    // Cancelled.
    m_resultMark = TResultMark::Cancelled;
    close();
}

void TMain::btnPublishedCalendarClick()
{
    // The dialog works on a copy. Only an accepted dialog replaces m_publishedCalendar, and
    // nothing reaches the file until Save.
    PublishedCalendarDialog dialog(m_publishedCalendar, this);
    if (dialog.exec() == QDialog::Accepted)
        m_publishedCalendar = dialog.value();
}

// Escape means "&Anuluj", with its question.
void TMain::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Escape counts; with any modifier the key goes on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        RunCommand([this] { btnCancelClick(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void TMain::closeEvent(QCloseEvent *event)
{
    // Any other close, including the title-bar button while the mark is not Cancelled, is accepted
    // without asking.
    if (m_resultMark == TResultMark::Cancelled
        && !AskYesNo(QStringLiteral("Czy napewno anulować zmiany w pliku kofiguracyjnym?"))) {
        event->ignore();
        return;
    }
    event->accept();
}

void TMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centring happens on the first show only; later shows keep the position the user left.
    // frameGeometry is used so the title bar is included in the centring.
    if (m_centred)
        return;
    m_centred = true;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
