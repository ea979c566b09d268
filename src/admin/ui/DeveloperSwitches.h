#pragma once
// The switches of the diagnostics page that change how the devices and the discovery behave: the
// LED test broadcast (`rgLedTest`, heard by every device on every local network, linked or not),
// the two LAN debugging switches that the discovery broadcast carries (checked "On", unchecked
// "Off", greyed: not mentioned), and the linked device's reboot (`Button1`, after confirmation,
// as on the system page). The device's LED check and serial acknowledgements sit on the system
// page.

#include "admin/ui/DiagnosticServices.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QPushButton;

namespace zax::admin {

class DeveloperSwitches : public QWidget {
    Q_OBJECT

public:
    DeveloperSwitches(DiagnosticServices& services, QWidget* parent = nullptr);

    void rgLedTestClick(int item);
    // The reboot button; the same question and command as the system page's.
    void btnRebootDeviceClick();

private:
    void lanDebugChanged();

    DiagnosticServices& m_services;
    QButtonGroup* m_rgLedTest = nullptr;
    QCheckBox* m_cbLanDebugLed = nullptr;
    QCheckBox* m_cbLanDebugOled = nullptr;
    QPushButton* m_btnReboot = nullptr;
};

} // namespace zax::admin
