#pragma once

// The windows of Pilotex as a user opens them from the main window, for the tests that go
// through every window with the keyboard or as assistive technology does.

#include "Controls.h"
#include "ShellFixture.h"
#include "planner/PlannerPage.h"
#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <functional>

// One window: the class of its top-level widget, and how the user opens it.
struct ProgramWindow
{
    const char *name; // test row
    const char *className;
    std::function<void(TForm1 *)> open;
};

// A button of a page pressed as the user presses it (Space), on a page made current first.
inline std::function<void(TForm1 *)> PressOnPage(int page, const char *button)
{
    return [page, button](TForm1 *form) {
        form->ShowPage(page);
        auto *target = Control<QAbstractButton>(form, QLatin1String(button));
        // A button on a side page not in front is pressed by its command, as its tab would show it.
        if (!target->isVisible())
            target->click();
        else
            QTest::keyClick(target, Qt::Key_Space);
    };
}

inline std::function<void(TForm1 *)> Trigger(const char *action)
{
    return [action](TForm1 *form) { Control<QAction>(form, QLatin1String(action))->trigger(); };
}

// Every window a user can open from the main window (the personnel file's own editors are
// opened from inside it).
inline QList<ProgramWindow> ProgramWindows()
{
    return {
        {"contractor", "TListakontakt", PressOnPage(TForm1::PageContractors, "AdvGlowButton1")},
        {"employee", "TPracownicy", PressOnPage(TForm1::PageEmployees, "AdvGlowButton4")},
        {"lateness", "Tspoznienia", PressOnPage(TForm1::PageEmployees, "AdvGlowButton8")},
        {"sick leave", "Tl4", PressOnPage(TForm1::PageEmployees, "AdvGlowButton11")},
        {"vacation", "Turlopy", PressOnPage(TForm1::PageEmployees, "AdvGlowButton19")},
        {"personnel file", "Takta", PressOnPage(TForm1::PagePersonnelFiles, "AdvGlowButton15")},
        {"secretary's documents", "TDokumenty", PressOnPage(TForm1::PageContractors, "AdvGlowButton23")},
        {"printed list", "TReportPreview", PressOnPage(TForm1::PageContractors, "AdvGlowButton7")},
        {"rename", "TZmianNazwyMojegoDok", PressOnPage(TForm1::PageMyDocuments, "btnZmienNazwe")},
        {"event", "TEventDialog",
         [](TForm1 *form) {
             form->ShowPage(TForm1::PagePlanner);
             QWidget *planner = Control<QWidget>(form, QStringLiteral("Planner"));
             planner->setFocus(Qt::TabFocusReason);
             QTest::keyClick(planner, Qt::Key_Return);
         }},
        {"task", "TForm4", PressOnPage(TForm1::PagePlanner, "AdvGlassButton1")},
        {"plan preview", "QPrintPreviewDialog", PressOnPage(TForm1::PagePlanner, "PrintPreviewButton")},
        {"search", "TZnajdzDokument", Trigger("actZnajdzDokument")},
        {"administration", "TPanelAdm", Trigger("actPanelAdm")},
    };
}

// Opens the window (open may run a modal loop of its own), runs `inside` once it is shown and
// active, then closes it as its close box would. False when no such window came up.
inline bool InWindow(const char *className, const std::function<void()> &open,
                     const std::function<void(QWidget *)> &inside)
{
    bool found = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (found || !top->isVisible() || !top->inherits(className))
                continue;
            found = true;
            poll.stop();
            QApplication::setActiveWindow(top);
            if (QTest::qWaitForWindowActive(top))
                inside(top);
            top->close();
            return;
        }
    });
    poll.start();
    open();
    return QTest::qWaitFor([&] { return found; }, 5000);
}

// Rows every window needs to show something: an employee (with the side pages' lists), a
// personnel file and one of my documents. Written through the program's own connections.
inline void AddWindowRows()
{
    const auto run = [](const char *connection, const QString &sql) {
        QSqlQuery query(QSqlDatabase::database(QLatin1String(connection)));
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
    };
    run("pilot",
        QStringLiteral("insert into pracownicy (ID, NAZWISKOIMIE, URLOP, URLOPUZAOST) "
                       "values (gen_id(GEN_PRACOWNICY_ID, 1), 'Kowalska Anna', 26, 26)"));
    run("pilot",
        QStringLiteral("insert into akta (ID, NAZWISKOIMIE) values (gen_id(GEN_AKTA_ID, 1), 'Kowalska Anna')"));
    run("cnDocs",
        QStringLiteral("insert into mydocs (MD_ID, MD_NAME, MD_PATH) "
                       "values (gen_id(g_mydocs, 1), 'Umowa', '/tmp/umowa.odt')"));
}
