// The main window driven as the user drives it: navigation bar, category dock, command set,
// Ctrl+F and the launchers, in a real installation with real databases.
#include "Controls.h"
#include "ShellFixture.h"
#include "TestMain.h"
#include "catalogue/DocumentsModule.h"
#include "catalogue/DocumentsPage.h"
#include "catalogue/MyDocumentsPage.h"
#include "planner/DayView.h"
#include "planner/PlannerPage.h"
#include "register/ContractorsPage.h"
#include "register/RegisterLists.h"
#include "shell/CommandRibbon.h"
#include "shell/NavigationBar.h"
#include "shell/SmoothDock.h"
#include "tools/WebPage.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

// The outcome a click is expected to have: a page switch, a program start, a document opening or a
// search. checkEffect tests each kind against the platform and presenter recorders, and expects
// the recorders for the other kinds to stay empty.
enum class Effect { Page, Program, Document, Search };

// Closes whatever modal window a command opens, so that a test can go on after it.
class ModalCloser
{
public:
    // Polls every 50 ms instead of waiting for one modal. The timer also fires inside a modal
    // window's own event loop, so a click that blocks in exec() is released and the test can
    // continue.
    ModalCloser()
    {
        // Closes whichever modal widget is active on that tick. A tick with no modal window does
        // nothing, so an idle closer is harmless.
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        m_timer.start(50);
    }

private:
    // A member timer stops when the closer is destroyed, so polling lasts only for the scope of
    // the test that declares it.
    QTimer m_timer;
};

// A widget on the page that takes the keyboard focus, so that a key goes where a user's would.
QWidget *focusOn(QWidget *page)
{
    // findChildren searches all descendants recursively. The first visible widget that accepts
    // focus, in the order found, gets the focus.
    for (QWidget *child : page->findChildren<QWidget *>()) {
        if (child->isVisible() && child->focusPolicy() != Qt::NoFocus) {
            child->setFocus(Qt::OtherFocusReason);
            return child;
        }
    }
    // A page with no focusable child takes the focus itself, so the key still reaches the page.
    page->setFocus(Qt::OtherFocusReason);
    return page;
}

} // namespace

// Lets Effect be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Effect)

class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellInstallation> m_installation;
    // Collects every message the window would show the user. texts() being empty is how each test
    // shows that nothing was reported.
    std::unique_ptr<RecordingPresenter> m_presenter;
    // Records program starts and document openings. Tests also edit its calculator, editor and
    // opening fields to simulate a missing program or viewer.
    std::unique_ptr<RecordingPlatform> m_platform;

    // The window belongs to the installation. After m_installation is reset, this returns a
    // dangling or null pointer, so only the last tests reset it.
    TForm1 *form() const { return m_installation->form.get(); }
    QString folder() const { return m_installation->folder(); }

    // Columns shared by navigationItems, commands and dockItems, in the order checkEffect fetches
    // them. Each data function adds its own columns after these.
    void addEffectColumns()
    {
        QTest::addColumn<Effect>("effect");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("target");
    }

    // What happened after the user's click matches the row, and nothing else happened.
    void checkEffect(QSignalSpy &searches)
    {
        QFETCH(Effect, effect);
        QFETCH(int, page);
        QFETCH(QString, target);
        // The page is checked in every row. A program or search row expects the page the row
        // started from, so a launch must not switch pages.
        QCOMPARE(form()->CurrentPage(), page);
        // A program row expects exactly one start, whose argument list is just the target path.
        // Every other row expects no start at all.
        const QList<QStringList> started
            = effect == Effect::Program ? QList<QStringList>{{target}} : QList<QStringList>{};
        QCOMPARE(m_platform->startedPrograms, started);
        QCOMPARE(m_platform->openedDocuments, effect == Effect::Document ? QStringList{target} : QStringList{});
        // The spy counts searchCommandRun emissions from its creation. Only a search row may see
        // exactly one.
        QCOMPARE(searches.size(), effect == Effect::Search ? 1 : 0);
        QCOMPARE(m_presenter->texts(), QStringList{});
    }

    // Each row starts from the documents page with nothing recorded.
    void resetTo(int page)
    {
        // Switches first and clears afterwards, so anything recorded by the switch itself is not
        // blamed on the click.
        form()->ShowPage(page);
        m_platform->startedPrograms.clear();
        m_platform->openedDocuments.clear();
        m_presenter->messages.clear();
    }

private slots:
    // start() must succeed here, or every later test would have no window. QVERIFY aborts the
    // suite's setup when it fails.
    void initTestCase()
    {
        m_presenter = std::make_unique<RecordingPresenter>();
        m_platform = std::make_unique<RecordingPlatform>();
        m_installation = std::make_unique<ShellInstallation>();
        QVERIFY(m_installation->start());
        // The programs and the document delivered beside Pilotex.
        for (const char *file : {"inst/rachmo/rachmo", "konfigurator", "opis.doc"}) {
            const QString path = folder() + QLatin1String(file);
            // Creates inst/rachmo for the first path. For the other two, the parent is the
            // installation folder itself.
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile delivered(path);
            // Opening for writing creates the empty file. The QFile closes it when it goes out of
            // scope at the end of each pass.
            QVERIFY(delivered.open(QIODevice::WriteOnly));
        }
    }

    void cleanupTestCase()
    {
        // Tears down in reverse order of creation. Resetting an already empty pointer, as after
        // the last two tests, does nothing.
        m_installation.reset();
        m_platform.reset();
        m_presenter.reset();
    }

    // Qt runs test slots in declaration order, so this sees the window exactly as started, before
    // any other test touches it.
    void opensMaximisedOnThePlannerPageWithToday()
    {
        QCOMPARE(m_presenter->texts(), QStringList{});
        QCOMPARE(form()->windowTitle(), QStringLiteral("KOMPENDO"));
        QVERIFY(form()->windowState() & Qt::WindowMaximized);
        QVERIFY(Control<QStackedWidget>(form(), "PageControl1")->isVisible());
        QCOMPARE(form()->CurrentPage(), int(TForm1::PagePlanner));
        QCOMPARE(Control<QStackedWidget>(form(), "PageControl1")->currentWidget(), form()->tsTerminarz());
        QCOMPARE(Control<QCalendarWidget>(form()->tsTerminarz(), "MonthCalendar1")->selectedDate(),
                 QDate::currentDate());
        // Seven pages, counting those not yet built, which sit as placeholders in their slots.
        QCOMPARE(Control<QStackedWidget>(form(), "PageControl1")->count(), 7);
        // No tab strip: the page fills the page area.
        QCOMPARE(form()->tsTerminarz()->geometry(), Control<QStackedWidget>(form(), "PageControl1")->rect());
        // Later keyboard tests need the window active, so activation is awaited once here.
        QVERIFY(QTest::qWaitForWindowActive(form()));
    }

    // Only the planner and the web page are built with the window. Another page is built, bound and
    // its lists opened the first time it is shown, in the place it keeps.
    void pagesAndRegisterListsComeWithTheirFirstShowing()
    {
        // The lists are children of the window. None of the four datasets is open until their page
        // is first shown.
        auto *lists = form()->findChild<TRegisterLists *>();
        QVERIFY(lists);
        for (TDataSet *list : {lists->qklienci, lists->qpracownik, lists->qakta, lists->qmydoc2})
            QVERIFY(!list->isActive());
        // Before the first showing, the contractors slot holds something other than a
        // ContractorsPage.
        QVERIFY(!qobject_cast<ContractorsPage *>(
            Control<QStackedWidget>(form(), "PageControl1")->widget(TForm1::PageContractors)));

        // Navigation item 1 leads to the contractors page, as navigationItems also checks.
        QTest::mouseClick(Control<TNavigationBar>(form(), "InspectorBar1")->item(1), Qt::LeftButton);
        auto *page = qobject_cast<ContractorsPage *>(
            Control<QStackedWidget>(form(), "PageControl1")->widget(TForm1::PageContractors));
        QVERIFY(page);
        QCOMPARE(Control<QStackedWidget>(form(), "PageControl1")->currentWidget(), page);
        // The count stays seven because the built page replaces its placeholder in the same slot
        // instead of being appended.
        QCOMPARE(Control<QStackedWidget>(form(), "PageControl1")->count(), 7);
        QCOMPARE(form()->contractorsPage(), page);
        for (TDataSet *list : {lists->qklienci, lists->qpracownik, lists->qakta, lists->qmydoc2})
            QVERIFY(list->isActive());
        // A grid with columns proves the page's table was given its list's model on first showing.
        QVERIFY(Control<QTableView>(page, "DBAdvGrid1")->model()->columnCount() > 0); // bound to its list
        QCOMPARE(m_presenter->texts(), QStringList{});
        // Returns to the planner so the next test starts from the page the window opened on.
        form()->ShowPage(TForm1::PagePlanner);
    }

    // Each row's tag is the item index as text, and navigationItems parses it back. Program rows
    // expect page 0, the page resetTo leaves the window on, so launching must leave the page
    // alone.
    void navigationItems_data()
    {
        addEffectColumns();
        QTest::addColumn<QString>("caption");
        // Targets of installed programs are built from the same folder initTestCase filled, so the
        // recorded start can be compared path for path.
        const QString folder = m_installation->folder();
        QTest::newRow("0") << Effect::Page << 4 << QString() << QStringLiteral("Biurownik Szefa");
        QTest::newRow("1") << Effect::Page << 3 << QString() << QStringLiteral("Biurownik Sekretarki");
        QTest::newRow("2") << Effect::Page << 5 << QString() << QStringLiteral("Biurownik Księgowej");
        QTest::newRow("3") << Effect::Program << 0 << m_platform->calculator << QStringLiteral("Kalkulator");
        QTest::newRow("4") << Effect::Program << 0 << m_platform->editor << QStringLiteral("Notatnik");
        QTest::newRow("5") << Effect::Page << 2 << QString() << QStringLiteral("Moje dokumenty");
        QTest::newRow("6") << Effect::Program << 0 << folder + QStringLiteral("konfigurator")
                           << QStringLiteral("Ustawienia");
        QTest::newRow("7") << Effect::Page << 1 << QString() << QStringLiteral("Terminarz");
        QTest::newRow("8") << Effect::Program << 0 << folder + QStringLiteral("inst/rachmo/rachmo")
                           << QStringLiteral("Rachmo");
        QTest::newRow("9") << Effect::Page << 6 << QString() << QStringLiteral("Dodatki online");
    }

    void navigationItems()
    {
        QFETCH(QString, caption);
        // The data tag becomes the item index: for example, row "8" clicks item 8.
        const int index = QString::fromLatin1(QTest::currentDataTag()).toInt();
        TNavigationBar *bar = Control<TNavigationBar>(form(), "InspectorBar1");
        QCOMPARE(bar->panelCaption(), QStringLiteral("Aplikacje Velno"));
        // Ten items, matching rows "0" to "9" of the data table.
        QCOMPARE(bar->count(), 10);
        QCOMPARE(bar->item(index)->text(), caption);
        QVERIFY(!bar->item(index)->icon().isNull());
        resetTo(TForm1::PageDocuments);
        // Created after resetTo, so only a search caused by this click is counted.
        QSignalSpy searches(form(), &TForm1::searchCommandRun);
        // Applies the item's style before the click.
        bar->item(index)->ensurePolished();
        QTest::mouseClick(bar->item(index), Qt::LeftButton);
        checkEffect(searches);
    }

    // Categories Action1 to Action17 switch from the planner to page 0. The launchers stay on the
    // planner, while the planner and my-documents commands expect pages 1 and 2.
    void commands_data()
    {
        addEffectColumns();
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("caption");
        const QString folder = m_installation->folder();
        // The list order gives each category its action name, index 0 being Action1. The ampersand
        // marks the menu access key.
        const QStringList categories = {"&Druki ds. finansowych",
                                        "D&ruki ds. firmowych",
                                        "Dr&uki ds. kadrowych",
                                        "Dru&ki ds. podatkowych",
                                        "Druk&i ds. prawnych",
                                        "Druki zagrani&czne",
                                        "Druki ds. u&mów",
                                        "Druki ds. U&nii Europejskiej",
                                        "Druki ds. ur&zędowych",
                                        "Służ&ba zdrowia",
                                        "&Transport i spedycja",
                                        "Ni&eruchomości",
                                        "&Geodezja",
                                        "Ust&awy i Rozporządzenia",
                                        "&Wskaźniki i stawki",
                                        "Bud&ownictwo",
                                        "&HACCP"};
        for (int i = 0; i < categories.size(); ++i) {
            // For example, i = 16 gives "Action17" with caption "&HACCP".
            const QString name = QStringLiteral("Action%1").arg(i + 1);
            QTest::newRow(qPrintable(name)) << Effect::Page << 0 << QString() << name << categories.at(i);
        }
        // Rows made here expect the planner page, where commands() starts, so these commands must
        // not switch pages.
        const auto row
            = [](const char *tag, Effect effect, const QString &target, const char *action, const char *caption) {
                  QTest::newRow(tag) << effect << int(TForm1::PagePlanner) << target << QString::fromUtf8(action)
                                     << QString::fromUtf8(caption);
              };
        row("Szukaj", Effect::Search, {}, "actSzukaj", "Szuka&j");
        row("Rachmo", Effect::Program, folder + "inst/rachmo/rachmo", "Action18", "&Rachmo");
        row("Kalkulator", Effect::Program, m_platform->calculator, "Action19", "&Kalkulator");
        row("Notatnik", Effect::Program, m_platform->editor, "Action20", "&Notatnik");
        row("Konfiguracja sieci", Effect::Program, folder + "konfigurator", "Action22", "K&onfiguracja sieci");
        row("Pomoc", Effect::Document, folder + "opis.doc", "Action23", "&Pomoc");
        // Written out by hand because these rows expect page numbers other than the planner's.
        QTest::newRow("Terminarz") << Effect::Page << 1 << QString() << QStringLiteral("Action21")
                                   << QStringLiteral("&Terminarz");
        QTest::newRow("Moje dokumenty") << Effect::Page << 2 << QString() << QStringLiteral("actMojeDokumenty")
                                        << QStringLiteral("&Moje dokumenty");
    }

    // Every command stands in a menu (its access key) and on a command bar, and does its job
    // when chosen there.
    void commands()
    {
        QFETCH(QString, action);
        QFETCH(QString, caption);
        // Actions are found by object name, so renaming one in the window breaks its row.
        auto *command = form()->findChild<QAction *>(action);
        QVERIFY(command);
        QCOMPARE(command->text(), caption);
        QVERIFY(!command->icon().isNull());
        QToolButton *button = nullptr;
        bool inMenu = false;
        // A command needs both a menu entry and a tool button on the ribbon. Tool buttons
        // elsewhere, such as in the dock, are not counted.
        for (QObject *place : command->associatedObjects()) {
            inMenu = inMenu || qobject_cast<QMenu *>(place);
            if (auto *candidate = qobject_cast<QToolButton *>(place);
                candidate && Control<TCommandRibbon>(form(), "CommandRibbon")->isAncestorOf(candidate))
                button = candidate;
        }
        QVERIFY(inMenu);
        QVERIFY(button);

        resetTo(TForm1::PagePlanner);
        QSignalSpy searches(form(), &TForm1::searchCommandRun);
        ModalCloser closer;
        // Starts from the first ribbon tab and then selects the tab that holds the button. A
        // button on a hidden tab fails the visibility check below.
        Control<TCommandRibbon>(form(), "CommandRibbon")
            ->setCurrentWidget(Control<TCommandRibbon>(form(), "CommandRibbon")->widget(0));
        for (int tab = 0; tab < Control<TCommandRibbon>(form(), "CommandRibbon")->count(); ++tab) {
            if (Control<TCommandRibbon>(form(), "CommandRibbon")->widget(tab)->isAncestorOf(button))
                Control<TCommandRibbon>(form(), "CommandRibbon")->setCurrentIndex(tab);
        }
        QVERIFY(button->isVisible());
        // Clicks the ribbon button rather than calling trigger(), so the button's own link to its
        // action is what gets tested.
        QTest::mouseClick(button, Qt::LeftButton);
        // ModalCloser is still alive here, so any modal window the command opened has been closed
        // by the time the effect is checked.
        checkEffect(searches);
    }

    void menuEntryRunsItsCommandFromTheKeyboard()
    {
        resetTo(TForm1::PageDocuments);
        QMenu *tools = nullptr;
        // Finds the tools menu by its caption, access key included.
        for (QAction *menu : form()->menuBar()->actions()) {
            if (menu->text() == QStringLiteral("&Narzędzia"))
                tools = menu->menu();
        }
        QVERIFY(tools);
        // The key is queued with a zero timer. exec() blocks, so the key is delivered only once
        // the menu's own loop is running and the menu can take it.
        QTimer::singleShot(0, tools, [tools] { QTest::keyClick(tools, Qt::Key_T); });
        // Returns when the menu closes after the access key T chooses its entry.
        tools->exec(form()->mapToGlobal(QPoint(0, 0)));
        // T is the access key of "&Terminarz". Starting from the documents page, reaching the
        // planner proves the entry ran its command.
        QCOMPARE(form()->CurrentPage(), int(TForm1::PagePlanner));
    }

    // Items 0 to 9 are document categories and open the documents page. Item 10 is the search
    // item.
    void dockItems_data()
    {
        addEffectColumns();
        QTest::addColumn<QString>("caption");
        const QStringList captions
            = {"BHP", "Dokumenty zagraniczne", "Druki ds. podatkowych", "Druki ds. prawnych", "Firmowa korespondencja",
               "PIP", "Walka z kryzysem",      "Urząd Skarbowy",        "Wskaźniki i stawki", "ZUS"};
        for (int i = 0; i < captions.size(); ++i)
            QTest::newRow(qPrintable(QString::number(i))) << Effect::Page << 0 << QString() << captions.at(i);
        // The search item expects the page the row started from, and one search signal.
        QTest::newRow("10") << Effect::Search << 1 << QString() << QStringLiteral("Szukaj");
    }

    void dockItems()
    {
        QFETCH(QString, caption);
        const int index = QString::fromLatin1(QTest::currentDataTag()).toInt();
        TSmoothDock *dock = Control<TSmoothDock>(form(), "AdvSmoothDock2");
        QCOMPARE(dock->count(), 11);
        QCOMPARE(dock->toolTip(), QStringLiteral("Dokumenty"));
        // A dock caption may be drawn over two lines. Replacing newlines with spaces lets it be
        // compared with the single-line caption in the table.
        QCOMPARE(dock->item(index)->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), caption);
        resetTo(TForm1::PagePlanner);
        QSignalSpy searches(form(), &TForm1::searchCommandRun);
        // Closes any modal window a dock item opens, such as the search window, so the click
        // returns.
        ModalCloser closer;
        QTest::mouseClick(dock->item(index), Qt::LeftButton);
        checkEffect(searches);
    }

    // Both category tables as the user meets them, captions next to what they list: a row
    // shifted in either of the window's tables or the category tables shows here.
    void categoryTables_data()
    {
        // dock picks where the button is looked for. group is the id the category query must use,
        // and category is the name the documents module must report.
        QTest::addColumn<bool>("dock");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("category");
        const auto command = [](const char *caption, int group, const char *category) {
            // Command rows are tagged by their caption, access key included.
            QTest::newRow(caption) << false << QString::fromUtf8(caption) << group << QString::fromUtf8(category);
        };
        command("&Druki ds. finansowych", 1, "Druki ds. finansowych");
        command("D&ruki ds. firmowych", 2, "Druki ds. firmowych");
        command("Dr&uki ds. kadrowych", 3, "Druki ds. kadrowych");
        command("Dru&ki ds. podatkowych", 4, "Druki ds. podatkowych");
        command("Druk&i ds. prawnych", 5, "Druki ds. prawnych");
        command("Druki zagrani&czne", 6, "Druki zagraniczne");
        command("Druki ds. u&mów", 7, "Druki ds. umów");
        command("Druki ds. U&nii Europejskiej", 8, "Druki ds. Unii Europejskiej");
        command("Druki ds. ur&zędowych", 9, "Druki ds. urzędowych");
        command("Służ&ba zdrowia", 10, "Służba zdrowia");
        command("&Transport i spedycja", 12, "Transport i spedycja");
        command("Ni&eruchomości", 13, "Nieruchomości");
        command("&Geodezja", 14, "Geodezja");
        command("Ust&awy i Rozporządzenia", 15, "Ustawy i Rozporządzenia");
        command("&Wskaźniki i stawki", 16, "Wskaźniki i stawki");
        command("Bud&ownictwo", 17, "Budownictwo");
        command("&HACCP", 18, "HACCP");
        const auto dock = [](const char *caption, int group, const char *category) {
            // The "dock " prefix marks dock rows in the test log and keeps their tags apart from
            // the command rows.
            QTest::newRow(qPrintable(QStringLiteral("dock ") + QString::fromUtf8(caption)))
                << true << QString::fromUtf8(caption) << group << QString::fromUtf8(category);
        };
        dock("BHP", 66, "BHP");
        dock("Dokumenty zagraniczne", 1, "Dokumenty zagraniczne");
        dock("Druki ds. podatkowych", 2, "Druki ds. podatkowych");
        dock("Druki ds. prawnych", 3, "Druki ds. prawnych");
        dock("Firmowa korespondencja", 4, "Firmowa korespondencja");
        dock("PIP", 5, "PIT");
        dock("Walka z kryzysem", 6, "Poradnik antyktyzysowy");
        dock("Urząd Skarbowy", 7, "Urząd skarbowy");
        dock("Wskaźniki i stawki", 8, "Wskaźniki i stawki");
        dock("ZUS", 9, "ZUS");
    }

    // Finds the button by caption, then clicks it from the planner. The check is that the
    // documents page opens on the right group and category.
    void categoryTables()
    {
        QFETCH(bool, dock);
        QFETCH(QString, caption);
        QFETCH(int, group);
        QFETCH(QString, category);
        QToolButton *button = nullptr;
        if (dock) {
            TSmoothDock *items = Control<TSmoothDock>(form(), "AdvSmoothDock2");
            for (int i = 0; i < items->count(); ++i) {
                // Compared with newlines turned into spaces, as in dockItems. If several items
                // matched, the last one would win.
                if (items->item(i)->text().replace(QLatin1Char('\n'), QLatin1Char(' ')) == caption)
                    button = items->item(i);
            }
        } else {
            for (QToolButton *candidate :
                 Control<TCommandRibbon>(form(), "CommandRibbon")->findChildren<QToolButton *>()) {
                // Only actions named "Action…" qualify. The other ribbon buttons also match a
                // category caption only if they share its text.
                if (candidate->defaultAction() && candidate->defaultAction()->text() == caption
                    && candidate->defaultAction()->objectName().startsWith(QLatin1String("Action")))
                    button = candidate;
            }
            // The category buttons must be visible for the click, and the check below expects them
            // on the first tab.
            Control<TCommandRibbon>(form(), "CommandRibbon")->setCurrentIndex(0);
        }
        QVERIFY(button);
        resetTo(TForm1::PagePlanner);
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(form()->CurrentPage(), int(TForm1::PageDocuments));
        // The query text is compared exactly, trailing space included. For example, group 12 gives
        // "select * from tree2 where id=12 order by kat ".
        QCOMPARE(form()->dmDocs->qryPodKat->sql(),
                 QStringLiteral("select * from tree2 where id=%1 order by kat ").arg(group));
        QCOMPARE(form()->dmDocs->CurrentCategory(), category);
        QCOMPARE(m_presenter->texts(), QStringList{});
    }

    // A 1024×768 screen, less the window manager's title bar: the window fits with every page,
    // every dock item can be scrolled into view, and no caption is cut.
    void fitsAndWorksAt1024x768()
    {
        // 768 less 30 pixels for the title bar leaves a height of 738.
        const QSize screen(1024, 768 - 30);
        // Leaves the maximised state so that resize() below is honoured.
        form()->showNormal();
        for (int page = 0; page < Control<QStackedWidget>(form(), "PageControl1")->count(); ++page) {
            form()->ShowPage(page);
            // boundedTo leaves the hint unchanged only when both sides fit. For example, a hint of
            // 1000×700 passes, while 1000×750 fails against 738.
            QVERIFY2(form()->minimumSizeHint().boundedTo(screen) == form()->minimumSizeHint(),
                     qPrintable(QStringLiteral("page %1 needs %2x%3")
                                    .arg(page)
                                    .arg(form()->minimumSizeHint().width())
                                    .arg(form()->minimumSizeHint().height())));
        }
        form()->resize(screen);
        // The window system may apply the new size after the call returns, so the comparison is
        // retried.
        QTRY_COMPARE(form()->size(), screen);
        QTest::qWait(50); // the layouts settle

        // The dock goes compact: every item whole, no scrolling sideways.
        TSmoothDock *dock = Control<TSmoothDock>(form(), "AdvSmoothDock2");
        QVERIFY(dock->isCompact());
        // In compact form, the dock must take exactly the compact height.
        QCOMPARE(dock->height(), int(TSmoothDock::CompactDockHeight));
        auto *area = dock->findChild<QScrollArea *>();
        QVERIFY(area);
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        for (int i = 0; i < dock->count(); ++i) {
            QToolButton *item = dock->item(i);
            QVERIFY2(item->width() >= item->sizeHint().width(), qPrintable(item->text()));
            QVERIFY2(item->height() >= item->sizeHint().height(), qPrintable(item->text()));
            // A bounding rect of the visible region equal to the item's rect means no part of it
            // is clipped. QTRY retries while the scroll area still lays out.
            QTRY_COMPARE(item->visibleRegion().boundingRect(), item->rect());
        }
        resetTo(TForm1::PagePlanner);
        // Clicking an item of the compact dock must still work: this one opens the documents page.
        QTest::mouseClick(dock->item(TForm1::DockSearchItem - 1), Qt::LeftButton);
        QCOMPARE(form()->CurrentPage(), int(TForm1::PageDocuments));

        // The navigation bar is narrower and every item shows whole without scrolling.
        TNavigationBar *bar = Control<TNavigationBar>(form(), "InspectorBar1");
        // Full width is 185, as the end of this test checks after enlarging the window.
        QVERIFY(bar->width() < 185);
        for (int i = 0; i < bar->count(); ++i) {
            QToolButton *item = bar->item(i);
            // On a loaded machine the bar may still be laying out its narrower items.
            QTRY_COMPARE(item->visibleRegion().boundingRect(), item->rect());
            // At least as wide as its text's advance, so the caption is not cut.
            QVERIFY2(item->width() >= item->fontMetrics().horizontalAdvance(item->text()), qPrintable(item->text()));
        }

        // The register lists show every column: the columns share the width.
        for (int page : {TForm1::PageContractors, TForm1::PageEmployees, TForm1::PagePersonnelFiles}) {
            form()->ShowPage(page);
            QTest::qWait(20);
            for (QTableView *grid :
                 Control<QStackedWidget>(form(), "PageControl1")->currentWidget()->findChildren<QTableView *>()) {
                if (!grid->isVisible())
                    continue;
                QVERIFY2(grid->horizontalHeader()->length() <= grid->viewport()->width(),
                         qPrintable(QStringLiteral("%1: %2 of %3")
                                        .arg(grid->objectName())
                                        .arg(grid->horizontalHeader()->length())
                                        .arg(grid->viewport()->width())));
            }
        }

        // The days' headers keep their weekdays, in the compact form at least.
        form()->ShowPage(TForm1::PagePlanner);
        QTest::qWait(20);
        auto *planner = Control<TPlannerView>(form(), "Planner");
        // The header must fit the first cell, less 8 pixels of width, in two text lines plus 8
        // pixels.
        const QRect cell = planner->cellRect(0, 0);
        const QString header
            = TPlannerView::fittedDayHeader(QDate(2026, 12, 23), planner->fontMetrics(),
                                            QSize(cell.width() - 8, 2 * planner->fontMetrics().height() + 8));
        // The fixed date falls on a Wednesday, so even the most compact header must still contain
        // its short weekday name.
        QVERIFY2(header.contains(QStringLiteral("śr")), qPrintable(header));

        // Each command bar shows all its entries, uncut, inside the window.
        for (int tab = 0; tab < Control<TCommandRibbon>(form(), "CommandRibbon")->count(); ++tab) {
            Control<TCommandRibbon>(form(), "CommandRibbon")->setCurrentIndex(tab);
            for (QToolButton *button :
                 Control<TCommandRibbon>(form(), "CommandRibbon")->widget(tab)->findChildren<QToolButton *>()) {
                // Separators and buttons without an action are not entries, so they are skipped.
                if (!button->defaultAction() || button->defaultAction()->isSeparator())
                    continue;
                QVERIFY2(button->isVisible(), qPrintable(button->text()));
                // The button's rect in window coordinates must lie wholly inside the window.
                const QRect inWindow(button->mapTo(form(), QPoint(0, 0)), button->size());
                QVERIFY2(form()->rect().contains(inWindow), qPrintable(button->text()));
                QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
            }
        }
        // A large screen has room for the full sizes.
        form()->resize(1900, 1000);
        QTRY_COMPARE(form()->width(), 1900);
        QTRY_VERIFY(!dock->isCompact());
        QCOMPARE(bar->width(), 185);
        form()->showMaximized();
    }

    void ctrlFRunsTheSearchFromEveryPage()
    {
        QApplication::setActiveWindow(form());
        QVERIFY(QTest::qWaitForWindowActive(form()));
        // One spy for the whole loop: after page p it must hold p + 1 searches, one per page.
        QSignalSpy searches(form(), &TForm1::searchCommandRun);
        ModalCloser closer;
        for (int page = 0; page < Control<QStackedWidget>(form(), "PageControl1")->count(); ++page) {
            // The offscreen platform does not give the activation back when the search window closes.
            QApplication::setActiveWindow(form());
            form()->ShowPage(page);
            // On the web page the browser itself has the focus, as after a click into a page.
            QWidget *browser = form()->webPage()->Browser();
            // The browser may be absent. In that case the web page is treated like the others, and
            // focusOn picks its first focusable child.
            QWidget *target = page == TForm1::PageWeb && browser
                ? browser
                : focusOn(Control<QStackedWidget>(form(), "PageControl1")->currentWidget());
            if (target == browser) {
                // After focusing the browser, the widget that really holds the focus may be one of
                // its children, so the key is sent to that.
                browser->setFocus(Qt::MouseFocusReason);
                target = QApplication::focusWidget();
            }
            QTest::keyClick(target, Qt::Key_F, Qt::ControlModifier);
            QCOMPARE(searches.size(), page + 1);
            // Ctrl+F must not change the page. The search window it opens is closed by the
            // ModalCloser.
            QCOMPARE(form()->CurrentPage(), page);
        }
        QCOMPARE(m_presenter->texts(), QStringList{});
    }

    void missingTargets_data()
    {
        // Either an action's object name or a navigation item index written as a number.
        QTest::addColumn<QString>("action");
        // A file relative to the installation folder, or one of the keys calculator, editor and
        // viewer, which are taken away on the platform instead.
        QTest::addColumn<QString>("missing"); // what is taken away
        // A "%1" in the text is replaced by the installation folder before matching.
        QTest::addColumn<QString>("said"); // a piece of the one message
        QTest::newRow("calculator") << "Action19"
                                    << "calculator"
                                    << "Nie znaleziono kalkulatora.";
        QTest::newRow("text editor") << "Action20"
                                     << "editor"
                                     << "Nie znaleziono edytora tekstu.";
        QTest::newRow("Rachmo") << "Action18"
                                << "inst/rachmo/rachmo"
                                << "Nie znaleziono programu Rachmo: %1inst";
        QTest::newRow("configurator") << "Action22"
                                      << "konfigurator"
                                      << "Nie znaleziono konfiguratora: %1konfigurator";
        QTest::newRow("help") << "Action23"
                              << "opis.doc"
                              << "Nie znaleziono pliku pomocy: %1opis.doc";
        QTest::newRow("help viewer") << "Action23"
                                     << "viewer"
                                     << "nie ustawiono programu do otwierania plików";
        QTest::newRow("Rachmo from the navigation bar") << "8"
                                                        << "inst/rachmo/rachmo"
                                                        << "Rachmo";
    }

    // A launcher with nothing to start says, in one message, what is missing and what to do; it
    // starts nothing, and the page stays.
    void missingTargets()
    {
        QFETCH(QString, action);
        QFETCH(QString, missing);
        QFETCH(QString, said);
        resetTo(TForm1::PagePlanner);
        // For the calculator, editor and viewer keys no such file exists, so nothing is renamed.
        const QString file = folder() + missing;
        const bool delivered = QFile::exists(file);
        if (delivered)
            QVERIFY(QFile::rename(file, file + QStringLiteral(".away")));
        if (missing == QLatin1String("calculator"))
            m_platform->calculator.clear();
        if (missing == QLatin1String("editor"))
            m_platform->editor.clear();
        const bool noViewer = missing == QLatin1String("viewer");
        if (noViewer)
            m_platform->opening.result = DocumentOpening::Result::NoProgram;
        bool isItem = false;
        // toInt tells the rows apart: "8" becomes item 8, while "Action19" is not a number and is
        // triggered as an action.
        const int item = action.toInt(&isItem);
        if (isItem)
            QTest::keyClick(Control<TNavigationBar>(form(), "InspectorBar1")->item(item), Qt::Key_Return);
        else
            Control<QAction>(form(), action)->trigger();
        QTRY_COMPARE(m_presenter->messages.size(), 1); // Enter presses the item as a click does, shown
        // For example, "…: %1konfigurator" becomes the folder path followed by konfigurator.
        const QString expected = said.contains(QLatin1String("%1")) ? said.arg(folder()) : said;
        QVERIFY2(m_presenter->messages.first().text.contains(expected),
                 qPrintable(m_presenter->messages.first().text));
        QCOMPARE(m_platform->startedPrograms, QList<QStringList>{});
        // Without a viewer the desktop was asked, and said it has none.
        QCOMPARE(m_platform->openedDocuments.isEmpty(), !noViewer);
        QCOMPARE(form()->CurrentPage(), int(TForm1::PagePlanner));

        // Undoes the row's changes so the next row starts with every target present.
        m_platform->openedDocuments.clear();
        if (delivered)
            QVERIFY(QFile::rename(file + QStringLiteral(".away"), file));
        m_platform->calculator = QStringLiteral("/usr/bin/test-calculator");
        m_platform->editor = QStringLiteral("/usr/bin/test-editor");
        m_platform->opening = {};
    }

    // The operating system itself, asked to start a program that cannot run, is named too.
    void programThatCannotRunIsNamed()
    {
        resetTo(TForm1::PagePlanner);
        // With the recording platform gone for this one trigger, the start is left to the
        // operating system.
        m_platform.reset();
        // Owner read only, with no execute permission, so the system refuses to run the file.
        QFile::setPermissions(folder() + QStringLiteral("konfigurator"), QFileDevice::ReadOwner);
        Control<QAction>(form(), "Action22")->trigger();
        // A fresh recorder for the tests that follow. The permissions are then set back to owner
        // read and write.
        m_platform = std::make_unique<RecordingPlatform>();
        QFile::setPermissions(folder() + QStringLiteral("konfigurator"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(m_presenter->messages.size(), 1);
        QVERIFY2(m_presenter->messages.first().text.startsWith(QStringLiteral("Nie udało się uruchomić konfiguratora")),
                 qPrintable(m_presenter->messages.first().text));
        m_presenter->messages.clear();
    }

    void pagesSwitchWithoutReloading()
    {
        // "Biurownik Sekretarki" then "Terminarz": the same page objects come back.
        QWidget *planner = form()->tsTerminarz();
        // Item 1 shows the contractors page. Item 7 then returns to the planner.
        QTest::mouseClick(Control<TNavigationBar>(form(), "InspectorBar1")->item(1), Qt::LeftButton);
        QCOMPARE(Control<QStackedWidget>(form(), "PageControl1")->currentWidget(), form()->contractorsPage());
        QTest::mouseClick(Control<TNavigationBar>(form(), "InspectorBar1")->item(7), Qt::LeftButton);
        // Compares widget pointers: the same object coming back shows the planner was not rebuilt.
        QCOMPARE(Control<QStackedWidget>(form(), "PageControl1")->currentWidget(), planner);
    }

    // A register table that cannot be read is reported when its page is first asked for; the page
    // stays as it was, and the next try reads again.
    void missingRegisterTableIsReportedByItsPage()
    {
        // Drops the shared installation so the broken one runs alone. From here on, form() is no
        // longer valid.
        m_installation.reset();
        ShellInstallation broken;
        // The table is dropped before start, so the window comes up and only the first showing of
        // the contractors page fails.
        broken.databases().runIsql(DbKind::Register, QStringLiteral("DROP TABLE klienci;"));
        m_presenter->messages.clear();
        QVERIFY(broken.start());
        TForm1 *window = broken.form.get();
        QTest::mouseClick(Control<TNavigationBar>(window, "InspectorBar1")->item(1), Qt::LeftButton);
        QCOMPARE(m_presenter->messages.size(), 1);
        QVERIFY2(m_presenter->messages.first().text.contains(QStringLiteral("KLIENCI")),
                 qPrintable(m_presenter->messages.first().text));
        // The window stays on the planner, and the slot still holds no ContractorsPage, so the
        // next showing tries to build the page again.
        QCOMPARE(window->CurrentPage(), int(TForm1::PagePlanner));
        QVERIFY(!qobject_cast<ContractorsPage *>(
            Control<QStackedWidget>(window, "PageControl1")->widget(TForm1::PageContractors)));
    }

    void registerDatabaseFailureEndsTheProgramWithOneMessage()
    {
        m_installation.reset();
        ShellInstallation broken;
        // Without the register database file, start() must fail after the data module is created.
        QVERIFY(QFile::remove(broken.databases().filePath(DbKind::Register)));
        m_presenter->messages.clear();
        QVERIFY(!broken.start());
        // The data module exists, but the window does not.
        QVERIFY(broken.startup->dataModule()); // the data module came up; the window's creation failed
        QVERIFY(!broken.form);
        QCOMPARE(m_presenter->messages.size(), 1);
        QVERIFY2(m_presenter->messages.first().text.startsWith(
                     QStringLiteral("Połączenie do bazy danych nie powiodło się.")),
                 qPrintable(m_presenter->messages.first().text));
        // Every top-level window left behind is hidden, so the single message is all the user
        // sees.
        for (QWidget *window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
    }
};

// moc output is included here because the Q_OBJECT test class is declared in this .cpp file.
SHELL_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
