#pragma once
// What the diagnostics page shows of the device itself: the hardware inventory (DSP chips,
// converters, LED driver) from the identity block each time the configuration arrives, the
// CPU identifier, serial number and configuration file name of the device linked or of the
// backup opened without a link, and the name of the file its configuration last came from or
// went to as the configuration block holds it (`lblPresetFileName`).

#include "admin/DeviceDiagnostics.h"
#include "admin/ui/DiagnosticServices.h"
#include "link/ChangeFeed.h"
#include "link/LinkEvents.h"

#include <QWidget>

#include <array>

class QLabel;

namespace zax::admin {

class DeviceInventoryPanel : public QWidget,
                             public link::LinkStateEvents,
                             public link::ImageEvents,
                             public link::TransferEvents,
                             public link::ChangeListener {
    Q_OBJECT

public:
    DeviceInventoryPanel(DiagnosticServices& services, QWidget* parent = nullptr);

    // --- what the link reports ----------------------------------------------------------
    void connecting(const link::DeviceData& row, std::uint16_t controlPort) override;
    void configurationReceived() override;
    void backupOpenedOffline(const BackupImage& image) override;
    // --- the change feed: the file name follows the configuration
    void changesPublished(std::span<const link::Change> changes) override;
    void stateReplaced(const link::StateReplaced& r) override;

private:
    static QString panelName(int i);
    void refreshInventory();
    void refreshFileName();

    DiagnosticServices& m_services;
    std::array<QLabel*, kInventoryPanelCount> m_panels{};
    QLabel* m_lblCpuId = nullptr;
    QLabel* m_lblSn = nullptr;
    QLabel* m_lblConfigFilename = nullptr;
    QLabel* m_lblPresetFileName = nullptr;
};

} // namespace zax::admin
