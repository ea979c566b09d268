#pragma once
// The monitor and diagnostics widgets on the offscreen platform against a real device link whose
// transport is a fake: what the widgets send is what the fake saw, and device answers (made by the
// simulated device where it matters) enter the link as datagrams do.

#include "admin/ui/DiagnosticServices.h"
#include "device/DeviceEngine.h"
#include "link/DeviceLink.h"
#include "protocol/Message.h"
#include "support/LinkFakes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>
#include <utility>
#include <vector>

namespace zax::test {

struct AdminUiFixture : ::testing::Test {
    DeviceModel model;
    link::test::FakeTransport transport;
    link::test::FakeClock clock;
    link::test::CaptureSink sink;
    link::DebugLog log{sink, clock};
    link::EventHub hub;
    link::test::MemoryFiles files;
    link::test::MemorySettings settings;
    link::DeviceLink link{model, transport, log, hub, files, settings};
    link::DeviceActions actions{link};
    link::ParameterEdits& edits{link.edits()};
    QTemporaryDir dir;

    std::vector<link::Problem> problems;
    std::vector<std::pair<std::uint16_t, Bytes>> broadcasts;
    std::vector<std::pair<TriState, TriState>> lanDebug;

    admin::DiagnosticServices services{
        model,
        actions,
        edits,
        hub,
        log,
        [this](const link::Problem& p) { problems.push_back(p); },
        [this](std::uint16_t port, ByteSpan data) {
            broadcasts.emplace_back(port, Bytes(data.begin(), data.end()));
            return 1;
        },
        [this](TriState led, TriState oled) { lanDebug.emplace_back(led, oled); },
        dir.path(),
        nullptr};

    // Texts the link sent to the device's control port.
    std::vector<std::string> controlTexts() const
    {
        std::vector<std::string> t;
        for (const auto& s : transport.sent)
            if (s.port == kControlPort)
                t.push_back(s.text());
        return t;
    }

    // Answers every request the link sends with the simulated device's answer, as the network
    // would, until the link sends nothing more to `port`.
    void serve(device::DeviceEngine& engine, std::uint16_t port)
    {
        const device::Peer host{"127.0.0.1", 50000};
        for (int round = 0; round < 100; ++round) {
            std::vector<link::test::Sent> requests;
            for (const auto& s : transport.sent)
                if (s.port == port)
                    requests.push_back(s);
            transport.clear();
            if (requests.empty())
                return;
            for (const auto& r : requests)
                for (const device::Outgoing& o : engine.receive(port, host, r.data, 1000))
                    link.onDatagram(o.fromPort, o.data);
        }
        ADD_FAILURE() << "the link kept sending to port " << port;
    }
};

} // namespace zax::test
