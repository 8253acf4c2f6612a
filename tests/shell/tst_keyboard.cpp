// Every window of the program worked from the keyboard alone: Tab and Shift+Tab go through every
// control in reading order and never stay inside a list, and every editor takes what is typed
// the moment it opens. In a real installation with real databases.
#include "ProgramWindows.h"
#include "TestMain.h"
#include "register/RegisterLists.h"
#include "shell/CommandRibbon.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>

namespace {

// What Qt's focus chain stops at with Tab.
bool isTabStop(const QWidget *widget, const QWidget *window)
{
    return widget->isVisibleTo(window) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)
        && !widget->focusProxy();
}

QList<QWidget *> tabStops(QWidget *window)
{
    QList<QWidget *> stops;
    for (QWidget *widget = window->nextInFocusChain(); widget != window; widget = widget->nextInFocusChain())
        if (isTabStop(widget, window))
            stops.append(widget);
    return stops;
}

// Where the focus goes, key after key, from the focus widget until it comes back there. A date
// or time field takes Tab from section to section first, as Qt's fields do: it is one stop.
QList<QWidget *> cycle(bool backwards)
{
    QList<QWidget *> visited;
    QWidget *at = QApplication::focusWidget();
    for (int key = 0; at && key < 600; ++key) {
        if (visited.isEmpty() || visited.last() != at) {
            if (visited.size() > 1 && at == visited.first())
                break;
            visited.append(at);
        }
        QTest::keyClick(at, backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        at = QApplication::focusWidget();
    }
    return visited;
}

QString describe(const QWidget *widget)
{
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(widget->metaObject()->className()), widget->objectName());
}

QString describe(const QList<QWidget *> &widgets)
{
    QStringList names;
    for (const QWidget *widget : widgets)
        names << describe(widget);
    return names.join(QStringLiteral(", "));
}

QRect onScreen(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Tab, from where the focus is, reaches every control of the window once and comes back; it never
// goes back up and to the left (reading order: rows downwards, and within a row or a column of
// the layout to the right); Shift+Tab goes the same way back.
void checkTabCycle(QWidget *window)
{
    QVERIFY2(QApplication::focusWidget() && window->isAncestorOf(QApplication::focusWidget()),
             qPrintable(window->objectName()));
    const QList<QWidget *> forward = cycle(false);
    QVERIFY2(
        QApplication::focusWidget() == forward.first(),
        qPrintable(QStringLiteral("Tab never comes back, it ends: ") + describe(forward.mid(forward.size() - 12))));
    const QList<QWidget *> stops = tabStops(window);
    QCOMPARE(QSet<QWidget *>(forward.begin(), forward.end()).size(), forward.size());
    QList<QWidget *> missed;
    for (QWidget *stop : stops)
        if (!forward.contains(stop))
            missed.append(stop);
    QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("never reached: ") + describe(missed)));
    QCOMPARE(forward.size(), stops.size());

    // Reading order, from the stop the cycle starts at the top left.
    int first = 0;
    for (int i = 1; i < forward.size(); ++i) {
        const QRect a = onScreen(forward.at(i)), b = onScreen(forward.at(first));
        if (a.top() < b.top() - 4 || (a.top() <= b.top() + 4 && a.left() < b.left()))
            first = i;
    }
    const int tolerance = 4;
    for (int step = 0; step + 1 < forward.size(); ++step) {
        QWidget *from = forward.at((first + step) % forward.size());
        QWidget *to = forward.at((first + step + 1) % forward.size());
        const QRect a = onScreen(from), b = onScreen(to);
        QVERIFY2(b.top() >= a.top() - tolerance || b.left() >= a.right() - tolerance,
                 qPrintable(QStringLiteral("Tab goes back from %1 to %2").arg(describe(from), describe(to))));
    }

    QList<QWidget *> backward = cycle(true);
    std::reverse(backward.begin() + 1, backward.end());
    QCOMPARE(describe(backward), describe(forward));
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellInstallation> m_installation;
    std::unique_ptr<RecordingPresenter> m_presenter;
    std::unique_ptr<RecordingPlatform> m_platform;

    TForm1 *form() const { return m_installation->form.get(); }

    int count(const QString &table)
    {
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("pilot")));
        if (!query.exec(QStringLiteral("select count(*) from ") + table) || !query.next())
            return -1;
        return query.value(0).toInt();
    }

private slots:
    void initTestCase()
    {
        m_presenter = std::make_unique<RecordingPresenter>();
        m_platform = std::make_unique<RecordingPlatform>();
        m_installation = std::make_unique<ShellInstallation>();
        QVERIFY(m_installation->start());
        AddWindowRows();
    }

    void cleanupTestCase()
    {
        m_installation.reset();
        m_platform.reset();
        m_presenter.reset();
    }

    void init() { QApplication::setActiveWindow(form()); }

    void tabGoesThroughEveryPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("planner") << int(TForm1::PagePlanner);
        QTest::newRow("documents") << int(TForm1::PageDocuments);
        QTest::newRow("my documents") << int(TForm1::PageMyDocuments);
        QTest::newRow("contractors") << int(TForm1::PageContractors);
        QTest::newRow("employees") << int(TForm1::PageEmployees);
        QTest::newRow("personnel files") << int(TForm1::PagePersonnelFiles);
    }

    // The main window reads: command bars, navigation bar, the page, the category dock. Every
    // list of a page is left with Tab, also with rows in it.
    void tabGoesThroughEveryPage()
    {
        QFETCH(int, page);
        form()->ShowPage(page);
        QVERIFY(QTest::qWaitForWindowActive(form()));
        Control<TCommandRibbon>(form(), "CommandRibbon")->setCurrentIndex(0);
        Control<TCommandRibbon>(form(), "CommandRibbon")->tabBar()->setFocus(Qt::TabFocusReason);
        checkTabCycle(form());
        QCOMPARE(m_presenter->texts(), QStringList{});
    }

    // The side pages of the employees page are reached from the keyboard, their lists full or
    // empty: Tab to the tabs, the arrows to the next one.
    void employeeSidePagesAreReachedWithRowsInTheirLists()
    {
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("pilot")));
        QVERIFY(query.exec(QStringLiteral("insert into spoznienia (ROW_ID, IDPRAC, DATA, OPIS) values "
                                          "(gen_id(GEN_SPOZNIENIA_ROW_ID, 1), (select min(ID) from pracownicy), "
                                          "current_date, 'korek')")));
        form()->ShowPage(TForm1::PageEmployees);
        form()->employeesPage(); // built
        TDataSet *employees = RegisterListsOf(form())->qpracownik;
        employees->close(); // read again, with the new row in its details
        employees->open();
        employees->setCurrentRow(0);
        auto *sides = Control<QTabWidget>(form(), "AdvPageControl1");
        sides->setCurrentIndex(0);
        auto *latenesses = Control<QTableView>(form(), "DBAdvGrid3");
        QCOMPARE(latenesses->model()->rowCount(), 1);
        latenesses->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 20 && QApplication::focusWidget() != sides->tabBar(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), sides->tabBar());
        for (int tab = 1; tab < sides->count(); ++tab) {
            QTest::keyClick(sides->tabBar(), Qt::Key_Right);
            QCOMPARE(sides->currentIndex(), tab);
            QTest::keyClick(sides->tabBar(), Qt::Key_Tab);
            QVERIFY2(sides->currentWidget()->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(describe(QApplication::focusWidget())));
            sides->tabBar()->setFocus(Qt::TabFocusReason);
        }
        // Ctrl+Tab from inside a list goes to the next side page, as in every tab widget.
        sides->setCurrentIndex(0);
        latenesses->setFocus(Qt::TabFocusReason);
        QTest::keyClick(latenesses, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(sides->currentIndex(), 1);
    }

    void tabGoesThroughEveryWindow_data()
    {
        QTest::addColumn<int>("window");
        const QList<ProgramWindow> windows = ProgramWindows();
        for (int i = 0; i < windows.size(); ++i)
            QTest::newRow(windows.at(i).name) << i;
    }

    void tabGoesThroughEveryWindow()
    {
        QFETCH(int, window);
        const ProgramWindow shown = ProgramWindows().at(window);
        bool checked = false;
        QVERIFY(InWindow(
            shown.className, [&] { shown.open(form()); },
            [&](QWidget *top) {
                checkTabCycle(top);
                checked = true;
            }));
        QVERIFY(checked);
    }

    // The personnel file opens its own editors; each is worked the same way.
    void tabGoesThroughThePersonnelFilesEditors()
    {
        int checked = 0;
        QVERIFY(InWindow(
            "Takta", [&] { PressOnPage(TForm1::PagePersonnelFiles, "AdvGlowButton16")(form()); },
            [&](QWidget *file) {
                for (const char *editor : {"TZatrudnienie", "TDzieci"}) {
                    const char *add = QByteArray(editor) == "TDzieci" ? "btnDodajDzieci" : "btnDodajZatr";
                    QVERIFY(InWindow(
                        editor, [&] { Control<QAbstractButton>(file, QLatin1String(add))->click(); },
                        [&](QWidget *top) {
                            checkTabCycle(top);
                            ++checked;
                        }));
                }
            }));
        QCOMPARE(checked, 2);
    }

    void editorTakesTypingAtOnce_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("field");
        const QList<ProgramWindow> windows = ProgramWindows();
        const QList<QPair<const char *, const char *>> editors = {
            {"contractor", "edtNAZWA"}, {"employee", "edtNAZWISKOIMIE"},
            {"lateness", "dtDATA"},     {"sick leave", "dtDATAROZ"},
            {"vacation", "dtOD"},       {"personnel file", "edtNAZWISKOIMIE"},
            {"rename", "edtNazwa"},     {"event", "edtSubject"},
            {"task", "Edit1"},          {"search", "cbSzukanaFraza"},
        };
        for (const auto &[name, field] : editors) {
            for (int i = 0; i < windows.size(); ++i)
                if (QByteArray(windows.at(i).name) == name)
                    QTest::newRow(name) << i << QString::fromLatin1(field);
        }
    }

    // What the user types right after the window opens lands in its first field, not on a
    // button: a text field gets the text, a date field the day typed.
    void editorTakesTypingAtOnce()
    {
        QFETCH(int, window);
        QFETCH(QString, field);
        const ProgramWindow shown = ProgramWindows().at(window);
        QVERIFY(InWindow(
            shown.className, [&] { shown.open(form()); },
            [&](QWidget *top) {
                QWidget *focus = QApplication::focusWidget();
                QVERIFY(focus);
                QWidget *expected = top->findChild<QWidget *>(field);
                QVERIFY(expected);
                QVERIFY2(focus == expected || expected->isAncestorOf(focus), qPrintable(describe(focus)));
                if (auto *date = qobject_cast<QDateEdit *>(expected)) {
                    date->setSelectedSection(QDateTimeEdit::DaySection); // as a click on the day does
                    QTest::keyClicks(focus, QStringLiteral("07"));
                    QCOMPARE(date->date().day(), 7);
                    return;
                }
                TypeTextInto(focus, QStringLiteral("Zażółć gęślą"));
                const QString text = expected->property("currentText").isValid()
                    ? expected->property("currentText").toString()
                    : expected->property("text").toString();
                QVERIFY2(text.endsWith(QStringLiteral("Zażółć gęślą")), qPrintable(text));
            }));
    }

    // The fault users met: "Dodaj kontrahenta", a name typed with spaces, Enter. One contractor,
    // with that name; Escape on the next one leaves nothing.
    void contractorIsAddedWithTheKeyboardAlone()
    {
        const int before = count(QStringLiteral("klienci"));
        QVERIFY(InWindow(
            "TListakontakt", [&] { ProgramWindows().at(0).open(form()); },
            [&](QWidget *) {
                TypeTextInto(QApplication::focusWidget(), QStringLiteral("Hurtownia Łódź Sp. z o.o."));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }));
        QCOMPARE(count(QStringLiteral("klienci")), before + 1);
        QVERIFY(InWindow(
            "TListakontakt", [&] { ProgramWindows().at(0).open(form()); },
            [&](QWidget *) {
                TypeTextInto(QApplication::focusWidget(), QStringLiteral("Pomyłka"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }));
        QCOMPARE(count(QStringLiteral("klienci")), before + 1);
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("pilot")));
        QVERIFY(query.exec(QStringLiteral("select count(*) from klienci where NAZWA = 'Hurtownia Łódź Sp. z o.o.'")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 1);
        QCOMPARE(m_presenter->texts(), QStringList{});
    }

    // Enter presses the button that has the focus, as Space does: the page's command opens its
    // editor, and "Anuluj" reached with Tab discards what was typed instead of storing it.
    void enterPressesTheFocusedButton()
    {
        const int before = count(QStringLiteral("klienci"));
        bool cancelled = false;
        QVERIFY(InWindow(
            "TListakontakt",
            [&] {
                form()->ShowPage(TForm1::PageContractors);
                QTest::keyClick(Control<QAbstractButton>(form(), QStringLiteral("AdvGlowButton1")), Qt::Key_Return);
            },
            [&](QWidget *editor) {
                TypeTextInto(QApplication::focusWidget(), QStringLiteral("Pomyłka"));
                auto *cancel = editor->findChild<QPushButton *>(QStringLiteral("btnAnuluj"));
                cancel->setFocus(Qt::TabFocusReason);
                QTest::keyClick(cancel, Qt::Key_Return);
                cancelled = !editor->isVisible();
            }));
        QVERIFY(cancelled);
        QCOMPARE(count(QStringLiteral("klienci")), before);
        QCOMPARE(m_presenter->texts(), QStringList{});
    }

private:
    static TRegisterLists *RegisterListsOf(TForm1 *form) { return form->RegisterLists(); }

    // Key by key, Polish letters included.
    static void TypeTextInto(QWidget *widget, const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
};

SHELL_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
