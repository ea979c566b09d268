/*
 * Runs the remote server over its lifetime. Constructing the implementation subscribes it to
 * device edits and events and wires its timers. start sets up a token when one is needed, the HTTP
 * front on a TCP listener with WebSocket upgrades, and optionally an OSC bridge whose hooks use
 * the same key reads, edit checks, recalls and token test as HTTP. stop undoes all of this and
 * runs at the beginning of start, so calling start again restarts with new options. The public
 * RemoteServer methods forward to the implementation, and remoteUrl builds the page's URL with the
 * token in the fragment.
 */
#include "remote/RemoteServerImpl.h"

#include "platform/AppSettings.h"
#include "platform/TextCodec.h"
#include "protocol/ValueReadback.h"
#include "remote/AccessToken.h"
#include "remote/RemoteKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QTcpServer>

namespace zax::remote {

RemoteServer::Impl::Impl(RemoteServer& owner, DeviceBinding device) : q(owner), dev(device)
{
    clock.start();
    dev.edits.feed().subscribe(this);
    dev.events.subscribe(this);
    // Echoes are noticed as they arrive (commandAcknowledged); the timer ends waits that time out.
    echoTimer.setInterval(20);
    QObject::connect(&echoTimer, &QTimer::timeout, &q, [this] { pollWaits(); });
    // Integer division gives the period in milliseconds for kMaxMetersHz, rounded down.
    meterTimer.setInterval(1000 / kMaxMetersHz);
    QObject::connect(&meterTimer, &QTimer::timeout, &q, [this] { meterTick(); });
    heartbeatTimer.setInterval(kHeartbeatMs);
    QObject::connect(&heartbeatTimer, &QTimer::timeout, &q, [this] { heartbeat(); });
    // Single-shot at zero delay, so a push requested several times before the loop runs goes out
    // once, and only to subscribed clients.
    deviceTimer.setSingleShot(true);
    deviceTimer.setInterval(0);
    QObject::connect(&deviceTimer, &QTimer::timeout, &q, [this] {
        const QJsonObject o{{"device", deviceNow()}};
        for (auto& c : clients)
            if (c->subscribed)
                sendTo(c.get(), o);
    });
}

RemoteServer::Impl::~Impl()
{
    // stop closes the clients and stops the timers before the event subscription is dropped.
    stop();
    dev.events.unsubscribe(this);
}

bool RemoteServer::Impl::start(const ServerOptions& o)
{
    // Starts from nothing: any running server, its clients and the old token are dropped before
    // the new options apply.
    stop();
    options = o;
    problem.clear();
    token.clear();
    const bool local = o.address.isLoopback();
    // A token is loaded or created whenever the address is not loopback or a token file is named.
    // A loopback address with no file runs without a token, and refuse then admits only local host
    // names.
    if (!local || !o.tokenFile.isEmpty()) {
        const TokenResult t = loadOrCreateToken(o.tokenFile.isEmpty() ? defaultTokenFile() : o.tokenFile);
        if (t.token.isEmpty()) {
            problem = QString("a token is needed to listen on %1 and there is none: %2").arg(o.address.toString(), t.problem);
            return false;
        }
        token = t.token;
    }
    http = std::make_unique<Front>(*this);
    // The listener is a child of the front, so resetting http on a failure also frees it.
    auto* tcp = new QTcpServer(http.get());
    if (!tcp->listen(o.address, o.port)) {
        problem = QString("cannot listen on %1:%2: %3").arg(o.address.toString()).arg(o.port).arg(tcp->errorString());
        http.reset();
        return false;
    }
    // serverPort gives the port actually bound, which differs from o.port when o.port was 0.
    http->bind(tcp);
    httpPort = tcp->serverPort();
    QObject::connect(http.get(), &QAbstractHttpServer::newWebSocketConnection, &q, [this] { acceptWebSocket(); });
    if (o.oscPort != 0) {
        OscBridge::Hooks hooks;
        // OSC reads only a key that resolves to exactly one value and is not a password key; a key
        // that expands to several pairs reads nothing.
        hooks.value = [this](const std::string& key) -> std::optional<std::string> {
            if (isPasswordKey(key))
                return std::nullopt;
            const auto pairs = readKey(dev.model.live, dev.model.config, key);
            if (!pairs || pairs->size() != 1)
                return std::nullopt;
            return pairs->front().second;
        };
        // OSC edits go through the same check as an HTTP PUT, with the value converted to text.
        // There is no caller to answer, so the echo callback is empty and true means only that the
        // edit was accepted.
        hooks.edit = [this](const std::string& key, const std::string& value) {
            const EditCheck c = check(QJsonObject{{QString::fromStdString(key), platform::fromDevice(value)}});
            if (c.status != 200)
                return false;
            applyEdits(c.edits, {});
            return true;
        };
        // recall returns a refusal reason or nothing, so true means the recall was started.
        hooks.recall = [this](int preset) { return !recall(preset, {}); };
        hooks.tokenRequired = !token.isEmpty();
        hooks.tokenMatches = [this](const std::string& t) { return sameSecret(t, token.toStdString()); };
        osc = std::make_unique<OscBridge>(std::move(hooks));
        QString why;
        // A failed OSC listen also takes down the HTTP front, so a failed start leaves nothing
        // listening.
        if (!osc->listen(o.address, o.oscPort, &why)) {
            problem = QString("cannot receive OSC on %1:%2: %3").arg(o.address.toString()).arg(o.oscPort).arg(why);
            osc.reset();
            http.reset();
            return false;
        }
    }
    // Only the heartbeat starts here; the echo and meter timers are not started by start.
    heartbeatTimer.start();
    running = true;
    return true;
}

void RemoteServer::Impl::stop()
{
    // There is nothing to undo when the server is neither running nor holding a front, so a second
    // stop does nothing and does not emit clientsChanged again.
    if (!running && !http)
        return;
    running = false;
    // The clients are moved out, and each socket's connections to q are cut before it is closed,
    // so close-time signals do not reach q's handlers while the list is being torn down.
    const auto gone = std::move(clients);
    clients.clear();
    for (const auto& c : gone) {
        QObject::disconnect(c->socket.get(), nullptr, &q, nullptr);
        c->socket->close(QWebSocketProtocol::CloseCodeGoingAway, "server stopped");
    }
    echoes.clear();
    recalls.clear();
    echoTimer.stop();
    meterTimer.stop();
    heartbeatTimer.stop();
    deviceTimer.stop();
    osc.reset();
    http.reset();
    httpPort = 0;
    buckets.clear();
    emit q.clientsChanged();
}

RemoteServer::RemoteServer(DeviceBinding device, QObject* parent) : QObject(parent), m_impl(std::make_unique<Impl>(*this, device)) {}

// The Impl destructor calls stop, which emits clientsChanged on this object.
RemoteServer::~RemoteServer()
{
    m_impl.reset();
}

bool RemoteServer::start(const ServerOptions& options) { return m_impl->start(options); }
void RemoteServer::stop() { m_impl->stop(); }
bool RemoteServer::running() const { return m_impl->running; }
QString RemoteServer::problem() const { return m_impl->problem; }
quint16 RemoteServer::httpPort() const { return m_impl->httpPort; }
quint16 RemoteServer::oscPort() const { return m_impl->osc ? m_impl->osc->port() : 0; }
QHostAddress RemoteServer::address() const { return m_impl->options.address; }
QString RemoteServer::token() const { return m_impl->token; }
int RemoteServer::webSocketClients() const { return static_cast<int>(m_impl->clients.size()); }

QUrl RemoteServer::remoteUrl() const
{
    if (!m_impl->running)
        return {};
    QHostAddress host = m_impl->options.address;
    // A wildcard address cannot be opened by a client, so the first non-loopback IPv4 interface
    // address takes its place, or localhost when there is none.
    if (host == QHostAddress::Any || host == QHostAddress::AnyIPv4 || host == QHostAddress::AnyIPv6) {
        host = QHostAddress(QHostAddress::LocalHost);
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
                host = a;
                break;
            }
    }
    QUrl url;
    url.setScheme("http");
    url.setHost(host.toString());
    url.setPort(m_impl->httpPort);
    url.setPath("/");
    // Browsers do not send the fragment to the server, so the page's own script must read the
    // token from it and present it.
    if (!m_impl->token.isEmpty())
        url.setFragment("token=" + m_impl->token);
    return url;
}

QString RemoteServer::defaultTokenFile()
{
    // The token file sits in the same directory as the application's settings file.
    return QFileInfo(platform::AppSettings::defaultPath()).dir().filePath("remote-token");
}

} // namespace zax::remote
