// GoogleTest main for tests that need Qt's event loop (sockets, timers, widgets).
#include <gtest/gtest.h>

#ifdef ZAX_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
#ifdef ZAX_TEST_WIDGETS
    // Widget tests never need a display, not even when CTest lists their cases, which it does
    // before the test's environment applies.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
#endif
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
