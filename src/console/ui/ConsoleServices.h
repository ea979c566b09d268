#pragma once
// What the console page needs from the window: a read-only view of the device model, the one edit
// path for parameters, the link's events to subscribe to, the debug log, and a way to ask the
// user a question. The page never sees the link itself.

#include "changes/ChannelLinker.h"
#include "console/ChannelDetail.h"
#include "link/DeviceActions.h"
#include "link/EventHub.h"
#include "link/LinkPorts.h"
#include "link/ParameterEdits.h"
#include "protocol/DeviceModel.h"

#include <QString>

#include <functional>

namespace zax::console {

struct ConsoleServices {
    const DeviceModel& model;
    link::ParameterEdits& edits;
    link::DeviceActions& actions;
    link::EventHub& events;
    link::DebugLog& log;
    // An OK/Cancel question (a warning box in the window); true for OK.
    std::function<bool(const QString& title, const QString& text)> confirm;
    // The DSP detail panel the strips' DSP buttons open; without one they do nothing.
    ChannelDetail* detail = nullptr;
    // Tells the user why an entry was refused (the window's message box and status line).
    std::function<void(const QString&)> showMessage;
    // The device's linked channels; without it the strips offer no linking.
    changes::ChannelLinker* linker = nullptr;
};

} // namespace zax::console
