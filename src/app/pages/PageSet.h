#pragma once
// The five pages below the header bar, by page code. Each page is a widget of its own; a page
// that grows its own folder replaces one line of PageSet.cpp and nothing else.

#include "admin/ui/DiagnosticServices.h"
#include "app/PageServices.h"
#include "console/PageSwitch.h"

#include <QWidget>

#include <array>

namespace zax::console {
class OperatorPage;
}
namespace zax::admin {
class SystemPage;
}
namespace zax::graphs {
class DspDetailPanel;
}
namespace zax::fleet {
class FleetPage;
}

namespace zax::app {

using console::kPageCount;
using console::PageCode;

class ConnectPage;

struct PageSet {
    std::array<QWidget*, kPageCount> pages{};
    ConnectPage* connect = nullptr;
    console::OperatorPage* operatorPage = nullptr;
    admin::SystemPage* system = nullptr;
    graphs::DspDetailPanel* detail = nullptr;
    // Built by the window, which gives it the application's registry.
    fleet::FleetPage* fleet = nullptr;

    QWidget* page(PageCode code) const { return pages[static_cast<std::size_t>(code)]; }
};

// What the monitor and diagnostics pages, and the event log's window, may reach.
admin::DiagnosticServices diagnosticServices(PageServices& services);

// Builds the pages; each subscribes to the topics of the link's events it shows.
PageSet createPages(PageServices& services, QWidget* parent);

} // namespace zax::app
