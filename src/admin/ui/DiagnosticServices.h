#pragma once
// What the power-monitor and diagnostics pages need from the window: a read-only view of the
// device model, the device actions (event log, probes, debug records), the one edit path for the
// device's test switches, the link's events, the debug log, and a few narrow hooks into the
// discovery sockets and the window. The pages never see the link or a socket themselves.

#include "link/DeviceActions.h"
#include "link/EventHub.h"
#include "link/LinkPorts.h"
#include "link/ParameterEdits.h"
#include "link/Problem.h"
#include "protocol/Bytes.h"
#include "protocol/Discovery.h"
#include "protocol/DeviceModel.h"

#include <QString>

#include <functional>

class QWidget;

namespace zax::admin {

struct DiagnosticServices {
    const DeviceModel& model;
    link::DeviceActions& actions;
    link::ParameterEdits& edits;
    link::EventHub& events;
    link::DebugLog& log;
    // Tells the user about a problem in the console's own words (the window's message table).
    std::function<void(const link::Problem&)> report;
    // Broadcasts a datagram to `port` through every per-adapter discovery socket; how many sent it.
    std::function<int(std::uint16_t port, ByteSpan data)> broadcast;
    // The LAN debugging switches the discovery broadcast carries (LED, OLED).
    std::function<void(TriState led, TriState oled)> setLanDebug;
    // The folder of the per-device event-log files.
    QString logFolder;
    // The application's debug log panel, shown on the diagnostics page; may be null.
    QWidget* debugLogPanel = nullptr;
    // An OK/Cancel warning; true for OK. Without one, nothing that needs it is done.
    std::function<bool(const QString& title, const QString& text)> confirm = nullptr;
};

} // namespace zax::admin
