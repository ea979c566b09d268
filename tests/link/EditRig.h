#pragma once
// The one edit path on a bare control channel over a fake transport, the channel already past its
// first keep-alive answer so that edits go out at once: for tests of the change model that need
// no whole device link.

#include "link/ChangeFeed.h"
#include "link/ControlChannel.h"
#include "link/ParameterEdits.h"
#include "protocol/DeviceModel.h"
#include "support/LinkFakes.h"
#include "support/RecordingObserver.h"

namespace zax::link::test {

struct EditRig {
    DeviceModel model;
    FakeTransport transport;
    FakeClock clock;
    CaptureSink sink;
    DebugLog log{sink, clock};
    RecordingObserver observer;
    ControlChannel channel{model, transport, log, observer};
    ChangeFeed feed{clock};
    ParameterEdits edits{model, channel, feed};

    // A link made, preset 1 current, nothing sent yet.
    void openChannel()
    {
        channel.resetForConnection();
        NotStorageCmd s;
        s.setPresetByte(1);
        channel.keepAliveAnswer(s);
        transport.clear();
    }
};

} // namespace zax::link::test
