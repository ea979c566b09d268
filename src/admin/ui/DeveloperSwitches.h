#pragma once
// The switches of the diagnostics page that change how the device and the discovery behave: the
// LED test broadcast (`rgLedTest`, heard by every device on every local network, linked or not),
// the device's LED check and serial acknowledgements (`config.` commands sent once, untracked),
// and the two LAN debugging switches that the discovery broadcast carries (checked "On",
// unchecked "Off", greyed: not mentioned).

#include "admin/ui/DiagnosticServices.h"
#include "link/LinkEvents.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;

namespace zax::admin {

class DeveloperSwitches : public QWidget, public link::ImageEvents {
    Q_OBJECT

public:
    DeveloperSwitches(DiagnosticServices& services, QWidget* parent = nullptr);

    void rgLedTestClick(int item);
    void cbLedTestClick(bool on);
    void cbUsart1ReceiveAckClick(bool on);
    void cbUsart3ReceiveAckClick(bool on);

    // --- what the link reports ----------------------------------------------------------
    // The device's switches as its configuration holds them.
    void configurationReceived() override;

private:
    void lanDebugChanged();

    DiagnosticServices& m_services;
    QButtonGroup* m_rgLedTest = nullptr;
    QCheckBox* m_cbLedTest = nullptr;
    QCheckBox* m_cbUsart1ReceiveAck = nullptr;
    QCheckBox* m_cbUsart3ReceiveAck = nullptr;
    QCheckBox* m_cbLanDebugLed = nullptr;
    QCheckBox* m_cbLanDebugOled = nullptr;
};

} // namespace zax::admin
