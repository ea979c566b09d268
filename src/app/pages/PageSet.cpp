/*
 * Creates the pages and stores each one in the array slot for its `PageCode`, keeping typed
 * pointers to those the window needs. The DSP detail panel is built first, because the operator
 * page receives it at construction; it is then reparented onto that page and hidden.
 * `diagnosticServices` gathers the model, edits, events, discovery switches and log folder for the
 * monitor and diagnostics pages.
 */
#include "app/pages/PageSet.h"

#include "app/DebugLogPanel.h"
#include "app/pages/ConnectPage.h"
#include "admin/ui/DiagnosticsPage.h"
#include "admin/ui/MonitorPage.h"
#include "admin/ui/SystemPage.h"
#include "platform/UserFolders.h"
#include "console/ui/OperatorPage.h"
#include "graphs/ui/DspDetailPanel.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace zax::app {

using namespace zax::widgets;

// The discovery sockets only for the LED test broadcast and the LAN debugging switches; the log
// files in the user's data folder, where zaxctl keeps them too.
admin::DiagnosticServices diagnosticServices(PageServices& s)
{
    // The lambdas capture `discovery` and `s` by reference, so the `PageServices` and its
    // discovery must outlive every page built from the returned services.
    platform::DiscoveryService& discovery = s.discovery;
    return admin::DiagnosticServices{
        s.model, s.actions, s.edits, s.events, s.log, [&s](const link::Problem& p) { s.report(p); },
        [&discovery](std::uint16_t port, ByteSpan data) { return discovery.broadcastThroughAdapters(port, data); },
        [&discovery](TriState led, TriState oled) { discovery.setDebugSwitches(led, oled); },
        platform::UserFolders::standard().data, s.debugLog, s.confirm};
}

PageSet createPages(PageServices& services, QWidget* parent)
{
    PageSet set;
    // The DSP detail panel lies over the strips of the console page, which opens it.
    auto* detail = new graphs::DspDetailPanel(
        {services.model, services.edits, services.actions, services.log, services.developerMode, services.showMessage,
         services.linker},
        parent);
    console::ConsoleServices console{services.model, services.edits, services.actions, services.events, services.log,
                                     services.confirm, detail, services.showMessage, services.linker};
    set.operatorPage = new console::OperatorPage(std::move(console), parent);
    // Until here the panel was a child of `parent`; it becomes a child of the operator page, whose
    // strips it lies over, and stays hidden until that page opens it.
    detail->setParent(set.operatorPage);
    detail->hide();
    set.detail = detail;
    set.pages[static_cast<std::size_t>(PageCode::Console)] = set.operatorPage;
    set.pages[static_cast<std::size_t>(PageCode::Monitor)] = new admin::MonitorPage(diagnosticServices(services), parent);
    // The system page covers the console while the device locks its parameters.
    admin::SystemServices system{services.model, services.edits, services.actions, services.events, services.log,
                                 services.settings.passwordKey(), services.showMessage, services.confirm,
                                 set.operatorPage, {}};
    system.developerMode = services.developerMode;
    set.system = new admin::SystemPage(std::move(system), parent);
    set.pages[static_cast<std::size_t>(PageCode::System)] = set.system;
    auto* connect = new ConnectPage(services, parent);
    // The cast picks the `LinkStateEvents` base of the page, which is how it receives
    // `connecting`.
    services.events.subscribe(static_cast<link::LinkStateEvents*>(connect));
    set.pages[static_cast<std::size_t>(PageCode::Devices)] = connect;
    set.connect = connect;
    // Each page gets its own `diagnosticServices` value, built by a separate call.
    set.pages[static_cast<std::size_t>(PageCode::Diagnostics)] =
        new admin::DiagnosticsPage(diagnosticServices(services), parent);
    set.page(PageCode::Monitor)->setAccessibleName(QCoreApplication::translate("PageSet", "监测视图"));
    set.page(PageCode::Devices)->setAccessibleName(QCoreApplication::translate("PageSet", "设备视图"));
    set.page(PageCode::Diagnostics)->setAccessibleName(QCoreApplication::translate("PageSet", "诊断视图"));
    return set;
}

} // namespace zax::app
