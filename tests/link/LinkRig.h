#pragma once
// A device link on a fake transport with everything a page needs from it: the model, the debug
// log, the event hub, the actions and the one edit path. Widget test fixtures derive from it.

#include "link/DeviceActions.h"
#include "link/DeviceLink.h"
#include "link/EventHub.h"
#include "link/ParameterEdits.h"
#include "protocol/DeviceModel.h"
#include "support/LinkFakes.h"

namespace zax::link::test {

struct LinkRig {
    DeviceModel model;
    FakeTransport transport;
    FakeClock clock;
    CaptureSink sink;
    DebugLog log{sink, clock};
    EventHub hub;
    MemoryFiles files;
    MemorySettings settings;
    DeviceLink link{model, transport, log, hub, files, settings};
    DeviceActions actions{link};
    ParameterEdits& edits{link.edits()};
};

} // namespace zax::link::test
