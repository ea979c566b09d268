#include "remote/ui/RemoteAccessDialog.h"

#include "remote/ui/QrCode.h"
#include "remote/ui/RemoteAccessOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zax::remote {

namespace {

constexpr int kQrModulePixels = 4;

QLabel* plainLabel(const char* name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    // What the server reports and the address are shown as they are, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// A label the keyboard reaches and selects in, so that its text can be copied: Qt gives a
// selectable label the focus only on a click.
void makeSelectable(QLabel* l)
{
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    l->setFocusPolicy(Qt::StrongFocus);
}

QSpinBox* portBox(const char* name, const QString& zeroText, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(0, 65535);
    s->setSpecialValueText(zeroText);
    // Typing a port starts nothing until the number is complete (Enter or leaving the field).
    s->setKeyboardTracking(false);
    return s;
}

} // namespace

RemoteAccessDialog::RemoteAccessDialog(RemoteServer& server, platform::AppSettings& settings, QWidget* parent)
    : QDialog(parent), m_server(server), m_settings(settings)
{
    setObjectName("RemoteAccessDialog");
    setWindowTitle(tr("远程访问"));
    setAccessibleName(tr("远程访问对话框"));
    build();

    const platform::RemoteAccessSettings kept = m_settings.remoteAccess();
    (kept.network ? m_network : m_local)->setChecked(true);
    m_httpPort->setValue(kept.httpPort);
    m_oscPort->setValue(kept.oscPort);

    connect(m_enabled, &QCheckBox::toggled, this, &RemoteAccessDialog::apply);
    connect(m_network, &QRadioButton::toggled, this, &RemoteAccessDialog::apply);
    connect(m_httpPort, &QSpinBox::valueChanged, this, &RemoteAccessDialog::apply);
    connect(m_oscPort, &QSpinBox::valueChanged, this, &RemoteAccessDialog::apply);
    connect(m_showToken, &QCheckBox::toggled, this, &RemoteAccessDialog::refresh);
    connect(&m_server, &RemoteServer::clientsChanged, this, &RemoteAccessDialog::refreshClients);
    refresh();
    // Switched on in ZAX.ini but not running: the start at start-up failed, and the user hears why.
    if (kept.enabled && !m_server.running())
        showProblem(m_server.problem());
}

void RemoteAccessDialog::build()
{
    m_enabled = new QCheckBox(tr("远程访问开启"), this);
    m_enabled->setObjectName("chkRemoteEnabled");
    m_enabled->setAccessibleName(tr("远程访问开启"));

    auto* listenBox = new QGroupBox(tr("谁可以连接"), this);
    listenBox->setObjectName("grpRemoteListen");
    m_local = new QRadioButton(tr("仅本机（127.0.0.1）"), listenBox);
    m_local->setObjectName("rbRemoteLocal");
    m_local->setAccessibleName(tr("只在本机监听"));
    m_network = new QRadioButton(tr("本机所在网络（所有地址，需要令牌）"), listenBox);
    m_network->setObjectName("rbRemoteNetwork");
    m_network->setAccessibleName(tr("在本机所在网络上监听"));
    m_listen = new QButtonGroup(this);
    m_listen->addButton(m_local);
    m_listen->addButton(m_network);
    m_networkNote = plainLabel("lblRemoteNetworkNote", listenBox);
    m_networkNote->setText(tr("网络上的其他设备（例如手机）必须出示令牌，二维码里带有令牌。"
                              "连接不加密：只在可信的网络中开启。"));
    auto* listenLayout = new QVBoxLayout(listenBox);
    listenLayout->addWidget(m_local);
    listenLayout->addWidget(m_network);
    listenLayout->addWidget(m_networkNote);

    m_httpPort = portBox("spnRemoteHttpPort", tr("任意空闲端口"), this);
    m_httpPort->setAccessibleName(tr("远程 HTTP 端口"));
    m_oscPort = portBox("spnRemoteOscPort", tr("关"), this);
    m_oscPort->setAccessibleName(tr("远程 OSC 端口"));
    auto* ports = new QFormLayout;
    ports->addRow(tr("HTTP 端口："), m_httpPort);
    ports->addRow(tr("OSC 端口（0 = 关）："), m_oscPort);

    auto* addressBox = new QGroupBox(tr("地址"), this);
    addressBox->setObjectName("grpRemoteAddress");
    m_url = plainLabel("lblRemoteUrl", addressBox);
    m_url->setAccessibleName(tr("远程地址"));
    makeSelectable(m_url);
    m_showToken = new QCheckBox(tr("显示令牌"), addressBox);
    m_showToken->setObjectName("chkShowToken");
    m_showToken->setAccessibleName(tr("显示远程令牌"));
    m_token = plainLabel("lblRemoteToken", addressBox);
    m_token->setAccessibleName(tr("远程令牌"));
    makeSelectable(m_token);
    m_qr = new QLabel(addressBox);
    m_qr->setObjectName("imgRemoteQr");
    m_qr->setAccessibleName(tr("远程地址二维码"));
    m_qr->setTextFormat(Qt::PlainText);
    m_qr->setWordWrap(true);
    m_qr->setAlignment(Qt::AlignCenter);
    // Room for the code of an address with its token (version 6, 41 modules and the quiet zone),
    // so that the dialog keeps its size when the code appears.
    m_qr->setMinimumSize(200, 200);
    m_clients = plainLabel("lblRemoteClients", addressBox);
    m_clients->setAccessibleName(tr("已连接的远程客户端"));
    auto* addressLayout = new QVBoxLayout(addressBox);
    addressLayout->addWidget(m_url);
    addressLayout->addWidget(m_showToken);
    addressLayout->addWidget(m_token);
    addressLayout->addWidget(m_qr);
    addressLayout->addWidget(m_clients);

    m_problem = plainLabel("lblRemoteProblem", this);
    m_problem->setAccessibleName(tr("远程访问问题"));
    makeSelectable(m_problem);
    m_problem->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName("btnRemoteClose");
    close->setText(tr("关闭"));
    close->setAccessibleName(tr("关闭远程访问对话框"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enabled);
    layout->addWidget(listenBox);
    layout->addLayout(ports);
    layout->addWidget(m_problem);
    layout->addWidget(addressBox);
    layout->addWidget(buttons);
    setMinimumWidth(380);
    // Tab in the order the controls stand.
    QWidget* const order[] = {m_enabled, m_local, m_network, m_httpPort, m_oscPort, m_problem, m_url, m_showToken,
                              m_token, close};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

platform::RemoteAccessSettings RemoteAccessDialog::chosen() const
{
    platform::RemoteAccessSettings s;
    s.enabled = m_enabled->isChecked();
    s.network = m_network->isChecked();
    s.httpPort = m_httpPort->value();
    s.oscPort = m_oscPort->value();
    return s;
}

void RemoteAccessDialog::apply()
{
    platform::RemoteAccessSettings s = chosen();
    if (s.enabled) {
        // A running server is stopped and started again on the new address or ports.
        if (m_server.start(serverOptions(s, m_base))) {
            showProblem({});
        } else {
            showProblem(m_server.problem());
            s.enabled = false; // what ZAX.ini keeps is what runs
        }
    } else {
        m_server.stop();
        showProblem({});
        m_showToken->setChecked(false);
    }
    m_settings.setRemoteAccess(s);
    m_settings.sync();
    refresh();
}

void RemoteAccessDialog::refresh()
{
    const bool on = m_server.running();
    {
        const QSignalBlocker quiet(m_enabled);
        m_enabled->setChecked(on);
    }
    const QUrl url = on ? m_server.remoteUrl() : QUrl();
    const QString token = on ? m_server.token() : QString();
    const bool tokenShown = !token.isEmpty() && m_showToken->isChecked();

    if (!on)
        m_url->setText(tr("远程访问已关闭"));
    else
        m_url->setText((tokenShown ? url : url.adjusted(QUrl::RemoveFragment)).toString());
    m_showToken->setEnabled(!token.isEmpty());
    // The secret leaves the label while it is hidden, so that no client can read it there.
    m_token->setText(tokenShown ? token : QString());
    m_token->setVisible(tokenShown);

    // The QR code carries the token when one is required: it shows with the token, and only while
    // the server runs.
    const bool qrShown = on && (token.isEmpty() || tokenShown);
    const QrCode code = qrShown ? QrCode::encode(url.toString()) : QrCode();
    if (!code.isNull()) {
        m_qrText = url.toString();
        m_qr->setPixmap(qrPixmap(code, kQrModulePixels, devicePixelRatioF()));
    } else {
        m_qrText.clear();
        m_qr->setPixmap(QPixmap());
        if (!on)
            m_qr->setText(tr("远程访问开启后，这里显示地址的二维码。"));
        else if (!qrShown)
            m_qr->setText(tr("二维码里带有令牌：勾选“显示令牌”后显示。"));
        else
            m_qr->setText(tr("地址太长，无法生成二维码。"));
    }
    refreshClients();
}

void RemoteAccessDialog::refreshClients()
{
    const int clients = m_server.running() ? m_server.webSocketClients() : 0;
    m_clients->setText(tr("已连接的 WebSocket 客户端：%1").arg(clients));
}

void RemoteAccessDialog::showProblem(const QString& problem)
{
    m_problem->setText(problem.isEmpty() ? QString() : tr("远程访问未能开启：%1").arg(problem));
    m_problem->setVisible(!problem.isEmpty());
}

void RemoteAccessDialog::showEvent(QShowEvent* e)
{
    refresh();
    QDialog::showEvent(e);
}

void RemoteAccessDialog::hideEvent(QHideEvent* e)
{
    // A token shown once is hidden again the next time the dialog opens.
    m_showToken->setChecked(false);
    QDialog::hideEvent(e);
}

} // namespace zax::remote
