#pragma once

#include "KompendoApplication.h"

#include <QTest>

// Like QTEST_MAIN, but with the programs' own application object, so that an exception that
// leaves an event handler reaches the general error display (and a recording presenter).
#define KOMPENDO_TEST_MAIN(TestClass)                                                                                  \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        KompendoApplication app(argc, argv);                                                                           \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
