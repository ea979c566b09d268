#pragma once
// The diagnostics page (`pnlMist`), reachable only on a developer machine: the device's event log,
// its probe text and debug records, the LED test and the developer switches, the hardware
// inventory and identity, the supply summary, and the application's own debug log. Opening it
// reads the log once; the window's page switching does that, not the page.

#include "admin/ui/DiagnosticServices.h"
#include "widgets/BackdropPage.h"

namespace zax::admin {

class DebugStreamsPanel;
class DeveloperSwitches;
class DeviceInventoryPanel;
class EventLogView;
class SupplySummaryPanel;

class DiagnosticsPage : public widgets::BackdropPage {
    Q_OBJECT

public:
    // The panels share the page's copy of the services.
    DiagnosticsPage(DiagnosticServices services, QWidget* parent = nullptr);

    EventLogView& eventLog() { return *m_eventLog; }
    DebugStreamsPanel& streams() { return *m_streams; }
    DeveloperSwitches& switches() { return *m_switches; }
    DeviceInventoryPanel& inventory() { return *m_inventory; }
    SupplySummaryPanel& summary() { return *m_summary; }

private:
    DiagnosticServices m_services;
    EventLogView* m_eventLog = nullptr;
    DebugStreamsPanel* m_streams = nullptr;
    DeveloperSwitches* m_switches = nullptr;
    DeviceInventoryPanel* m_inventory = nullptr;
    SupplySummaryPanel* m_summary = nullptr;
};

} // namespace zax::admin
