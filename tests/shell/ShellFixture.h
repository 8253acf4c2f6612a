#pragma once

// A Pilotex installation in a temporary folder (the three databases opened by the embedded
// engine), started the way the program starts, up to its shown main window.

#include "Database.h"
#include "Recorders.h"
#include "Startup.h"
#include "TestDatabases.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <memory>

class ShellInstallation
{
public:
    ShellInstallation() : m_dbs(std::make_unique<TestDatabases>(DbMode::Embedded))
    {
        // The browser plugin lies beside the programs, not beside the tests.
        QCoreApplication::addLibraryPath(QStringLiteral(KOMPENDO_BINARY_DIR "/bin"));
        SetProgramPathForTesting(m_dbs->folder() + QStringLiteral("Pilotex"));
        TestDatabases::writeEmbeddedIni(m_dbs->folder());
    }

    ~ShellInstallation()
    {
        form.reset();
        startup.reset();
        m_dbs.reset();
        SetProgramPathForTesting({});
    }

    QString folder() const { return m_dbs->folder(); }
    const TestDatabases &databases() const { return *m_dbs; }

    // Start-up and the main window's creation; false when start-up ended the program.
    bool start()
    {
        startup = std::make_unique<PilotexStartup>();
        if (!startup->start())
            return false;
        form = TForm1::Create();
        if (!form)
            return false;
        form->showMaximized();
        QApplication::setActiveWindow(form.get());
        return QTest::qWaitForWindowExposed(form.get());
    }

    std::unique_ptr<PilotexStartup> startup;
    std::unique_ptr<TForm1> form;

private:
    std::unique_ptr<TestDatabases> m_dbs;
};

// The program's main(): the application object, nothing asked for before it.
#define SHELL_TEST_MAIN(TestClass)                                                                                     \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        KompendoApplication app(argc, argv);                                                                           \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
