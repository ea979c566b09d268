#pragma once
// The system page (`pnlSystem`): the linked device's address mode and static address, its name,
// how presets behave, its serial ports' acknowledgements (and, for developers, its LED check),
// the three front-panel keys and their lock, the administrator password and the parameter lock,
// the MAC address, a reboot and a factory reset. Each control sends one
// configuration command through the edit path; what the page shows always comes from the
// configuration block, refreshed without sending anything.

#include "admin/ui/SystemServices.h"
#include "link/LinkEvents.h"
#include "widgets/BackdropPage.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zax::admin {

class PasswordLogin;
class SystemIpEntry;

class SystemPage : public widgets::BackdropPage,
                   public link::LinkStateEvents,
                   public link::ImageEvents,
                   public link::TransferEvents,
                   public link::ChangeListener {
    Q_OBJECT

public:
    explicit SystemPage(SystemServices services, QWidget* parent = nullptr);
    ~SystemPage() override;

    // Copies the configuration into every control; sends nothing.
    void refreshFromConfig();
    PasswordLogin& login() const { return *m_login; }

    // --- handlers (each control's own, by the names the device's people know them by) -------
    void btnSetIpClick();
    void btnDeviceNameClick();
    void cbGlobalDspNameClick();
    void cbPresetAutoSavedClick();
    void cbLedTestClick();
    void cbUsart1ReceiveAckClick();
    void cbUsart3ReceiveAckClick();
    void cbMenuKeyFunctionChange();
    void cbUpKeyFunctionChange();
    void cbDownKeyFunctionChange();
    void btnResetKeyFunctionClick();
    void cbLockUpDownMenuKeyClick();
    void btnRebootDeviceClick();
    void btnResetAllConfigClick();
    void rbStaticIpEnabledClick();
    void btnAdminPasswordClick();
    void cbLockParameterClick();
    // Ctrl + right button on `edtMAC` opens the MAC dialog; anything else does nothing here.
    void edtMACMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

    // --- the link's events --------------------------------------------------------------------
    void connecting(const link::DeviceData& row, std::uint16_t controlPort) override;
    void configurationReceived() override;
    void transferFinished(link::TransferKind kind, const link::TransferOutcome& outcome) override;
    void backupOpenedOffline(const BackupImage& image) override;
    // --- the change feed: the page shows what the configuration holds
    void changesPublished(std::span<const link::Change> changes) override;
    void stateReplaced(const link::StateReplaced& r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The four plates of controls (network, name and presets, front-panel keys, administration)
    // in two columns beside the preset list, their keyboard order and their gestures.
    void buildControls();
    QWidget* buildNetworkPlate();
    QWidget* buildDevicePlate();
    QWidget* buildKeysPlate();
    QWidget* buildAdminPlate();
    void layOutPlates(QWidget* network, QWidget* device, QWidget* keys, QWidget* admin);
    void setKeyboardOrder();
    void connectGestures();
    void keyFunctionChanged(QComboBox* list, const char* key);
    void openMacDialog();
    void say(const QString& text) const;

    SystemServices m_services;
    std::unique_ptr<PasswordLogin> m_loginOwner;
    PasswordLogin* m_login = nullptr;

    QRadioButton* m_rbStatic = nullptr;
    QRadioButton* m_rbDhcp = nullptr;
    SystemIpEntry* m_ip = nullptr;
    QPushButton* m_btnSetIp = nullptr;
    QLineEdit* m_edtMAC = nullptr;
    QLineEdit* m_edtDeviceName = nullptr;
    QPushButton* m_btnDeviceName = nullptr;
    QCheckBox* m_cbGlobalDspName = nullptr;
    QCheckBox* m_cbPresetAutoSaved = nullptr;
    QCheckBox* m_cbLedTest = nullptr;
    QCheckBox* m_cbUsart1ReceiveAck = nullptr;
    QCheckBox* m_cbUsart3ReceiveAck = nullptr;
    QComboBox* m_cbMenuKey = nullptr;
    QComboBox* m_cbUpKey = nullptr;
    QComboBox* m_cbDownKey = nullptr;
    QPushButton* m_btnResetKeys = nullptr;
    QCheckBox* m_cbLockKeys = nullptr;
    QLineEdit* m_edtAdminPassword = nullptr;
    QPushButton* m_btnAdminPassword = nullptr;
    QCheckBox* m_cbLockParameter = nullptr;
    QPushButton* m_btnReboot = nullptr;
    QPushButton* m_btnReset = nullptr;
};

} // namespace zax::admin
