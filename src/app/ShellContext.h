#pragma once
// What the window hands to each page: the device model, the link runtime, the settings, the
// developer flag, the debug log and the way to show a message. Pages keep references; the window
// outlives them all.

#include "platform/AppSettings.h"
#include "platform/LinkRuntime.h"
#include "protocol/DeviceModel.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zax::app {

class DebugLogPanel;

struct ShellContext {
    DeviceModel& model;
    platform::LinkRuntime& runtime;
    platform::AppSettings& settings;
    bool developerMode = false;
    DebugLogPanel* debugLog = nullptr;
    std::function<void(const QString&)> showMessage;
    // Search targets used in this run but not saved (the demo device).
    QStringList transientTargets;
};

} // namespace zax::app
