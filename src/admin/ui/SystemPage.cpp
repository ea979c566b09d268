/*
 * Builds the system settings page and joins its controls to the device configuration. The
 * constructor fills in default prompts the services leave empty, builds four plates of controls,
 * creates the PasswordLogin helper, subscribes page and helper to the link's state, image and
 * transfer events and to the edit feed, then shows the current configuration. refreshFromConfig
 * copies the model's configuration into the controls under the edit path's refreshing guard, and
 * runs again on configuration changes, state replacement, received configurations and finished
 * restores. User gestures go the other way: each sends one keyed edit, such as "config.lock_key",
 * through the edits service, after a SystemRules check wherever a value can be refused.
 */
#include "admin/ui/SystemPage.h"

#include "admin/MacText.h"
#include "admin/SystemRules.h"
#include "admin/ui/CoverMask.h"
#include "admin/ui/MacDialog.h"
#include "admin/ui/PasswordDialog.h"
#include "admin/ui/PasswordLogin.h"
#include "admin/ui/SystemIpEntry.h"
#include "admin/ui/SystemTexts.h"
#include "link/DeviceList.h"
#include "platform/TextCodec.h"
#include "protocol/ValueCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zax::admin {

using namespace zax::widgets;

namespace {
// Shared by all four plates: silver text on the dark plate colour, white edits, and grey edits
// once read-only or disabled.
const QString kPlateStyle = QStringLiteral(
    "QLabel, QCheckBox, QRadioButton { color: silver; background: rgb(44,57,74); }"
    "QLineEdit { background: white; color: black; }"
    "QLineEdit:read-only, QLineEdit:disabled { background: rgb(200,200,200); color: rgb(90,90,90); }");

// The blocks of older firmware end before these switches; their check boxes then keep what they show.
constexpr int kBlockSizeWithSwitches = 395;

// Plain text, so a translated string is never read as rich text.
QLabel* plainLabel(const QString& text, QWidget* parent, const char* name = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (name)
        l->setObjectName(name);
    return l;
}

TintPlate* plate(const char* name, QWidget* parent)
{
    auto* p = new TintPlate(name, parent);
    p->setStyleSheet(kPlateStyle);
    return p;
}

// Check boxes send their state as the words "on" and "off".
const char* onOff(bool on)
{
    return on ? "on" : "off";
}
} // namespace

SystemPage::SystemPage(SystemServices services, QWidget* parent)
    : BackdropPage("pnlSystem", parent), m_services(std::move(services))
{
    setAccessibleName(tr("系统设置页"));
    // A prompt given in the services is kept; only an empty one gets the dialog-based default.
    if (!m_services.prompts.password)
        m_services.prompts.password = [this] { return TInputPassword::ask(this); };
    if (!m_services.prompts.askYesNo)
        m_services.prompts.askYesNo = [this](const QString& title, const QString& text) {
            // No is the default button, so pressing Enter without choosing answers false.
            return QMessageBox::question(window(), title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                == QMessageBox::Yes;
        };
    if (!m_services.prompts.mac)
        m_services.prompts.mac = [this](const QString& fixed, const QString& variable) {
            return TfrmSetMAC::ask(this, fixed, variable);
        };
    // Controls are built before any subscription, so an event delivered afterwards always finds
    // them; refreshFromConfig then fills them last.
    buildControls();
    m_loginOwner = std::make_unique<PasswordLogin>(m_services, this);
    // m_loginOwner owns the helper for the page's lifetime; m_login is the plain pointer the
    // handlers use.
    m_login = m_loginOwner.get();
    // The casts pick which event interface is subscribed, since the page and the helper each
    // implement several.
    m_services.events.subscribe(static_cast<link::LinkStateEvents*>(this));
    m_services.events.subscribe(static_cast<link::ImageEvents*>(this));
    m_services.events.subscribe(static_cast<link::TransferEvents*>(this));
    m_services.events.subscribe(static_cast<link::LinkStateEvents*>(m_login));
    m_services.events.subscribe(static_cast<link::ImageEvents*>(m_login));
    m_services.events.subscribe(static_cast<link::TransferEvents*>(m_login));
    m_services.edits.feed().subscribe(this);
    m_services.edits.feed().subscribe(m_login);
    refreshFromConfig();
}

SystemPage::~SystemPage() = default;

void SystemPage::buildControls()
{
    // Tab order and connections need every control to exist, so they follow the four plates.
    QWidget* network = buildNetworkPlate();
    QWidget* device = buildDevicePlate();
    QWidget* keys = buildKeysPlate();
    QWidget* admin = buildAdminPlate();
    layOutPlates(network, device, keys, admin);
    setKeyboardOrder();
    connectGestures();
}

QWidget* SystemPage::buildNetworkPlate()
{
    auto* network = plate("pnlNetwork", this);
    m_rbStatic = new QRadioButton(tr("静态IP地址"), network);
    m_rbStatic->setObjectName("rbStaticIpEnabled");
    m_rbStatic->setAccessibleName(m_rbStatic->text());
    m_rbDhcp = new QRadioButton(tr("自动获取IP地址(DHCP)"), network);
    m_rbDhcp->setObjectName("rbDhcpEnabled");
    m_rbDhcp->setAccessibleName(m_rbDhcp->text());
    m_ip = new SystemIpEntry(network);
    // The three save buttons share one visible text; their accessible names tell them apart.
    m_btnSetIp = new QPushButton(SystemTexts::save(), network);
    m_btnSetIp->setObjectName("btnSetIp");
    m_btnSetIp->setAccessibleName(tr("保存IP地址"));
    auto* label44 = plainLabel(SystemTexts::restartNeeded(), network, "Label44");
    m_edtMAC = new QLineEdit(tr("N/A"), network);
    m_edtMAC->setObjectName("edtMAC");
    m_edtMAC->setAccessibleName(tr("MAC地址"));
    m_edtMAC->setReadOnly(true);
    // With no context menu, a right-click on the field leads only to the MAC dialog, through
    // eventFilter.
    m_edtMAC->setContextMenuPolicy(Qt::NoContextMenu);
    m_edtMAC->installEventFilter(this);
    auto* macLabel = plainLabel(tr("MAC地址："), network);
    macLabel->setBuddy(m_edtMAC);
    auto* g = new QGridLayout(network);
    g->addWidget(m_rbDhcp, 0, 0, 1, 3);
    g->addWidget(m_rbStatic, 1, 0);
    g->addWidget(m_ip, 1, 1);
    g->addWidget(m_btnSetIp, 1, 2);
    g->addWidget(label44, 2, 1, 1, 2);
    g->addWidget(macLabel, 3, 0);
    g->addWidget(m_edtMAC, 3, 1);
    return network;
}

QWidget* SystemPage::buildDevicePlate()
{
    auto* device = plate("pnlDevice", this);
    auto* nameLabel = plainLabel(tr("设备名称："), device);
    m_edtDeviceName = new QLineEdit(device);
    m_edtDeviceName->setObjectName("edtDeviceName");
    m_edtDeviceName->setAccessibleName(tr("设备名称"));
    nameLabel->setBuddy(m_edtDeviceName);
    m_btnDeviceName = new QPushButton(SystemTexts::save(), device);
    m_btnDeviceName->setObjectName("btnDeviceName");
    m_btnDeviceName->setAccessibleName(tr("保存设备名称"));
    m_cbGlobalDspName = new QCheckBox(tr("所有Preset使用相同的通道名称"), device);
    m_cbGlobalDspName->setObjectName("cbGlobalDspName");
    m_cbGlobalDspName->setAccessibleName(m_cbGlobalDspName->text());
    m_cbPresetAutoSaved = new QCheckBox(tr("自动保存Preset"), device);
    m_cbPresetAutoSaved->setObjectName("cbPresetAutoSaved");
    m_cbPresetAutoSaved->setAccessibleName(m_cbPresetAutoSaved->text());
    // How the device's serial ports acknowledge, for installers who wire a controller to them.
    m_cbUsart1ReceiveAck = new QCheckBox(tr("串口1接收ACK"), device);
    m_cbUsart1ReceiveAck->setObjectName("cbUsart1ReceiveAck");
    m_cbUsart1ReceiveAck->setAccessibleName(m_cbUsart1ReceiveAck->text());
    m_cbUsart3ReceiveAck = new QCheckBox(tr("串口3接收ACK"), device);
    m_cbUsart3ReceiveAck->setObjectName("cbUsart3ReceiveAck");
    m_cbUsart3ReceiveAck->setAccessibleName(m_cbUsart3ReceiveAck->text());
    m_cbLedTest = new QCheckBox(tr("检测LED"), device);
    m_cbLedTest->setObjectName("cbLedTest");
    m_cbLedTest->setAccessibleName(m_cbLedTest->text());
    // Outside developer mode the LED test box is hidden, yet it is still refreshed and connected.
    m_cbLedTest->setVisible(m_services.developerMode);
    auto* g = new QGridLayout(device);
    g->addWidget(nameLabel, 0, 0);
    g->addWidget(m_edtDeviceName, 0, 1);
    g->addWidget(m_btnDeviceName, 0, 2);
    g->addWidget(m_cbGlobalDspName, 1, 0, 1, 3);
    g->addWidget(m_cbPresetAutoSaved, 2, 0, 1, 3);
    g->addWidget(m_cbUsart1ReceiveAck, 3, 0, 1, 3);
    g->addWidget(m_cbUsart3ReceiveAck, 4, 0, 1, 3);
    g->addWidget(m_cbLedTest, 5, 0, 1, 3);
    return device;
}

QWidget* SystemPage::buildKeysPlate()
{
    auto* keys = plate("pnlKeys", this);
    auto* g = new QGridLayout(keys);
    // One row of this table per panel key drives the loop below, which builds the label, the list
    // and its buddy link.
    const struct {
        QComboBox** list;
        const char* name;
        QString label;
        QString accessible;
    } lists[] = {
        {&m_cbMenuKey, "cbMenuKeyFunction", tr("RIGHT按键功能："), tr("RIGHT按键功能")},
        {&m_cbUpKey, "cbUpKeyFunction", tr("UP按键功能："), tr("UP按键功能")},
        {&m_cbDownKey, "cbDownKeyFunction", tr("DOWN按键功能："), tr("DOWN按键功能")},
    };
    int row = 0;
    for (const auto& l : lists) {
        auto* label = plainLabel(l.label, keys);
        auto* list = new QComboBox(keys);
        list->setObjectName(l.name);
        list->setAccessibleName(l.accessible);
        list->setAccessibleDescription(l.accessible); // a combo box reports its current text as its name
        // Each list holds the same kKeyFunctionItems entries; keyFunctionItem and keyFunctionValue
        // translate between list index and device value.
        for (int item = 0; item < kKeyFunctionItems; ++item)
            list->addItem(SystemTexts::keyFunction(item));
        list->setMinimumWidth(list->sizeHint().width()); // the longest function is read whole
        label->setBuddy(list);
        g->addWidget(label, row, 0);
        g->addWidget(list, row, 1);
        *l.list = list;
        ++row;
    }
    m_btnResetKeys = new QPushButton(tr("重置"), keys);
    m_btnResetKeys->setObjectName("btnResetKeyFunction");
    m_btnResetKeys->setAccessibleName(tr("重置按键功能"));
    m_cbLockKeys = new QCheckBox(tr("锁定面板上的按键"), keys);
    m_cbLockKeys->setObjectName("cbLockUpDownMenuKey");
    m_cbLockKeys->setAccessibleName(m_cbLockKeys->text());
    g->addWidget(m_btnResetKeys, row, 1);
    g->addWidget(m_cbLockKeys, row + 1, 0, 1, 2);
    return keys;
}

QWidget* SystemPage::buildAdminPlate()
{
    auto* admin = plate("pnlAdmin", this);
    auto* passwordLabel = plainLabel(tr("管理密码："), admin);
    m_edtAdminPassword = new QLineEdit(admin);
    m_edtAdminPassword->setObjectName("edtAdminPassword");
    m_edtAdminPassword->setAccessibleName(tr("管理密码"));
    // The field refuses more than kPasswordMaxChars characters.
    m_edtAdminPassword->setMaxLength(kPasswordMaxChars);
    m_edtAdminPassword->setEchoMode(QLineEdit::Password);
    m_edtAdminPassword->setStyleSheet("lineedit-password-character: 42;");
    // Asks input methods not to show, learn or predict the password.
    m_edtAdminPassword->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_edtAdminPassword->setContextMenuPolicy(Qt::NoContextMenu);
    passwordLabel->setBuddy(m_edtAdminPassword);
    m_btnAdminPassword = new QPushButton(SystemTexts::save(), admin);
    m_btnAdminPassword->setObjectName("btnAdminPassword");
    m_btnAdminPassword->setAccessibleName(tr("保存管理密码"));
    m_cbLockParameter = new QCheckBox(tr("调试需要密码"), admin);
    m_cbLockParameter->setObjectName("cbLockParameter");
    // The accessible name differs from the visible text on purpose of describing the setting as a
    // lock.
    m_cbLockParameter->setAccessibleName(tr("锁定参数"));
    m_btnReboot = new QPushButton(tr("重启设备"), admin);
    m_btnReboot->setObjectName("btnRebootDevice");
    m_btnReboot->setAccessibleName(m_btnReboot->text());
    m_btnReset = new QPushButton(tr("恢复出厂设置"), admin);
    m_btnReset->setObjectName("btnResetAllConfig");
    m_btnReset->setAccessibleName(m_btnReset->text());
    auto* g = new QGridLayout(admin);
    g->addWidget(passwordLabel, 0, 0);
    g->addWidget(m_edtAdminPassword, 0, 1);
    g->addWidget(m_btnAdminPassword, 0, 2);
    g->addWidget(m_cbLockParameter, 1, 0, 1, 3);
    g->addWidget(m_btnReboot, 2, 0);
    g->addWidget(m_btnReset, 2, 1);
    return admin;
}

void SystemPage::layOutPlates(QWidget* network, QWidget* device, QWidget* keys, QWidget* admin)
{
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(network);
    left->addWidget(device);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(keys);
    right->addWidget(admin);
    right->addStretch(1);
    columns->addLayout(left);
    columns->addLayout(right);
    columns->addStretch(1);
    // The list of valid presets sits in the top left corner of the page (24, 24, 180 × 230).
    auto* page = new QVBoxLayout(this);
    // Left margin 24 + 180 + 24 = 228 clears the 180-wide preset list that starts at 24, and keeps
    // a 24 gap after it.
    page->setContentsMargins(24 + 180 + 24, 24, 24, 24);
    page->addLayout(columns);
    page->addStretch(1);
}

// Keyboard order follows the groups.
void SystemPage::setKeyboardOrder()
{
    // The chain runs group by group; the address entry is entered through its first field and left
    // from its fourth, field(3), to the save button.
    setTabOrder(m_rbDhcp, m_rbStatic);
    setTabOrder(m_rbStatic, m_ip);
    setTabOrder(m_ip->field(3), m_btnSetIp);
    setTabOrder(m_btnSetIp, m_edtMAC);
    setTabOrder(m_edtMAC, m_edtDeviceName);
    setTabOrder(m_edtDeviceName, m_btnDeviceName);
    setTabOrder(m_btnDeviceName, m_cbGlobalDspName);
    setTabOrder(m_cbGlobalDspName, m_cbPresetAutoSaved);
    setTabOrder(m_cbPresetAutoSaved, m_cbUsart1ReceiveAck);
    setTabOrder(m_cbUsart1ReceiveAck, m_cbUsart3ReceiveAck);
    setTabOrder(m_cbUsart3ReceiveAck, m_cbLedTest);
    setTabOrder(m_cbLedTest, m_cbMenuKey);
    setTabOrder(m_cbMenuKey, m_cbUpKey);
    setTabOrder(m_cbUpKey, m_cbDownKey);
    setTabOrder(m_cbDownKey, m_btnResetKeys);
    setTabOrder(m_btnResetKeys, m_cbLockKeys);
    setTabOrder(m_cbLockKeys, m_edtAdminPassword);
    setTabOrder(m_edtAdminPassword, m_btnAdminPassword);
    setTabOrder(m_btnAdminPassword, m_cbLockParameter);
    setTabOrder(m_cbLockParameter, m_btnReboot);
    setTabOrder(m_btnReboot, m_btnReset);
}

// User gestures only: a refresh sets the controls without these signals.
void SystemPage::connectGestures()
{
    connect(m_btnSetIp, &QPushButton::clicked, this, &SystemPage::btnSetIpClick);
    connect(m_btnDeviceName, &QPushButton::clicked, this, &SystemPage::btnDeviceNameClick);
    // Return in the name field saves it as the button does.
    connect(m_edtDeviceName, &QLineEdit::returnPressed, this, &SystemPage::btnDeviceNameClick);
    connect(m_cbGlobalDspName, &QCheckBox::clicked, this, &SystemPage::cbGlobalDspNameClick);
    connect(m_cbPresetAutoSaved, &QCheckBox::clicked, this, &SystemPage::cbPresetAutoSavedClick);
    connect(m_cbLedTest, &QCheckBox::clicked, this, &SystemPage::cbLedTestClick);
    connect(m_cbUsart1ReceiveAck, &QCheckBox::clicked, this, &SystemPage::cbUsart1ReceiveAckClick);
    connect(m_cbUsart3ReceiveAck, &QCheckBox::clicked, this, &SystemPage::cbUsart3ReceiveAckClick);
    // activated fires only when the user picks an item, never on setCurrentIndex from a refresh.
    connect(m_cbMenuKey, &QComboBox::activated, this, &SystemPage::cbMenuKeyFunctionChange);
    connect(m_cbUpKey, &QComboBox::activated, this, &SystemPage::cbUpKeyFunctionChange);
    connect(m_cbDownKey, &QComboBox::activated, this, &SystemPage::cbDownKeyFunctionChange);
    connect(m_btnResetKeys, &QPushButton::clicked, this, &SystemPage::btnResetKeyFunctionClick);
    connect(m_cbLockKeys, &QCheckBox::clicked, this, &SystemPage::cbLockUpDownMenuKeyClick);
    connect(m_btnReboot, &QPushButton::clicked, this, &SystemPage::btnRebootDeviceClick);
    connect(m_btnReset, &QPushButton::clicked, this, &SystemPage::btnResetAllConfigClick);
    // Both radio buttons reach one handler, which reads only the static button's state.
    connect(m_rbStatic, &QRadioButton::clicked, this, &SystemPage::rbStaticIpEnabledClick);
    connect(m_rbDhcp, &QRadioButton::clicked, this, &SystemPage::rbStaticIpEnabledClick);
    connect(m_btnAdminPassword, &QPushButton::clicked, this, &SystemPage::btnAdminPasswordClick);
    connect(m_edtAdminPassword, &QLineEdit::returnPressed, this, &SystemPage::btnAdminPasswordClick);
    connect(m_cbLockParameter, &QCheckBox::clicked, this, &SystemPage::cbLockParameterClick);
}

void SystemPage::say(const QString& text) const
{
    // With no showMessage set, messages are dropped silently.
    if (m_services.showMessage)
        m_services.showMessage(text);
}

// ---- refresh ------------------------------------------------------------------------------

void SystemPage::refreshFromConfig()
{
    // Nothing set here may send: the refresh flag stops the edit path while it runs.
    auto guard = m_services.edits.refreshing();
    const GlobalConfig& c = m_services.model.config;
    m_edtDeviceName->setText(platform::fromDevice(c.name()));
    m_cbGlobalDspName->setChecked(c.useGlobalName());
    // Example: a block of 395 bytes leaves the five boxes as they are; a block of 396 sets each
    // from the configuration.
    if (c.blockSize() > kBlockSizeWithSwitches) {
        m_cbPresetAutoSaved->setChecked(c.autoSaved());
        m_cbLockParameter->setChecked(c.lockParameter());
        // Only a byte equal to 1 checks these boxes; any other value unchecks them.
        m_cbLedTest->setChecked(c.bytes[gc::test] == 1);
        m_cbUsart1ReceiveAck->setChecked(c.bytes[gc::usart1Ack] == 1);
        m_cbUsart3ReceiveAck->setChecked(c.bytes[gc::usart3Ack] == 1);
    }
    m_cbLockKeys->setChecked(c.lockKey());
    // keyFunctionItem maps each key's stored function to its index in the list.
    m_cbMenuKey->setCurrentIndex(keyFunctionItem(PanelKey::Right, c.menuKeyFunction()));
    m_cbUpKey->setCurrentIndex(keyFunctionItem(PanelKey::Up, c.upKeyFunction()));
    m_cbDownKey->setCurrentIndex(keyFunctionItem(PanelKey::Down, c.downKeyFunction()));
    const std::uint32_t ip = c.ip();
    m_ip->setText(QString::fromStdString(formatIpv4(ip)));
    // Address 0 means DHCP: example, ip 0 checks DHCP and greys the entry, which still shows
    // formatIpv4(0); any other value checks static and enables it.
    m_rbStatic->setChecked(ip != 0);
    m_rbDhcp->setChecked(ip == 0);
    m_ip->setEnabled(ip != 0);
}

void SystemPage::connecting(const link::DeviceData& row, std::uint16_t)
{
    // An empty MAC in the device row shows "N/A".
    m_edtMAC->setText(row.mac.empty() ? tr("N/A") : QString::fromStdString(row.mac));
}

void SystemPage::changesPublished(std::span<const link::Change> changes)
{
    // Only changes whose key starts with "config." refresh the page; example, "config.ip" does,
    // any other prefix does not.
    if (std::any_of(changes.begin(), changes.end(), [](const link::Change& c) { return c.key.starts_with("config."); }))
        refreshFromConfig();
}

void SystemPage::stateReplaced(const link::StateReplaced&)
{
    refreshFromConfig();
}

void SystemPage::configurationReceived()
{
    refreshFromConfig();
}

void SystemPage::transferFinished(link::TransferKind kind, const link::TransferOutcome&)
{
    // Only a restore transfer refreshes; other transfer kinds leave the controls as they are.
    if (kind == link::TransferKind::Restore)
        refreshFromConfig();
}

void SystemPage::backupOpenedOffline(const BackupImage& image)
{
    // An offline backup shows the MAC from its own header, with no device connected.
    m_edtMAC->setText(QString::fromStdString(formatMac(image.header().mac)));
}

// ---- handlers -----------------------------------------------------------------------------

void SystemPage::btnSetIpClick()
{
    // DHCP sends "auto" for the address without reading the entry at all.
    if (m_rbDhcp->isChecked()) {
        m_services.edits.edit("config.ip", "auto", false, link::SendMode::Direct);
        return;
    }
    const std::string text = m_ip->text().toStdString();
    // Any result but Ok refuses the address, reports it and sends nothing.
    if (checkStaticAddress(text) != StaticAddressCheck::Ok) {
        say(SystemTexts::ipInvalid());
        // The entry shows the address the device holds again.
        m_ip->setText(QString::fromStdString(formatIpv4(m_services.model.config.ip())));
        return;
    }
    m_services.edits.edit("config.ip", text, false, link::SendMode::Direct);
}

void SystemPage::btnDeviceNameClick()
{
    // The name is converted to the device's encoding first, so the checks see the bytes that would
    // be sent.
    const std::string name = platform::toDevice(m_edtDeviceName->text());
    // A refused name leaves the field showing the name the device holds.
    const auto refuse = [this](const QString& why) {
        say(why);
        m_edtDeviceName->setText(platform::fromDevice(m_services.model.config.name()));
    };
    switch (checkDeviceName(name)) {
    case NameCheck::AllSpaces:
        refuse(SystemTexts::nameAllSpaces());
        return;
    case NameCheck::Semicolon:
        refuse(SystemTexts::nameSemicolon());
        return;
    case NameCheck::Ok:
        break;
    }
    // What is sent is the part deviceNameForDevice keeps, and the field is then reset to it, so
    // field and device agree.
    const std::string_view kept = deviceNameForDevice(name);
    m_services.edits.edit("config.name", kept, false, link::SendMode::Direct);
    // The field shows what the device was given.
    m_edtDeviceName->setText(platform::fromDevice(kept));
}

void SystemPage::cbGlobalDspNameClick()
{
    m_services.edits.edit("config.use_global_name", onOff(m_cbGlobalDspName->isChecked()), false,
                          link::SendMode::Direct);
}

void SystemPage::cbPresetAutoSavedClick()
{
    // Auto-save and parameter lock are sent Queued; every other setting on this page is sent
    // Direct.
    m_services.edits.edit("config.auto_saved", onOff(m_cbPresetAutoSaved->isChecked()), false,
                          link::SendMode::Queued);
}

void SystemPage::cbLedTestClick()
{
    m_services.edits.edit("config.test", onOff(m_cbLedTest->isChecked()), false, link::SendMode::Direct);
}

void SystemPage::cbUsart1ReceiveAckClick()
{
    m_services.edits.edit("config.usart1_ack", onOff(m_cbUsart1ReceiveAck->isChecked()), false,
                          link::SendMode::Direct);
}

void SystemPage::cbUsart3ReceiveAckClick()
{
    m_services.edits.edit("config.usart3_ack", onOff(m_cbUsart3ReceiveAck->isChecked()), false,
                          link::SendMode::Direct);
}

void SystemPage::keyFunctionChanged(QComboBox* list, const char* key)
{
    const std::string_view value = keyFunctionValue(list->currentIndex());
    // An index with no value, such as -1 for an empty list, sends nothing.
    if (!value.empty())
        m_services.edits.edit(key, value, false, link::SendMode::Direct);
}

void SystemPage::cbMenuKeyFunctionChange()
{
    keyFunctionChanged(m_cbMenuKey, "config.menu_key_function");
}

void SystemPage::cbUpKeyFunctionChange()
{
    keyFunctionChanged(m_cbUpKey, "config.up_key_function");
}

void SystemPage::cbDownKeyFunctionChange()
{
    keyFunctionChanged(m_cbDownKey, "config.down_key_function");
}

void SystemPage::btnResetKeyFunctionClick()
{
    // setCurrentIndex emits no activated signal, so each change handler is called by hand to send
    // items 0, 1 and 2 to the device.
    m_cbMenuKey->setCurrentIndex(0);
    cbMenuKeyFunctionChange();
    m_cbUpKey->setCurrentIndex(1);
    cbUpKeyFunctionChange();
    m_cbDownKey->setCurrentIndex(2);
    cbDownKeyFunctionChange();
}

void SystemPage::cbLockUpDownMenuKeyClick()
{
    m_services.edits.edit("config.lock_key", onOff(m_cbLockKeys->isChecked()), false, link::SendMode::Direct);
}

void SystemPage::btnRebootDeviceClick()
{
    // Without a confirm function, neither reboot nor reset ever happens.
    if (m_services.confirm && m_services.confirm(SystemTexts::rebootTitle(), SystemTexts::rebootText()))
        m_services.actions.reboot();
}

void SystemPage::btnResetAllConfigClick()
{
    if (m_services.confirm && m_services.confirm(SystemTexts::resetTitle(), SystemTexts::resetText()))
        m_services.actions.factoryReset();
}

void SystemPage::rbStaticIpEnabledClick()
{
    // Only enables or disables the entry; nothing is sent until the save button is pressed.
    m_ip->setEnabled(m_rbStatic->isChecked());
}

void SystemPage::btnAdminPasswordClick()
{
    // The text is encoded, then the field cleared, before anything is sent, and the login is told
    // the encoded form last.
    const std::string encoded = m_login->encode(m_edtAdminPassword->text());
    m_edtAdminPassword->clear();
    m_services.edits.edit("config.admin_password", encoded, false, link::SendMode::Direct);
    m_login->passwordChanged(encoded);
}

void SystemPage::cbLockParameterClick()
{
    m_services.edits.edit("config.lock_parameter", onOff(m_cbLockParameter->isChecked()), false,
                          link::SendMode::Queued);
    // The login redraws its cover after the lock setting is queued.
    m_login->refreshCover();
}

void SystemPage::edtMACMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // Only Ctrl with the right button opens the dialog; any other press does nothing here.
    if (button == Qt::RightButton && (modifiers & Qt::ControlModifier))
        openMacDialog();
}

void SystemPage::openMacDialog()
{
    // The dialog edits only the variable half; the fixed half comes back unchanged and is joined
    // to the answer.
    const MacHalves halves = splitMacText(m_edtMAC->text().toStdString());
    const QString fixed = QString::fromStdString(halves.fixed);
    const auto variable = m_services.prompts.mac(fixed, QString::fromStdString(halves.variable));
    // A cancelled dialog returns no value and nothing is sent.
    if (!variable)
        return;
    const std::string joined = joinMacHalves(fixed.toStdString(), variable->toStdString());
    // A joined text that macTextAccepted refuses is reported as an input error and not sent.
    if (!macTextAccepted(joined)) {
        say(SystemTexts::inputError());
        return;
    }
    m_services.edits.edit("config.mac_address", joined, false, link::SendMode::Direct);
}

bool SystemPage::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_edtMAC) {
        if (e->type() == QEvent::MouseButtonPress) {
            const auto* m = static_cast<QMouseEvent*>(e);
            // The mouse press is not consumed; it still goes on to the base filter.
            edtMACMouseDown(m->button(), m->modifiers());
        } else if (e->type() == QEvent::KeyPress) {
            // The keyboard's way to the same gesture: Ctrl with the context-menu key or Shift+F10.
            const auto* k = static_cast<QKeyEvent*>(e);
            const bool ctrl = k->modifiers() & Qt::ControlModifier;
            const bool menuKey = k->key() == Qt::Key_Menu || (k->key() == Qt::Key_F10 && (k->modifiers() & Qt::ShiftModifier));
            if (ctrl && menuKey) {
                // The keyboard gesture takes the same handler with Ctrl and right button, and the
                // key is consumed.
                edtMACMouseDown(Qt::RightButton, Qt::ControlModifier);
                return true;
            }
        }
    }
    return BackdropPage::eventFilter(watched, e);
}

} // namespace zax::admin
