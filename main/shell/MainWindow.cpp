#include "MainWindow.h"

#include "AccessKeys.h"
#include "AdminPanel.h"
#include "CatalogueNames.h"
#include "CategoryCommands.h"
#include "CommandRibbon.h"
#include "ContractorsPage.h"
#include "DataSet.h"
#include "Database.h"
#include "DatabaseModule.h"
#include "DocumentsModule.h"
#include "DocumentsPage.h"
#include "DocumentsWindow.h"
#include "EmployeeDocuments.h"
#include "EmployeesPage.h"
#include "ErrorDisplay.h"
#include "FullTextCatalogue.h"
#include "KompendoApplication.h"
#include "Launchers.h"
#include "LiveChanges.h"
#include "LiveView.h"
#include "Look.h"
#include "Messages.h"
#include "MyDocumentsPage.h"
#include "NavigationBar.h"
#include "PersonnelFilesPage.h"
#include "PlannerPage.h"
#include "RegisterLists.h"
#include "RegisterWindows.h"
#include "SearchWindow.h"
#include "SmoothDock.h"
#include "WebPage.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlDatabase>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// How a category command looks; what it lists comes from CommandSetCategories(), in the same order.
struct CategoryCommand
{
    const char *caption; // with its access key
    const char *icon;
};

// The array is sized by CategoryCommandCount, so a surplus entry fails to compile. Entry i is
// wired to CommandSetCategories()[i] in BuildCommands.
const CategoryCommand CategoryCommands[TForm1::CategoryCommandCount] = {
    {"&Druki ds. finansowych", "x-office-spreadsheet"},
    {"D&ruki ds. firmowych", "x-office-document"},
    {"Dr&uki ds. kadrowych", "system-users"},
    {"Dru&ki ds. podatkowych", "accessories-calculator"},
    {"Druk&i ds. prawnych", "document-properties"},
    {"Druki zagrani&czne", "preferences-desktop-locale"},
    {"Druki ds. u&mów", "mail-attachment"},
    {"Druki ds. U&nii Europejskiej", "emblem-web"},
    {"Druki ds. ur&zędowych", "emblem-documents"},
    {"Służ&ba zdrowia", "emote-love"},
    {"&Transport i spedycja", "network-transmit"},
    {"Ni&eruchomości", "go-home"},
    {"&Geodezja", "mark-location"},
    {"Ust&awy i Rozporządzenia", "accessories-dictionary"},
    {"&Wskaźniki i stawki", "x-office-presentation"},
    {"Bud&ownictwo", "applications-engineering"},
    {"&HACCP", "applications-science"},
};

// How a dock item looks; what items 0-9 list comes from DockCategories(), in the same order.
struct DockItem
{
    const char *caption;
    const char *icon;
};

// Szukaj comes last and lists no category; categoryDockItemClick sends the DockSearchItem index to
// the search instead.
const DockItem DockItems[] = {
    {"BHP", "security-high"},
    {"Dokumenty zagraniczne", "preferences-desktop-locale"},
    {"Druki ds. podatkowych", "accessories-calculator"},
    {"Druki ds. prawnych", "document-properties"},
    {"Firmowa korespondencja", "emblem-mail"},
    {"PIP", "dialog-information"},
    {"Walka z kryzysem", "emblem-important"},
    {"Urząd Skarbowy", "applications-office"},
    {"Wskaźniki i stawki", "x-office-presentation"},
    {"ZUS", "system-users"},
    {"Szukaj", "system-search"},
};

// Order matters: navigationBarItemClick switches on these indexes. For example, 3 (Kalkulator)
// starts the calculator and 9 (Dodatki online) shows the web page.
const PictureItem NavigationItems[] = {
    {QStringLiteral("Biurownik Szefa"), QStringLiteral("system-users")},
    {QStringLiteral("Biurownik Sekretarki"), QStringLiteral("x-office-address-book")},
    {QStringLiteral("Biurownik Księgowej"), QStringLiteral("emblem-documents")},
    {QStringLiteral("Kalkulator"), QStringLiteral("accessories-calculator")},
    {QStringLiteral("Notatnik"), QStringLiteral("accessories-text-editor")},
    {QStringLiteral("Moje dokumenty"), QStringLiteral("folder-documents")},
    {QStringLiteral("Ustawienia"), QStringLiteral("preferences-system")},
    {QStringLiteral("Terminarz"), QStringLiteral("x-office-calendar")},
    {QStringLiteral("Rachmo"), QStringLiteral("x-office-spreadsheet")},
    {QStringLiteral("Dodatki online"), QStringLiteral("web-browser")},
};

// Used when the window is at least WideWindowWidth wide; resizeEvent switches to the bar's
// narrowest width below that.
constexpr int NavigationBarWidth = 185;
// Narrower windows (1024 pixels and the like) get the narrowest navigation bar that shows its
// captions whole, so that the pages keep their room.
constexpr int WideWindowWidth = 1200;

} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("KOMPENDO"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("x-office-document")));
    resize(965, 677);
    // Icon paths and the theme are set before the builders below ask QIcon::fromTheme for their
    // icons.
    UseIconTheme();
    ApplyLook(this);
    // Order is needed: BuildCommandBars and BuildMenus use the actions made by BuildCommands,
    // LayOut places pages, navigationBar, categoryDock and CommandBars, and ApplyPartLooks styles
    // those same three parts.
    BuildPages();
    BuildNavigationBar();
    BuildDock();
    BuildCommands();
    BuildCommandBars();
    BuildMenus();
    LayOut();
    ApplyPartLooks(navigationBar, categoryDock, CommandBars);
}

TForm1::~TForm1() = default;

std::unique_ptr<TForm1> TForm1::Create()
{
    auto form = std::make_unique<TForm1>();
    try {
        // Database and planner work is kept out of the constructor, so its failures are caught
        // here rather than while the window is being built.
        form->FormCreate();
    } catch (...) {
        // Reported once, and the program ends rather than show a window that is only partly set up.
        ReportException(std::current_exception());
        return nullptr;
    }
    return form;
}

void TForm1::BuildPages()
{
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    m_tsTerminarz = new PlannerPage(pages);
    m_webPage = new WebPage(pages);
    // One widget is added for each index from PageDocuments through PageWeb, in order, so page()
    // can fall back to pages->widget(index). Only the planner and the web page are real from the
    // start.
    for (int index = PageDocuments; index <= PageWeb; ++index) {
        if (index == PagePlanner)
            pages->addWidget(m_tsTerminarz);
        else if (index == PageWeb)
            pages->addWidget(m_webPage);
        else
            pages->addWidget(new QWidget(pages)); // stands in until the page is first needed
    }
    // Shown by the creation step that selects the planner, once the pages are set up.
    pages->hide();
}

void TForm1::BuildNavigationBar()
{
    navigationBar
        = new TNavigationBar(QStringLiteral("Aplikacje Velno"),
                             QList<PictureItem>(std::begin(NavigationItems), std::end(NavigationItems)), this);
    navigationBar->setObjectName(QStringLiteral("InspectorBar1"));
    navigationBar->setFixedWidth(NavigationBarWidth);
    // The bar's index is passed unchanged to navigationBarItemClick, with the call wrapped by
    // RunCommand.
    connect(navigationBar, &TNavigationBar::itemClicked, this,
            [this](int index) { RunCommand([&] { navigationBarItemClick(index); }); });
}

void TForm1::BuildDock()
{
    QList<PictureItem> items;
    // Captions are read as UTF-8 for their Polish letters; the icon names are ASCII, so Latin-1
    // reads them unchanged.
    for (const DockItem &item : DockItems)
        items.append({QString::fromUtf8(item.caption), QString::fromLatin1(item.icon)});
    categoryDock = new TSmoothDock(items, this);
    categoryDock->setObjectName(QStringLiteral("AdvSmoothDock2"));
    categoryDock->setToolTip(QStringLiteral("Dokumenty"));
    categoryDock->setAccessibleName(QStringLiteral("Kategorie dokumentów"));
    connect(categoryDock, &TSmoothDock::itemClicked, this,
            [this](int index) { RunCommand([&] { categoryDockItemClick(index); }); });
}

QAction *TForm1::makeAction(const QString &name, const QString &caption, const QString &icon, const QString &hint)
{
    // Every action is parented to the window. An empty hint leaves the tooltip unset, so Qt shows
    // the caption without its & as the tooltip, which is what the ribbon's echoed-tooltip check
    // removes.
    auto *action = new QAction(QIcon::fromTheme(icon), caption, this);
    action->setObjectName(name);
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    return action;
}

void TForm1::BuildCommands()
{
    for (int i = 0; i < CategoryCommandCount; ++i) {
        const CategoryCommand &command = CategoryCommands[i];
        // Object names are numbered from 1: i = 0 gives Action1 with the caption "&Druki ds.
        // finansowych".
        QAction *action = makeAction(QStringLiteral("Action%1").arg(i + 1), QString::fromUtf8(command.caption),
                                     QString::fromLatin1(command.icon));
        // category is captured by reference, so the table CommandSetCategories() returns must stay
        // alive as long as the action's connection.
        const CategoryItem &category = CommandSetCategories()[i];
        ConnectCommand(action, &QAction::triggered, this,
                       [this, &category] { ShowCategory(category.group, category.categoryName()); });
        CategoryActions.append(action);
    }

    actZnajdzDokument = makeAction(QStringLiteral("actZnajdzDokument"), QStringLiteral("&Znajdź dokument"),
                                   QStringLiteral("system-search"),
                                   QStringLiteral("Znajdź dokument na podstawie fragmentu jego nazwy"));
    actZnajdzDokument->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    actZnajdzDokument->setShortcutContext(Qt::WindowShortcut);
    // Added to the window itself, so that Ctrl+F works on every page whatever bar is shown.
    addAction(actZnajdzDokument);
    ConnectCommand(actZnajdzDokument, &QAction::triggered, this, &TForm1::actZnajdzDokumentExecute);

    actSzukaj = makeAction(QStringLiteral("actSzukaj"), QStringLiteral("Szuka&j"), QStringLiteral("system-search"),
                           actZnajdzDokument->toolTip());
    connect(actSzukaj, &QAction::triggered, actZnajdzDokument, &QAction::trigger);

    plannerAction
        = makeAction(QStringLiteral("Action21"), QStringLiteral("&Terminarz"), QStringLiteral("x-office-calendar"));
    invoicingAction
        = makeAction(QStringLiteral("Action18"), QStringLiteral("&Rachmo"), QStringLiteral("x-office-spreadsheet"));
    actMojeDokumenty = makeAction(QStringLiteral("actMojeDokumenty"), QStringLiteral("&Moje dokumenty"),
                                  QStringLiteral("folder-documents"), QStringLiteral("Moje dokumenty"));
    calculatorAction = makeAction(QStringLiteral("Action19"), QStringLiteral("&Kalkulator"),
                                  QStringLiteral("accessories-calculator"));
    textEditorAction = makeAction(QStringLiteral("Action20"), QStringLiteral("&Notatnik"),
                                  QStringLiteral("accessories-text-editor"));
    actPanelAdm = makeAction(QStringLiteral("actPanelAdm"), QStringLiteral("&Panel administracyjny"),
                             QStringLiteral("preferences-system"));
    networkSettingsAction = makeAction(QStringLiteral("Action22"), QStringLiteral("K&onfiguracja sieci"),
                                       QStringLiteral("preferences-system-network"));
    helpAction = makeAction(QStringLiteral("Action23"), QStringLiteral("&Pomoc"), QStringLiteral("help-browser"));

    ConnectCommand(plannerAction, &QAction::triggered, this, &TForm1::plannerActionExecute);
    ConnectCommand(invoicingAction, &QAction::triggered, this, &TForm1::invoicingActionExecute);
    ConnectCommand(actMojeDokumenty, &QAction::triggered, this, &TForm1::actMojeDokumentyExecute);
    ConnectCommand(calculatorAction, &QAction::triggered, this, &TForm1::calculatorActionExecute);
    ConnectCommand(textEditorAction, &QAction::triggered, this, &TForm1::textEditorActionExecute);
    ConnectCommand(actPanelAdm, &QAction::triggered, this, &TForm1::actPanelAdmExecute);
    ConnectCommand(networkSettingsAction, &QAction::triggered, this, &TForm1::networkSettingsActionExecute);
    ConnectCommand(helpAction, &QAction::triggered, this, &TForm1::helpActionExecute);
}

void TForm1::BuildCommandBars()
{
    CommandBars = new TCommandRibbon(this);
    // The category actions fill the grid of small buttons, and Szukaj stands alone as the large
    // button.
    CommandBars->addGridBar(QStringLiteral("Dokumenty"), QStringLiteral("DocumentsBar"), CategoryActions, {actSzukaj});
    CommandBars->addBar(QStringLiteral("Narzędzia"), QStringLiteral("ToolsBar"),
                        {plannerAction, invoicingAction, actMojeDokumenty, calculatorAction, textEditorAction});
    CommandBars->addBar(QStringLiteral("Administracja"), QStringLiteral("AdministrationBar"), {actPanelAdm});
    CommandBars->addBar(QStringLiteral("Ustawienia i pomoc"), QStringLiteral("SettingsBar"),
                        {networkSettingsAction, helpAction});
    // The same QAction as the first grid entry, so both buttons share one enabled state and one
    // handler.
    CommandBars->quickAccessBar()->addAction(CategoryActions.first());
    // Its tooltip is its caption: assistive technology hears where it stands instead.
    if (QWidget *quick = CommandBars->quickAccessBar()->widgetForAction(CategoryActions.first()))
        quick->setAccessibleDescription(QStringLiteral("Pasek szybkiego dostępu"));
}

// The menus give every command of the bars its access key from the keyboard.
void TForm1::BuildMenus()
{
    // The menus hold the very QAction objects of the ribbon, so a command behaves the same from
    // either place.
    QMenu *documents = menuBar()->addMenu(QStringLiteral("Do&kumenty"));
    documents->addActions(CategoryActions);
    documents->addSeparator();
    documents->addAction(actSzukaj);
    menuBar()
        ->addMenu(QStringLiteral("&Narzędzia"))
        ->addActions({plannerAction, invoicingAction, actMojeDokumenty, calculatorAction, textEditorAction});
    menuBar()->addMenu(QStringLiteral("&Administracja"))->addAction(actPanelAdm);
    menuBar()->addMenu(QStringLiteral("U&stawienia i pomoc"))->addActions({networkSettingsAction, helpAction});
}

void TForm1::LayOut()
{
    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    // The pages take all the spare height, so the dock keeps its own height below them.
    right->addWidget(pages, 1);
    right->addWidget(categoryDock);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(navigationBar);
    // The right column takes whatever width the navigation bar leaves.
    body->addLayout(right, 1);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CommandBars);
    layout->addLayout(body, 1);
    setCentralWidget(central);
}

void TForm1::FormCreate()
{
    // Order is needed: the register database is connected before anything reads from it.
    // WatchOthersChanges hands m_plannerChanges to the planner page before the planner is set up.
    // OpenRegisterLists runs before CreateHiddenWindows, which passes m_registerLists to
    // TRegisterWindows.
    ConnectRegisterDatabase();
    WatchOthersChanges();
    CreateAlarmHandler();
    CreateDocumentsModule();
    CreatePlannerModule();
    ShowToday();
    FillTaskList();
    ShowPlannerPage();
    OpenRegisterLists();
    // "Moje dokumenty" is opened with its page, the only place that shows the list.
    CreateHiddenWindows();
}

void TForm1::ConnectRegisterDatabase()
{
    // The register may be the embedded engine's first use, and its failure is shown at once.
    const auto signalsBack = qScopeGuard([] { RestoreTerminationHandler(); });
    TdmfDB::instance()->ConnectRegister();
}

void TForm1::WatchOthersChanges()
{
    m_docsChanges = new TLiveChanges(QString::fromLatin1(TdmfDB::DocsConnection), ChangeEvents::docsTables(), this);
    m_plannerChanges
        = new TLiveChanges(QString::fromLatin1(TdmfDB::PlannerConnection), ChangeEvents::plannerTables(), this);
    m_registerChanges
        = new TLiveChanges(QString::fromLatin1(TdmfDB::RegisterConnection), ChangeEvents::registerTables(), this);
    for (TLiveChanges *changes : {m_docsChanges, m_plannerChanges, m_registerChanges})
        changes->start();
    // The search holds the catalogue's names in memory, whether its window is open or not, and
    // the full-text index of this desktop follows the documents another one added or removed.
    connect(m_docsChanges, &TLiveChanges::tablesChanged, this, [this](const QStringList &tables) {
        // Only changes that touch KOMPO matter here; changes to other document tables leave the
        // names and the index alone.
        if (!tables.contains(QStringLiteral("KOMPO")))
            return;
        MarkCatalogueNamesStale();
        // m_fullText may be null, and then only the names are marked stale.
        if (m_fullText)
            m_fullText->requestUpdate();
    });
    m_tsTerminarz->WatchOthersChanges(m_plannerChanges);
    // Told once the window is on screen, not over the start-up.
    QTimer::singleShot(0, this, [this] { NoteMissingChangeEvents(); });
}

void TForm1::NoteMissingChangeEvents()
{
    QStringList databases;
    for (TLiveChanges *changes : {m_docsChanges, m_plannerChanges, m_registerChanges}) {
        if (changes->mode() != TLiveChanges::Mode::Checks)
            continue;
        // false means no open is tried; only the stored host and database name of the connection
        // are read.
        const QSqlDatabase connection = QSqlDatabase::database(changes->connectionName(), false);
        const QString where = connection.hostName() + QLatin1Char(':') + connection.databaseName();
        // Once for each database, not at every start.
        QSettings settings;
        // The host:database text is Base64url-encoded so that slashes in it cannot open extra
        // settings groups; each database becomes a single key segment.
        const QString key = QStringLiteral("LiveChanges/MissingEventsNoted/")
            + QString::fromLatin1(where.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
        if (settings.value(key).toBool())
            continue;
        // The flag is stored before the message is shown, so each database is noted only once,
        // even when several are listed in one message.
        settings.setValue(key, true);
        databases.append(QStringLiteral("„%1”").arg(where));
    }
    if (databases.isEmpty())
        return;
    ShowInfo(QStringLiteral("Baza danych %1 nie powiadamia jeszcze o zmianach wprowadzanych na innych stanowiskach. "
                            "Zmiany kolegów pojawią się tu z opóźnieniem kilku sekund, a nie od razu.\n\n"
                            "Administrator serwera może dodać powiadomienia bez utraty danych skryptem "
                            "upgrade-databases.sh (najpierw robi on kopię zapasową baz).")
                 .arg(databases.join(QStringLiteral(", "))));
}

void TForm1::CreateAlarmHandler()
{
    m_tsTerminarz->CreateAlarmHandler();
}

void TForm1::CreateDocumentsModule()
{
    // dmDocs must exist before any documents page is built: bindPage and ShowCategory both use it.
    dmDocs = new TdmfDocs(this);
}

void TForm1::CreatePlannerModule()
{
    m_tsTerminarz->CreatePlannerModule();
}

void TForm1::ShowToday()
{
    m_tsTerminarz->ShowToday();
}

void TForm1::FillTaskList()
{
    m_tsTerminarz->FillTaskList();
}

void TForm1::ShowPlannerPage()
{
    pages->show();
    // Shows the stack that BuildPages hid and selects the planner, which already exists.
    ShowPage(PagePlanner);
}

// The register lists are made here and opened by the first page or window that shows them: the
// user can reach none of them before that.
void TForm1::OpenRegisterLists()
{
    // Only made here, not opened; RegisterLists() opens them on first use.
    m_registerLists = new TRegisterLists(QString::fromLatin1(TdmfDB::RegisterConnection), this);
}

TRegisterLists *TForm1::RegisterLists()
{
    // Makes the lists if OpenRegisterLists has not run yet, then opens them once;
    // m_registerListsOpen keeps later calls from opening them again.
    if (!m_registerLists)
        OpenRegisterLists();
    if (!m_registerListsOpen) {
        m_registerLists->OpenLists();
        m_registerListsOpen = true;
    }
    return m_registerLists;
}

void TForm1::CreateHiddenWindows()
{
    m_tsTerminarz->CreateAddTaskWindow();
    // Takes m_registerLists as made rather than through RegisterLists(), so the lists are not
    // opened here.
    m_registerWindows = new TRegisterWindows(m_registerLists, this, m_registerChanges);
}

TDokumenty *TForm1::Dokumenty()
{
    // Built once. A single live view follows MYDOC for both qmydoc2 and qmydoc3 and, as a child of
    // the window, is destroyed with it.
    if (!m_dokumenty) {
        m_dokumenty = new TDokumenty(RegisterLists(), this);
        auto *live = new TLiveView(m_dokumenty);
        live->watchList(m_registerChanges, QStringLiteral("MYDOC"), RegisterLists()->qmydoc2);
        live->watchList(m_registerChanges, QStringLiteral("MYDOC"), RegisterLists()->qmydoc3);
    }
    return m_dokumenty;
}

QWidget *TForm1::page(int index)
{
    // Lazily built pages go through their accessors, so asking for one builds it; for the planner
    // and the web page the stack's own widget serves.
    switch (index) {
    case PageDocuments:
        return tsDok();
    case PageMyDocuments:
        return tsMojeDok();
    case PageContractors:
        return contractorsPage();
    case PageEmployees:
        return employeesPage();
    case PagePersonnelFiles:
        return personnelFilesPage();
    default:
        return pages->widget(index);
    }
}

// Builds the page in its stand-in's place and binds it; a page whose lists cannot be opened is not
// kept, so the next time it is asked for is a new try.
template <typename Page>
Page *TForm1::built(Page *&page, int index)
{
    // Already built: no rebuild and no second binding.
    if (page)
        return page;
    auto made = std::make_unique<Page>(pages);
    // The template keyword is needed because the type of made depends on Page.
    for (QLabel *title : made->template findChildren<QLabel *>(QStringLiteral("PageTitle")))
        ApplyPageTitleLook(title);
    bindPage(made.get());
    page = made.release();
    QWidget *standIn = pages->widget(index);
    pages->insertWidget(index, page);
    pages->removeWidget(standIn);
    delete standIn;
    AccessKeys::Refresh(this);
    return page;
}

DocumentsPage *TForm1::tsDok()
{
    return built(m_tsDok, PageDocuments);
}
MyDocumentsPage *TForm1::tsMojeDok()
{
    return built(m_tsMojeDok, PageMyDocuments);
}
ContractorsPage *TForm1::contractorsPage()
{
    return built(m_contractorsPage, PageContractors);
}
EmployeesPage *TForm1::employeesPage()
{
    return built(m_employeesPage, PageEmployees);
}
PersonnelFilesPage *TForm1::personnelFilesPage()
{
    return built(m_personnelFilesPage, PagePersonnelFiles);
}

void TForm1::bindPage(DocumentsPage *page)
{
    page->BindDocuments(dmDocs);
    auto *live = new TLiveView(page);
    live->watchList(m_docsChanges, QStringLiteral("TREE2"), dmDocs->qryPodKat);
    live->watchList(m_docsChanges, QStringLiteral("KOMPO"), dmDocs->qryPliki);
}

void TForm1::bindPage(MyDocumentsPage *page)
{
    page->BindMyDocuments(dmDocs);
    // The page's own list is opened as the page is bound, so it shows data the first time it
    // appears.
    OpenIfClosed(page->dsMojeDok);
    (new TLiveView(page))->watchList(m_docsChanges, QStringLiteral("MYDOCS"), dmDocs->qryMojeDok);
}

void TForm1::bindPage(ContractorsPage *page)
{
    // The page gets the opened register lists and the shared editor windows, which it uses for its
    // own commands.
    page->Bind(RegisterLists(), m_registerWindows);
    (new TLiveView(page))->watchList(m_registerChanges, QStringLiteral("KLIENCI"), RegisterLists()->qklienci);
    ConnectCommand(page, &ContractorsPage::documentsClicked, this, [this] { Dokumenty()->ShowSecretaryDocuments(); });
}

void TForm1::bindPage(EmployeesPage *page)
{
    page->Bind(RegisterLists(), m_registerWindows);
    // Masters before their details: a detail follows the master's current row.
    auto *live = new TLiveView(page);
    TRegisterLists *lists = RegisterLists();
    live->watchList(m_registerChanges, QStringLiteral("PRACOWNICY"), lists->qpracownik);
    live->watchList(m_registerChanges, QStringLiteral("SPOZNIENIA"), lists->qspoznien);
    live->watchList(m_registerChanges, QStringLiteral("L4"), lists->ql4);
    live->watchList(m_registerChanges, QStringLiteral("URLOPY"), lists->qurlopy);
    live->watchList(m_registerChanges, QStringLiteral("MYDOC"), lists->qmydoc);
    // Made with the page and the opened lists; the page's three document signals below drive it.
    auto *documents = new TEmployeeDocuments(page, RegisterLists());
    ConnectCommand(page, &EmployeesPage::addDocumentClicked, documents, &TEmployeeDocuments::AddDocument);
    ConnectCommand(page, &EmployeesPage::removeDocumentClicked, documents, &TEmployeeDocuments::RemoveDocument);
    ConnectCommand(page, &EmployeesPage::documentDoubleClicked, documents, &TEmployeeDocuments::OpenDocument);
}

void TForm1::bindPage(PersonnelFilesPage *page)
{
    page->Bind(RegisterLists(), m_registerWindows);
    (new TLiveView(page))->watchList(m_registerChanges, QStringLiteral("AKTA"), RegisterLists()->qakta);
    ConnectCommand(page, &PersonnelFilesPage::documentsClicked, this,
                   [this] { Dokumenty()->ShowAccountantDocuments(); });
}

void TForm1::ShowPage(int index)
{
    pages->setCurrentWidget(page(index));
}

// Tab goes through the window as it reads: the command bars, the navigation bar, the page shown,
// the category dock. The order is taken when the key is pressed, so that pages built later (and
// the web page's browser, made on its first showing) come in their place, not after the dock.
QList<QWidget *> TForm1::TabStops() const
{
    // Each focusable control goes into the bucket of the first region that contains it, or into
    // the extra last bucket, and the buckets are then joined. For example, controls met in the
    // chain order dock, ribbon, page come out as ribbon, page, dock.
    const QList<QWidget *> regions = {CommandBars, navigationBar, pages, categoryDock};
    QList<QList<QWidget *>> stops(regions.size() + 1); // the last for anything outside them
    // One pass over the window's focus chain, from the widget after the window until the chain
    // comes back round to it.
    for (QWidget *widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain()) {
        // A control's inner parts follow it by themselves: only the controls are put in order.
        if (!widget->isVisible() || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus)
            || widget->focusProxy())
            continue;
        const auto region = std::find_if(regions.cbegin(), regions.cend(),
                                         [widget](const QWidget *part) { return part->isAncestorOf(widget); });
        // find_if returns cend when no region contains the widget, and cend - cbegin equals
        // regions.size(), which is the index of the extra bucket.
        stops[region - regions.cbegin()].append(widget);
    }
    QList<QWidget *> ordered;
    for (const QList<QWidget *> &region : std::as_const(stops))
        ordered.append(region);
    return ordered;
}

bool TForm1::focusNextPrevChild(bool next)
{
    const QList<QWidget *> stops = TabStops();
    QWidget *focus = QApplication::focusWidget();
    // Widgets with a focus proxy are never stops, so the proxy chain is followed to the widget
    // that could be one.
    while (focus && focus->focusProxy())
        focus = focus->focusProxy();
    const auto at = std::find_if(stops.cbegin(), stops.cend(), [focus](const QWidget *stop) {
        // A stop also matches when the focus lies inside it, as in an inner part of a composite
        // control.
        return stop == focus || (focus && stop->isAncestorOf(focus));
    });
    // Focus outside every stop, or no focus at all: Qt's own order decides.
    if (at == stops.cend())
        return QMainWindow::focusNextPrevChild(next);
    const qsizetype index = at - stops.cbegin();
    // Going back adds size - 1 instead of subtracting 1, so the modulo never sees a negative
    // number. With 5 stops, back from 0 gives (0 + 4) % 5 = 4, the last stop; forward from 4 gives
    // 0.
    QWidget *target = stops.at((index + (next ? 1 : stops.size() - 1)) % stops.size());
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // For example, a width of 1024 gives the narrowest width, and 1200 or more gives 185.
    navigationBar->setFixedWidth(width() >= WideWindowWidth ? NavigationBarWidth : navigationBar->narrowestWidth());
}

int TForm1::CurrentPage() const
{
    return pages->currentIndex();
}

void TForm1::ShowMyDocuments()
{
    // Builds the page if needed and opens its list before it is shown.
    OpenIfClosed(tsMojeDok()->dsMojeDok);
    ShowPage(PageMyDocuments);
}

void TForm1::navigationBarItemClick(int index)
{
    // Cases follow the order of NavigationItems; any other index does nothing.
    switch (index) {
    case 0:
        ShowPage(PageEmployees);
        break;
    case 1:
        ShowPage(PageContractors);
        break;
    case 2:
        ShowPage(PagePersonnelFiles);
        break;
    case 3:
        Launchers::StartCalculator();
        break;
    case 4:
        Launchers::StartTextEditor();
        break;
    case 5:
        ShowMyDocuments();
        break;
    case 6:
        Launchers::StartConfigurator();
        break;
    case 7:
        ShowPage(PagePlanner);
        break;
    case 8:
        Launchers::StartInvoicing();
        break;
    case 9:
        ShowPage(PageWeb);
        break;
    default:
        break;
    }
}

void TForm1::categoryDockItemClick(int index)
{
    // The search item has no entry in DockCategories(); any other index is read from that table
    // unchecked, so it must be within its size.
    if (index == DockSearchItem) {
        actZnajdzDokumentExecute();
        return;
    }
    const CategoryItem &category = DockCategories()[index];
    ShowCategory(category.group, category.categoryName());
}

void TForm1::ShowCategory(int group, const QString &name)
{
    // The data module selects the category first, then the documents page is shown, and it is
    // built if this is its first use.
    dmDocs->ShowCategory(group, name);
    ShowPage(PageDocuments);
}

void TForm1::actZnajdzDokumentExecute()
{
    // The signal goes out before the search window runs.
    emit searchCommandRun();
    // The same m_fullText and m_docsChanges are passed as to the administration panel; m_fullText
    // may be null.
    TZnajdzDokument::Execute(this, m_fullText, m_docsChanges);
}

void TForm1::actPanelAdmExecute()
{
    TPanelAdm::Execute(this, m_fullText, m_docsChanges);
}

void TForm1::actMojeDokumentyExecute()
{
    ShowMyDocuments();
}

void TForm1::invoicingActionExecute()
{
    Launchers::StartInvoicing();
}

void TForm1::calculatorActionExecute()
{
    Launchers::StartCalculator();
}

void TForm1::textEditorActionExecute()
{
    Launchers::StartTextEditor();
}

void TForm1::plannerActionExecute()
{
    ShowPage(PagePlanner);
}

void TForm1::networkSettingsActionExecute()
{
    Launchers::StartConfigurator();
}

void TForm1::helpActionExecute()
{
    Launchers::OpenHelp(this);
}
