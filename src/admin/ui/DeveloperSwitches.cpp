#include "admin/ui/DeveloperSwitches.h"

#include "admin/DeviceDiagnostics.h"
#include "protocol/Message.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zax::admin {

namespace {

QCheckBox* makeSwitch(const QString& text, const char* name, const char* accessible, QWidget* parent)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setAccessibleName(accessible);
    return c;
}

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
    box->setAccessibleName("LED test");
    m_rgLedTest = new QButtonGroup(this);
    auto* boxLayout = new QGridLayout(box);
    const auto& items = ledTestItems();
    for (int i = 0; i < kLedTestItemCount; ++i) {
        const QString text = QString::fromLatin1(items[static_cast<std::size_t>(i)].text.data(),
                                                 static_cast<int>(items[static_cast<std::size_t>(i)].text.size()));
        auto* b = new QRadioButton(text, box);
        b->setObjectName(QStringLiteral("rgLedTest_%1").arg(i));
        b->setAccessibleName("LED test " + text.toLower());
        m_rgLedTest->addButton(b, i);
        boxLayout->addWidget(b, i / 3, i % 3);
    }

    m_cbLedTest = makeSwitch(tr("检测LED"), "cbLedTest", "Device LED check", this);
    m_cbUsart1ReceiveAck = makeSwitch(tr("串口1接收ACK"), "cbUsart1ReceiveAck", "Serial port 1 receives ACK", this);
    m_cbUsart3ReceiveAck = makeSwitch(tr("串口3接收ACK"), "cbUsart3ReceiveAck", "Serial port 3 receives ACK", this);
    m_cbLanDebugLed = makeSwitch(tr("局域网调试LED"), "cbLanDebugLed", "LAN debugging LED", this);
    m_cbLanDebugOled = makeSwitch(tr("局域网调试OLED"), "cbLanDebugOled", "LAN debugging OLED", this);
    // Greyed until chosen: the search says nothing about them, as before anyone touched them.
    for (QCheckBox* c : {m_cbLanDebugLed, m_cbLanDebugOled}) {
        c->setTristate(true);
        c->setCheckState(Qt::PartiallyChecked);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    auto* switches = new QGridLayout;
    switches->addWidget(m_cbLedTest, 0, 0);
    switches->addWidget(m_cbUsart1ReceiveAck, 0, 1);
    switches->addWidget(m_cbUsart3ReceiveAck, 0, 2);
    switches->addWidget(m_cbLanDebugLed, 1, 0);
    switches->addWidget(m_cbLanDebugOled, 1, 1);
    layout->addLayout(switches);

    connect(m_rgLedTest, &QButtonGroup::idClicked, this, &DeveloperSwitches::rgLedTestClick);
    connect(m_cbLedTest, &QCheckBox::toggled, this, &DeveloperSwitches::cbLedTestClick);
    connect(m_cbUsart1ReceiveAck, &QCheckBox::toggled, this, &DeveloperSwitches::cbUsart1ReceiveAckClick);
    connect(m_cbUsart3ReceiveAck, &QCheckBox::toggled, this, &DeveloperSwitches::cbUsart3ReceiveAckClick);
    connect(m_cbLanDebugLed, &QCheckBox::stateChanged, this, &DeveloperSwitches::lanDebugChanged);
    connect(m_cbLanDebugOled, &QCheckBox::stateChanged, this, &DeveloperSwitches::lanDebugChanged);
    m_services.events.subscribe(this);
}

void DeveloperSwitches::rgLedTestClick(int item)
{
    const auto packet = ledTestPacket(item);
    if (!packet || !m_services.broadcast)
        return;
    if (m_services.broadcast(kLedTestPort, *packet) == 0)
        m_services.log.timed("LED test: no network adapter to broadcast on");
}

// The edit path drops these while the switches are filled from the configuration.
void DeveloperSwitches::cbLedTestClick(bool on)
{
    m_services.edits.edit("config.test", on ? "on" : "off", false, link::SendMode::Direct);
}

void DeveloperSwitches::cbUsart1ReceiveAckClick(bool on)
{
    m_services.edits.edit("config.usart1_ack", on ? "on" : "off", false, link::SendMode::Direct);
}

void DeveloperSwitches::cbUsart3ReceiveAckClick(bool on)
{
    m_services.edits.edit("config.usart3_ack", on ? "on" : "off", false, link::SendMode::Direct);
}

void DeveloperSwitches::lanDebugChanged()
{
    if (m_services.setLanDebug)
        m_services.setLanDebug(triState(m_cbLanDebugLed), triState(m_cbLanDebugOled));
}

void DeveloperSwitches::configurationReceived()
{
    const GlobalConfig& c = m_services.model.config;
    auto refreshing = m_services.edits.refreshing();
    m_cbLedTest->setChecked(c.bytes[gc::test] == 1);
    m_cbUsart1ReceiveAck->setChecked(c.bytes[gc::usart1Ack] == 1);
    m_cbUsart3ReceiveAck->setChecked(c.bytes[gc::usart3Ack] == 1);
}

} // namespace zax::admin
