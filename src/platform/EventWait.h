#pragma once
// Bounded waiting on the Qt event loop: the one way the tools and the tests wait for a link, a
// reply or a file without spinning the processor.

#include <functional>

namespace zax::platform {

// Runs the calling thread's event loop until `done` holds or `timeoutMs` pass, and returns
// whether it held. `done` is looked at after every batch of events and at least every few
// milliseconds; between those the thread sleeps. Needs a QCoreApplication.
bool waitUntil(const std::function<bool()>& done, int timeoutMs);

} // namespace zax::platform
