/*
 * Builds the console-side link stack against one simulator address. It keeps settings in a
 * temporary ini, runs a `LinkRuntime` over the shared `DeviceModel` and `RecordingObserver`, and
 * adds a `DiscoveryRuntime` that searches only the given target. The constructor only wires these
 * together; `start` must then run the link's timers and the search. Lines the runtime forwards are
 * kept in `log`, which `logged` scans for a substring.
 */
#pragma once
// The console's link machinery (the same runtime the window uses) talking to a simulator.

#include "link/LinkEvents.h"
#include "platform/AppSettings.h"
#include "platform/DiscoveryRuntime.h"
#include "platform/LinkRuntime.h"
#include "protocol/DeviceModel.h"
#include "support/RecordingObserver.h"

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace zax::test {

struct LinkHarness {
    QTemporaryDir dir;
    std::unique_ptr<platform::AppSettings> settings;
    DeviceModel model;
    link::test::RecordingObserver observer;
    // `runtime` and `search` are declared after the `settings`, `model` and `observer` they are
    // built from, so they are destroyed before them.
    std::unique_ptr<platform::LinkRuntime> runtime;
    std::unique_ptr<platform::DiscoveryRuntime> search;
    std::vector<std::string> log;

    // Discovery by direct target only (no broadcast), automatic connection on.
    explicit LinkHarness(const QString& target)
    {
        settings = std::make_unique<platform::AppSettings>(dir.filePath("ZAX.ini"));
        settings->setDiscoveryTargets({target});
        runtime = std::make_unique<platform::LinkRuntime>(model, observer, *settings);
        runtime->changes().subscribe(&observer);
        runtime->setLogForward([this](const std::string& line) { log.push_back(line); });
        search = std::make_unique<platform::DiscoveryRuntime>(*runtime, *settings);
        // With broadcast off, only the configured direct target can be found.
        search->discovery().setBroadcastEnabled(false);
    }
    // The link's timers and the search.
    void start()
    {
        runtime->start();
        search->start();
    }

    link::DeviceLink& link() { return runtime->link(); }
    bool logged(const std::string& part) const
    {
        for (const auto& l : log)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
    // The channel counts as up only when it is linked and not marked lost.
    bool linked() { return link().channel().linked() && !link().channel().lost(); }
};

} // namespace zax::test
