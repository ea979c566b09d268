/*
 * Reads the local wall-clock time split into fields, and a millisecond count that only goes
 * forward.
 */
#include "platform/SystemClock.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace zax::platform {

LocalTime SystemClock::now() const
{
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime h = t.time();
    return LocalTime{d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second(), h.msec()};
}

std::int64_t SystemClock::monotonicMs() const
{
    // The timer starts on the first call, so counts run from then (the first call gives about 0),
    // not from program start.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

} // namespace zax::platform
