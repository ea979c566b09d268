#pragma once
// Bounded waiting on the Qt event loop for tests.

#include "platform/EventWait.h"

#include <functional>

namespace zax::test {

// Runs the event loop until `done` holds or `timeoutMs` pass; returns whether it held.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000)
{
    return platform::waitUntil(done, timeoutMs);
}

} // namespace zax::test
