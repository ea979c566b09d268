#include "platform/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace zax::platform {

namespace {
// Some conditions change without an event of this thread (a file another process writes, a child
// that exits): this beat looks at them again. It costs a wake-up, not a spinning core.
constexpr int kBeatMs = 10;
} // namespace

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    const int limit = std::max(0, timeoutMs);
    const QDeadlineTimer deadline(limit, Qt::PreciseTimer);
    // Both timers only wake the loop; their events need no handler.
    QTimer beat;
    beat.start(std::min(kBeatMs, limit));
    QTimer end;
    end.setSingleShot(true);
    end.setTimerType(Qt::PreciseTimer);
    end.start(limit);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace zax::platform
