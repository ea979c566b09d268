/*
 * Builds the diagnostics page from five panels, plus the optional application debug log, each on
 * its own TintPlate, arranged in three columns whose widths stand in the ratio 6 : 4 : 3.
 */
#include "admin/ui/DiagnosticsPage.h"

#include "admin/ui/DebugStreamsPanel.h"
#include "admin/ui/DeveloperSwitches.h"
#include "admin/ui/DeviceInventoryPanel.h"
#include "admin/ui/EventLogView.h"
#include "admin/ui/SupplySummaryPanel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zax::admin {

namespace {

// A group of the page on its translucent plate.
widgets::TintPlate* plateWith(const char* name, QWidget* content, QWidget* parent)
{
    auto* plate = new widgets::TintPlate(name, parent);
    auto* layout = new QVBoxLayout(plate);
    layout->setContentsMargins(10, 10, 10, 10);
    // Reparenting hands the content to the plate, and so to the page; this includes a debug log
    // panel supplied from outside.
    content->setParent(plate);
    layout->addWidget(content);
    return plate;
}

} // namespace

DiagnosticsPage::DiagnosticsPage(DiagnosticServices services, QWidget* parent)
    : BackdropPage("pnlMist", parent), m_services(std::move(services))
{
    // The panels keep a reference to the page's member copy, not to the moved-from parameter, so
    // the services live as long as the panels do.
    DiagnosticServices& s = m_services;
    m_eventLog = new EventLogView(s, this);
    m_streams = new DebugStreamsPanel(s, this);
    m_switches = new DeveloperSwitches(s, this);
    m_inventory = new DeviceInventoryPanel(s, this);
    m_summary = new SupplySummaryPanel(s, this);

    auto* left = new QVBoxLayout;
    left->addWidget(plateWith("pnlEventLog", m_eventLog, this), 3);
    if (s.debugLogPanel)
        left->addWidget(plateWith("pnlDebugLog", s.debugLogPanel, this), 2);
    auto* middle = new QVBoxLayout;
    middle->addWidget(plateWith("pnlDebugStreams", m_streams, this), 1);
    // With no stretch factor, the switches keep their natural height and the streams panel takes
    // the rest of the column.
    middle->addWidget(plateWith("pnlSwitches", m_switches, this));
    auto* right = new QVBoxLayout;
    right->addWidget(plateWith("pnlSupplySummary", m_summary, this), 1);
    right->addWidget(plateWith("pnlInventory", m_inventory, this));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addLayout(left, 6);
    layout->addLayout(middle, 4);
    layout->addLayout(right, 3);
}

} // namespace zax::admin
