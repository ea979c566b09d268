/*
 * Builds the LED-test radio group, the two three-state LAN debugging switches and the reboot
 * button, and turns each of them into a call on the diagnostic services. A radio click turns its
 * index into a packet that is broadcast on kLedTestPort. A change to either switch sends both
 * states through setLanDebug. The reboot is sent only after a confirmation. Each optional hook is
 * checked before use, so a missing hook makes its control do nothing.
 */
#include "admin/ui/DeveloperSwitches.h"

#include "admin/DeviceDiagnostics.h"
#include "admin/ui/SystemTexts.h"
#include "protocol/Message.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zax::admin {

namespace {

QCheckBox* makeSwitch(const QString& text, const char* name, QWidget* parent)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setAccessibleName(text);
    return c;
}

// The greyed state maps to Undecided; the return after the switch also covers any value outside
// the three cases.
TriState triState(const QCheckBox* c)
{
    switch (c->checkState()) {
    case Qt::Checked:
        return TriState::On;
    case Qt::Unchecked:
        return TriState::Off;
    case Qt::PartiallyChecked:
        break;
    }
    return TriState::Undecided;
}

} // namespace

DeveloperSwitches::DeveloperSwitches(DiagnosticServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    setObjectName("DeveloperSwitches");
    auto* box = new QGroupBox(tr("LED测试"), this);
    box->setObjectName("rgLedTest");
    box->setAccessibleName(box->title());
    m_rgLedTest = new QButtonGroup(this);
    auto* boxLayout = new QGridLayout(box);
    const auto& items = ledTestItems();
    for (int i = 0; i < kLedTestItemCount; ++i) {
        const std::string caption(items[static_cast<std::size_t>(i)].text);
        const QString text = QCoreApplication::translate(kLedTestContext, caption.c_str());
        auto* b = new QRadioButton(text, box);
        b->setObjectName(QStringLiteral("rgLedTest_%1").arg(i));
        b->setAccessibleName(tr("LED测试 %1").arg(text.toLower()));
        // The button's id in the group is its item index, which idClicked passes on to
        // rgLedTestClick.
        m_rgLedTest->addButton(b, i);
        // Three buttons per row: item 4, for example, lands at row 1, column 1.
        boxLayout->addWidget(b, i / 3, i % 3);
    }

    m_cbLanDebugLed = makeSwitch(tr("局域网调试LED"), "cbLanDebugLed", this);
    m_cbLanDebugOled = makeSwitch(tr("局域网调试OLED"), "cbLanDebugOled", this);
    // Greyed until chosen: the search says nothing about them, as before anyone touched them.
    for (QCheckBox* c : {m_cbLanDebugLed, m_cbLanDebugOled}) {
        c->setTristate(true);
        // The grey state is set before the stateChanged connections below, so building the widget
        // sends nothing to setLanDebug.
        c->setCheckState(Qt::PartiallyChecked);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    m_btnReboot = new QPushButton(tr("重启设备"), this);
    m_btnReboot->setObjectName("Button1");
    m_btnReboot->setAccessibleName(tr("重启设备（诊断）"));

    auto* switches = new QGridLayout;
    switches->addWidget(m_cbLanDebugLed, 0, 0);
    switches->addWidget(m_cbLanDebugOled, 0, 1);
    switches->addWidget(m_btnReboot, 1, 0);
    layout->addLayout(switches);

    connect(m_rgLedTest, &QButtonGroup::idClicked, this, &DeveloperSwitches::rgLedTestClick);
    connect(m_cbLanDebugLed, &QCheckBox::stateChanged, this, &DeveloperSwitches::lanDebugChanged);
    connect(m_cbLanDebugOled, &QCheckBox::stateChanged, this, &DeveloperSwitches::lanDebugChanged);
    connect(m_btnReboot, &QPushButton::clicked, this, &DeveloperSwitches::btnRebootDeviceClick);
}

void DeveloperSwitches::rgLedTestClick(int item)
{
    const auto packet = ledTestPacket(item);
    // An item without a packet, or a missing broadcast hook, makes the click do nothing.
    if (!packet || !m_services.broadcast)
        return;
    // A count of zero means no discovery socket sent the datagram; only that case is logged.
    if (m_services.broadcast(kLedTestPort, *packet) == 0)
        m_services.log.timed("LED test: no network adapter to broadcast on");
}

void DeveloperSwitches::btnRebootDeviceClick()
{
    // Without a confirm hook the reboot is never sent; only OK sends it.
    if (m_services.confirm && m_services.confirm(SystemTexts::rebootTitle(), SystemTexts::rebootText()))
        m_services.actions.reboot();
}

void DeveloperSwitches::lanDebugChanged()
{
    if (m_services.setLanDebug)
        m_services.setLanDebug(triState(m_cbLanDebugLed), triState(m_cbLanDebugOled));
}

} // namespace zax::admin
