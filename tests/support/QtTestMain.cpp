// GoogleTest main for tests that need Qt's event loop (sockets, timers, widgets).
#include "support/DevicePorts.h"

#include <gtest/gtest.h>

#ifdef ZAX_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    // CTest sets ZAX_TEST_DEVICE_PORTS on the tests that run zax-devsim. The ports are opened
    // first, while the process has a single thread; where they stay closed, the tests are skipped
    // with the exit status that CTest takes for a skip.
    std::string portsClosed;
    if (const char* wanted = std::getenv("ZAX_TEST_DEVICE_PORTS"); wanted && std::string(wanted) == "1")
        portsClosed = zax::test::openDevicePorts();
    else if (wanted && std::string(wanted) == "private")
        portsClosed = zax::test::openPrivateDeviceNetwork();
#ifdef ZAX_TEST_WIDGETS
    // Widget tests never need a display, not even when CTest lists their cases, which it does
    // before the test's environment applies.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
#endif
    ::testing::InitGoogleTest(&argc, argv);
    if (!portsClosed.empty() && !GTEST_FLAG_GET(list_tests)) {
        std::printf("Skipped: %s\n", portsClosed.c_str());
        return ZAX_TEST_SKIPPED_EXIT_CODE;
    }
    // What the programs keep in the user's folders (settings, event logs, change journals) goes to
    // folders of this run, never to the home of whoever runs the tests; programs the tests start
    // inherit them.
    QTemporaryDir dataHome;
    if (dataHome.isValid())
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    QTemporaryDir configHome;
    if (configHome.isValid())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
