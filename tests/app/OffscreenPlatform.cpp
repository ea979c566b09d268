// Widget tests never need a display: CTest lists the test cases by running the executable before
// the test environment applies, so the offscreen platform is chosen here, before main runs.
#include <QByteArray>
#include <QtGlobal>

namespace {
const bool kOffscreen = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    return true;
}();
} // namespace
