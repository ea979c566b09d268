#pragma once
// The power monitor (`pnlMonitor`): eleven supply rows, each with its voltage and an estimated
// current, refreshed by every keep-alive answer; a click on a voltage charts that rail between
// its limits. The rows sit on a translucent rounded plate over the page's picture.

#include "admin/SupplyMonitor.h"
#include "admin/ui/DiagnosticServices.h"
#include "link/LinkEvents.h"
#include "widgets/BackdropPage.h"

#include <QLabel>

#include <array>
#include <optional>

namespace zax::widgets {
class LampShape;
}

namespace zax::admin {

class RailChart;
class RailLabel;

class MonitorPage : public widgets::BackdropPage, public link::LinkStateEvents {
    Q_OBJECT

public:
    MonitorPage(DiagnosticServices services, QWidget* parent = nullptr);

    // Charts the rail of row `row` (0…10): the click handler shared by the voltage labels.
    void lbl5VdClick(int row);
    // The row charted, if any.
    std::optional<int> chartedRow() const { return m_charted; }

    RailChart& chart() { return *m_chart; }

    // --- what the link reports ----------------------------------------------------------
    void statusReceived(const NotStorageCmd& status) override;

private:
    void chartReading();

    DiagnosticServices m_services;
    std::array<RailLabel*, kMonitorRowCount> m_voltage{};
    std::array<QLabel*, kMonitorRowCount> m_current{};
    QWidget* m_plate = nullptr;
    widgets::LampShape* m_marker = nullptr;
    RailChart* m_chart = nullptr;
    std::optional<int> m_charted;
};

} // namespace zax::admin
