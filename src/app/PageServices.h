#pragma once
// What the window hands to each page: a read-only view of the device model, the device actions,
// the one edit path for parameters, the link's events by topic, the device list with its
// discovery, the settings, and the way to tell the user something. Pages keep references; the
// window outlives them all. No page sees the link runtime or builds a wire text.

#include "changes/ChannelLinker.h"
#include "link/DeviceActions.h"
#include "link/DeviceList.h"
#include "link/EventHub.h"
#include "link/ParameterEdits.h"
#include "link/Problem.h"
#include "platform/AppSettings.h"
#include "platform/DiscoveryService.h"
#include "protocol/DeviceModel.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zax::app {

class DebugLogPanel;

struct PageServices {
    const DeviceModel& model;
    link::DeviceActions& actions;
    link::ParameterEdits& edits;
    link::EventHub& events;
    const link::DeviceList& devices;
    platform::DiscoveryService& discovery;
    platform::AppSettings& settings;
    link::DebugLog& log;
    bool developerMode = false;
    DebugLogPanel* debugLog = nullptr;
    // Tells the user something, above all why an entry was refused: a message box in the window,
    // and the same words in the status line.
    std::function<void(const QString&)> showMessage;
    // An OK/Cancel question; true for OK.
    std::function<bool(const QString& title, const QString& text)> confirm;
    // Search targets used in this run but not saved (the demo device).
    QStringList transientTargets;
    // Says in the status line, and to a screen reader, what just happened (an entry refused, a
    // command done); set by the window once its header exists.
    std::function<void(const QString&)> announce;
    // The device's linked channels (the console page and the DSP panel show and make them).
    changes::ChannelLinker* linker = nullptr;

    // Tells the user about a problem in the console's own words; some problems say nothing.
    void report(const link::Problem& p) const;
};

} // namespace zax::app
