#include "remote/RemoteServer.h"

#include "platform/AppSettings.h"
#include "platform/TextCodec.h"
#include "protocol/Commands.h"
#include "protocol/Interpreter.h"
#include "protocol/ValueReadback.h"
#include "remote/AccessToken.h"
#include "remote/OscBridge.h"
#include "remote/RemoteJson.h"
#include "remote/RemoteKeys.h"
#include "remote/TokenBucket.h"

#include <QAbstractHttpServer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTimer>
#include <QUrlQuery>
#include <QNetworkRequest>
#include <QWebSocket>

#include <map>
#include <utility>
#include <vector>

namespace zax::remote {
namespace {

constexpr qsizetype kMaxBody = 64 * 1024;
constexpr int kMaxMetersHz = 20;
constexpr int kHeartbeatMs = 5000;
constexpr int kSilentClientMs = 30000;
constexpr int kRecallTimeoutMs = 10000;
constexpr int kMaxWebSocketClients = 64;

using Status = QHttpServerResponder::StatusCode;

QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

QJsonObject errorObject(int status, const QString& message, const QString& key = {})
{
    QJsonObject e{{"status", status}, {"message", message}};
    if (!key.isEmpty())
        e["key"] = key;
    return e;
}

QString problemWords(const link::Problem& p)
{
    switch (p.code) {
    case link::ProblemCode::DeviceBusy:
        return "the device is busy with a transfer";
    case link::ProblemCode::NotLinked:
        return "no device is linked";
    case link::ProblemCode::InvalidPreset:
        return "presets are numbered 1 to 8";
    case link::ProblemCode::NoAvailablePreset:
        return "the preset is not available";
    default:
        return "the device refused";
    }
}

// One edit of a request, checked.
struct CheckedEdit {
    std::string key;
    std::string value;
};

// What a request's edits came to: checked edits, or the status and error that refuse them all.
struct EditCheck {
    std::vector<CheckedEdit> edits;
    int status = 200;
    QJsonObject error;
};

bool loopbackName(const QString& host)
{
    return host == "localhost" || host == "127.0.0.1" || host == "[::1]" || host.startsWith("127.");
}

// The name in a Host or Origin value without its port (and without a scheme for an origin).
QString hostPart(QString v)
{
    const int scheme = v.indexOf("://");
    if (scheme >= 0)
        v = v.mid(scheme + 3);
    if (v.startsWith('['))
        return v.left(v.indexOf(']') + 1);
    const int colon = v.lastIndexOf(':');
    return colon >= 0 ? v.left(colon) : v;
}

QString contentType(const QString& file)
{
    if (file.endsWith(".html"))
        return "text/html; charset=utf-8";
    if (file.endsWith(".js"))
        return "text/javascript; charset=utf-8";
    if (file.endsWith(".css"))
        return "text/css; charset=utf-8";
    if (file.endsWith(".svg"))
        return "image/svg+xml";
    if (file.endsWith(".png"))
        return "image/png";
    if (file.endsWith(".json") || file.endsWith(".webmanifest"))
        return "application/json";
    return "application/octet-stream";
}

} // namespace

// ---------------------------------------------------------------------------------------------

class RemoteServer::Impl : public link::ChangeListener, public link::LinkStateEvents, public link::ImageEvents {
public:
    Impl(RemoteServer& owner, DeviceBinding device);
    ~Impl() override;

    bool start(const ServerOptions& options);
    void stop();

    RemoteServer& q;
    DeviceBinding dev;
    ServerOptions options;
    QString problem;
    QString token;
    bool running = false;
    quint16 httpPort = 0;

    // --- HTTP
    class Front;
    std::unique_ptr<Front> http;
    std::map<QString, TokenBucket> buckets; // by client address
    QElapsedTimer clock;

    struct Reply {
        QPointer<QTcpSocket> socket;
        std::unique_ptr<QHttpServerResponder> responder;
    };
    void handle(const QHttpServerRequest& request, QTcpSocket* socket);
    void send(QHttpServerResponder& r, int status, const QByteArray& body, const QByteArray& type = "application/json",
              bool allowHeader = false);
    void sendJson(QHttpServerResponder& r, int status, const QJsonObject& o) { send(r, status, compact(o)); }
    void sendError(QHttpServerResponder& r, int status, const QString& message, const QString& key = {})
    {
        sendJson(r, status, QJsonObject{{"error", errorObject(status, message, key)}});
    }
    bool serveStatic(const QString& path, QHttpServerResponder& r);
    // Empty when the request may use the API; otherwise (status, message).
    std::optional<std::pair<int, QString>> refuse(const QByteArray& host, const QByteArray& origin,
                                                  const QByteArray& authorization, const QString& queryToken) const;

    // --- edits and their echoes
    EditCheck check(const QJsonObject& body) const;
    struct EchoWait {
        std::vector<std::string> keys;
        qint64 deadline;
        int linkEpoch;
        std::function<void(const QJsonArray& acked, const QJsonArray& missed)> done;
    };
    std::vector<EchoWait> echoes;
    struct RecallWait {
        int preset;
        qint64 deadline;
        std::function<void(bool ok)> done;
    };
    std::vector<RecallWait> recalls;
    QTimer echoTimer; // while anything waits
    int linkEpoch = 0;
    void applyEdits(std::vector<CheckedEdit> edits, std::function<void(const QJsonArray&, const QJsonArray&)> done);
    void pollWaits();
    // Starts a recall; `done` hears whether the device switched and was read again.
    std::optional<QString> recall(int preset, std::function<void(bool)> done);

    // --- WebSocket
    struct Client {
        std::unique_ptr<QWebSocket> socket;
        std::vector<std::string> prefixes;
        bool subscribed = false;
        int metersHz = 0;
        qint64 nextMeters = 0;
        qint64 lastHeard = 0;
        TokenBucket bucket{50.0, 100.0};
        qint64 lastRefusal = -1000;
        bool gone = false; // disconnected; removed once the current report is over
    };
    std::vector<std::unique_ptr<Client>> clients;
    QTimer meterTimer;     // 50 ms while a client takes meters
    QTimer heartbeatTimer; // 5 s
    QTimer deviceTimer;    // coalesces reports of the device's state
    std::optional<NotStorageCmd> status;
    QByteArray metersText;
    // A WebSocket upgrade request: true to let it become one; otherwise it has been answered
    // (`answered`) or is left to the missing handler.
    bool webSocketRequest(const QHttpServerRequest& request, QTcpSocket* socket);
    QTcpSocket* answered = nullptr;
    void acceptWebSocket();
    void webSocketMessage(Client* c, const QString& text);
    void sendTo(Client* c, const QJsonObject& o)
    {
        if (!c->gone)
            c->socket->sendTextMessage(QString::fromUtf8(compact(o)));
    }
    void dropClient(Client* c);
    void meterTick();
    void heartbeat();
    void deviceChanged() { if (running) deviceTimer.start(); }
    QJsonObject deviceNow() const;

    // --- OSC
    std::unique_ptr<OscBridge> osc;

    // --- what the device and the feed report
    void changesPublished(std::span<const link::Change> changes) override;
    void stateReplaced(const link::StateReplaced&) override { deviceChanged(); }
    void linkUp() override { deviceChanged(); }
    void linkDown(bool) override
    {
        ++linkEpoch;
        deviceChanged();
    }
    void linkClosed() override { ++linkEpoch; }
    void statusReceived(const NotStorageCmd& s) override
    {
        const bool presetMoved = !status || status->presetByte() != s.presetByte();
        status = s;
        metersText.clear();
        if (presetMoved)
            deviceChanged();
    }
    void configurationReceived() override { deviceChanged(); }
    void currentPresetChanged(int preset) override
    {
        if (osc)
            osc->presetChanged(preset);
        deviceChanged();
    }
    void synchronisationComplete() override;

    qint64 now() const { return clock.elapsed(); }
};

class RemoteServer::Impl::Front : public QAbstractHttpServer {
public:
    explicit Front(Impl& impl) : m_impl(impl) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        // A request to become a WebSocket becomes one when this returns true without an answer;
        // false leads to missingHandler().
        if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
            return m_impl.webSocketRequest(request, socket);
        m_impl.handle(request, socket);
        return true;
    }
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        if (std::exchange(m_impl.answered, nullptr) == socket)
            return;
        auto r = makeResponder(request, socket);
        m_impl.sendError(r, 404, "no such path");
    }

public:
    static QHttpServerResponder responder(const QHttpServerRequest& request, QTcpSocket* socket)
    {
        return makeResponder(request, socket);
    }

private:
    Impl& m_impl;
};

RemoteServer::Impl::Impl(RemoteServer& owner, DeviceBinding device) : q(owner), dev(device)
{
    clock.start();
    dev.edits.feed().subscribe(this);
    dev.events.subscribe(this);
    echoTimer.setInterval(2);
    QObject::connect(&echoTimer, &QTimer::timeout, &q, [this] { pollWaits(); });
    meterTimer.setInterval(1000 / kMaxMetersHz);
    QObject::connect(&meterTimer, &QTimer::timeout, &q, [this] { meterTick(); });
    heartbeatTimer.setInterval(kHeartbeatMs);
    QObject::connect(&heartbeatTimer, &QTimer::timeout, &q, [this] { heartbeat(); });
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
    stop();
    dev.events.unsubscribe(this);
}

bool RemoteServer::Impl::start(const ServerOptions& o)
{
    stop();
    options = o;
    problem.clear();
    token.clear();
    const bool local = o.address.isLoopback();
    if (!local || !o.tokenFile.isEmpty()) {
        const TokenResult t = loadOrCreateToken(o.tokenFile.isEmpty() ? defaultTokenFile() : o.tokenFile);
        if (t.token.isEmpty()) {
            problem = QString("a token is needed to listen on %1 and there is none: %2").arg(o.address.toString(), t.problem);
            return false;
        }
        token = t.token;
    }
    http = std::make_unique<Front>(*this);
    auto* tcp = new QTcpServer(http.get());
    if (!tcp->listen(o.address, o.port)) {
        problem = QString("cannot listen on %1:%2: %3").arg(o.address.toString()).arg(o.port).arg(tcp->errorString());
        http.reset();
        return false;
    }
    http->bind(tcp);
    httpPort = tcp->serverPort();
    QObject::connect(http.get(), &QAbstractHttpServer::newWebSocketConnection, &q, [this] { acceptWebSocket(); });
    if (o.oscPort != 0) {
        OscBridge::Hooks hooks;
        hooks.value = [this](const std::string& key) -> std::optional<std::string> {
            if (isPasswordKey(key))
                return std::nullopt;
            const auto pairs = readKey(dev.model.live, dev.model.config, key);
            if (!pairs || pairs->size() != 1)
                return std::nullopt;
            return pairs->front().second;
        };
        hooks.edit = [this](const std::string& key, const std::string& value) {
            const EditCheck c = check(QJsonObject{{QString::fromStdString(key), platform::fromDevice(value)}});
            if (c.status != 200)
                return false;
            applyEdits(c.edits, {});
            return true;
        };
        hooks.recall = [this](int preset) { return !recall(preset, {}); };
        hooks.tokenRequired = !token.isEmpty();
        hooks.tokenMatches = [this](const std::string& t) { return sameSecret(t, token.toStdString()); };
        osc = std::make_unique<OscBridge>(std::move(hooks));
        QString why;
        if (!osc->listen(o.address, o.oscPort, &why)) {
            problem = QString("cannot receive OSC on %1:%2: %3").arg(o.address.toString()).arg(o.oscPort).arg(why);
            osc.reset();
            http.reset();
            return false;
        }
    }
    heartbeatTimer.start();
    running = true;
    return true;
}

void RemoteServer::Impl::stop()
{
    if (!running && !http)
        return;
    running = false;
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

// --- HTTP ------------------------------------------------------------------------------------

void RemoteServer::Impl::send(QHttpServerResponder& r, int status, const QByteArray& body, const QByteArray& type,
                              bool allowHeader)
{
    r.writeStatusLine(static_cast<Status>(status));
    r.writeHeader("Content-Type", type);
    r.writeHeader("Content-Length", QByteArray::number(body.size()));
    r.writeHeader("Cache-Control", "no-store");
    r.writeHeader("X-Content-Type-Options", "nosniff");
    if (status == 401)
        r.writeHeader("WWW-Authenticate", "Bearer");
    if (allowHeader)
        r.writeHeader("Allow", "GET, PUT, POST");
    if (type.startsWith("text/html")) {
        r.writeHeader("Content-Security-Policy", "default-src 'self'; connect-src 'self' ws: wss:; img-src 'self' data:; "
                                                 "frame-ancestors 'none'");
        r.writeHeader("Referrer-Policy", "no-referrer");
    }
    r.writeBody(body);
}

bool RemoteServer::Impl::serveStatic(const QString& path, QHttpServerResponder& r)
{
    // Only the page's own files, by name: nothing outside them can be named.
    const QString name = path == "/" ? QString("index.html") : path.mid(1);
    static const QRegularExpression plain("^[A-Za-z0-9_-]+(\\.[A-Za-z0-9]+)?$");
    if (!plain.match(name).hasMatch())
        return false;
    QFile f(":/remote/web/" + name);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    send(r, 200, f.readAll(), contentType(name).toLatin1());
    return true;
}

std::optional<std::pair<int, QString>> RemoteServer::Impl::refuse(const QByteArray& host, const QByteArray& origin,
                                                                  const QByteArray& authorization,
                                                                  const QString& queryToken) const
{
    // A page of another site in a browser on this machine must not drive the device: browsers
    // name the page's origin, which must be the server's own.
    if (!origin.isEmpty() && hostPart(QString::fromLatin1(origin)) != hostPart(QString::fromLatin1(host)))
        return std::make_pair(403, QString("requests from other sites' pages are refused"));
    if (token.isEmpty()) {
        // Without a token only names of this machine are taken, so that a name that a foreign
        // site has pointed at 127.0.0.1 cannot reach the API.
        if (!loopbackName(hostPart(QString::fromLatin1(host))))
            return std::make_pair(403, QString("without a token the API answers to local names only"));
        return std::nullopt;
    }
    QString presented = queryToken;
    if (authorization.startsWith("Bearer "))
        presented = QString::fromLatin1(authorization.mid(7).trimmed());
    if (presented.isEmpty())
        return std::make_pair(401, QString("a token is needed: send Authorization: Bearer TOKEN"));
    if (!sameSecret(presented.toStdString(), token.toStdString()))
        return std::make_pair(401, QString("the token is wrong"));
    return std::nullopt;
}

void RemoteServer::Impl::handle(const QHttpServerRequest& request, QTcpSocket* socket)
{
    auto r = Front::responder(request, socket);
    const QString client = request.remoteAddress().toString();
    auto bucket = buckets.try_emplace(client, 100.0, 200.0).first;
    if (!bucket->second.take(now()))
        return sendError(r, 429, "too many requests: slow down");
    if (buckets.size() > 4096)
        buckets.clear(); // addresses come and go; a fresh start costs a client one burst at most

    const QString path = request.url().path();
    const auto method = request.method();
    if (!path.startsWith("/api/")) {
        if (method != QHttpServerRequest::Method::Get || !serveStatic(path, r))
            sendError(r, 404, "no such page");
        return;
    }
    if (request.value("Content-Length").toLongLong() > kMaxBody || request.body().size() > kMaxBody)
        return sendError(r, 413, QString("the body is larger than %1 bytes").arg(kMaxBody));
    if (auto no = refuse(request.value("Host"), request.value("Origin"), request.value("Authorization"), {}))
        return sendError(r, no->first, no->second);

    static const QRegularExpression presetPath("^/api/v1/presets/([0-9]+)/(recall|store)$");
    const auto wrongMethod = [&] { send(r, 405, compact(QJsonObject{{"error", errorObject(405, "method not allowed here")}}), "application/json", true); };
    if (path == "/api/v1/device") {
        if (method != QHttpServerRequest::Method::Get)
            return wrongMethod();
        return sendJson(r, 200, deviceNow());
    }
    if (path == "/api/v1/meters") {
        if (method != QHttpServerRequest::Method::Get)
            return wrongMethod();
        return sendJson(r, 200, metersObject(dev.model, status, false));
    }
    if (path == "/api/v1/parameters") {
        if (method == QHttpServerRequest::Method::Get) {
            const QString prefix = request.query().queryItemValue("prefix", QUrl::FullyDecoded);
            const auto wire = wireKey(platform::toDevice(prefix));
            if (!wire)
                return sendError(r, 400, "the prefix names no channel of the vocabulary", prefix);
            return sendJson(r, 200, QJsonObject{{"parameters", parametersObject(dev.model, *wire)}});
        }
        if (method != QHttpServerRequest::Method::Put)
            return wrongMethod();
        QJsonParseError parseError{};
        const QJsonDocument doc = QJsonDocument::fromJson(request.body(), &parseError);
        if (parseError.error != QJsonParseError::NoError || !doc.isObject())
            return sendError(r, 400, parseError.error != QJsonParseError::NoError
                                         ? "the body is not JSON: " + parseError.errorString()
                                         : QString("the body must be an object of key: value"));
        EditCheck c = check(doc.object());
        if (c.status != 200)
            return sendJson(r, c.status, QJsonObject{{"error", c.error}});
        auto held = std::make_shared<Reply>(Reply{socket, std::make_unique<QHttpServerResponder>(std::move(r))});
        applyEdits(std::move(c.edits), [this, held](const QJsonArray& acked, const QJsonArray& missed) {
            if (!held->socket)
                return;
            if (missed.isEmpty())
                return sendJson(*held->responder, 200, QJsonObject{{"acknowledged", acked}});
            sendJson(*held->responder, 504,
                     QJsonObject{{"error", errorObject(504, "the device did not echo every key in time")},
                                 {"acknowledged", acked},
                                 {"not_acknowledged", missed}});
        });
        return;
    }
    if (const auto m = presetPath.match(path); m.hasMatch()) {
        if (method != QHttpServerRequest::Method::Post)
            return wrongMethod();
        const int preset = m.captured(1).toInt();
        if (preset < 1 || preset > kPresetCount)
            return sendError(r, 404, "presets are numbered 1 to 8");
        if (m.captured(2) == "store") {
            const link::Outcome out = dev.actions.storeAs(preset);
            if (!out)
                return sendError(r, 409, problemWords(out.problem()));
            return sendJson(r, 200, QJsonObject{{"stored", preset}});
        }
        auto held = std::make_shared<Reply>(Reply{socket, std::make_unique<QHttpServerResponder>(std::move(r))});
        const auto refused = recall(preset, [this, held, preset](bool ok) {
            if (!held->socket)
                return;
            if (ok)
                sendJson(*held->responder, 200, QJsonObject{{"recalled", preset}});
            else
                sendError(*held->responder, 504, "the device did not switch to the preset in time");
        });
        if (refused)
            sendError(*held->responder, 409, *refused);
        return;
    }
    sendError(r, 404, "no such path");
}

// --- edits -------------------------------------------------------------------------------------

EditCheck RemoteServer::Impl::check(const QJsonObject& body) const
{
    EditCheck c;
    if (body.isEmpty()) {
        c.status = 400;
        c.error = errorObject(400, "no key to set");
        return c;
    }
    // Checked on a copy, one after the other (in the order of the keys' names), so that later
    // keys see earlier ones.
    ConfigMap image = dev.model.live;
    GlobalConfig config = dev.model.config;
    const int inputs = inputCount(dev.model);
    const int outputs = outputCount(dev.model);
    for (auto it = body.begin(); it != body.end(); ++it) {
        const auto refuse = [&](int status, const QString& message) {
            c.status = status;
            c.error = errorObject(status, message, it.key());
            c.edits.clear();
            return c;
        };
        const auto key = wireKey(platform::toDevice(it.key()));
        if (!key)
            return refuse(400, "unknown key");
        if (isPasswordKey(*key))
            return refuse(403, "the administrator password can be neither read nor set remotely");
        const auto current = readKey(image, config, *key);
        if (!current || current->empty())
            return refuse(400, "unknown key");
        const KeyChannels named = highestChannels(*key);
        if (named.input > inputs || named.output > outputs)
            return refuse(400, QString("the device has %1 inputs and %2 outputs").arg(inputs).arg(outputs));
        std::string value;
        if (it.value().isString()) {
            value = platform::toDevice(it.value().toString());
        } else if (it.value().isBool()) {
            value = it.value().toBool() ? "on" : "off";
        } else if (it.value().isDouble()) {
            // A bare number takes the unit the field's value has now ("dB", "ms", "Hz").
            const std::string& now = current->front().second;
            const auto unitAt = now.find_first_not_of("+-0123456789.");
            if (now.find(',') != std::string::npos || unitAt == 0)
                return refuse(400, "the value must be text for this key");
            value = QString::number(it.value().toDouble(), 'f', 1).toStdString()
                    + (unitAt == std::string::npos ? std::string() : now.substr(unitAt));
        } else {
            return refuse(400, "the value must be text, a number or true/false");
        }
        ChangedOffsets ignored;
        if (const Refusal why = interpretCommand(keyCommand(*key, value), image, config, ignored); why != Refusal::None)
            return refuse(400, "bad value '" + platform::fromDevice(value) + "': " + QString::fromUtf8(describe(why).data(), static_cast<int>(describe(why).size())));
        c.edits.push_back({*key, value});
    }
    return c;
}

void RemoteServer::Impl::applyEdits(std::vector<CheckedEdit> edits,
                                    std::function<void(const QJsonArray&, const QJsonArray&)> done)
{
    const link::LinkStatus st = dev.actions.status();
    EchoWait wait{{}, now() + options.echoTimeoutMs, linkEpoch, std::move(done)};
    if (!st.linked) {
        QJsonArray missed;
        for (const auto& e : edits)
            missed.append(QString::fromStdString(e.key));
        if (wait.done)
            wait.done({}, missed);
        return;
    }
    {
        const auto group = dev.edits.group(link::Origin::RemoteApi);
        for (const auto& e : edits)
            if (dev.edits.edit(e.key, e.value).sent())
                wait.keys.push_back(e.key);
    }
    if (!wait.done)
        return;
    echoes.push_back(std::move(wait));
    pollWaits();
}

std::optional<QString> RemoteServer::Impl::recall(int preset, std::function<void(bool)> done)
{
    if (preset < 1 || preset > kPresetCount)
        return QString("presets are numbered 1 to 8");
    const link::Outcome out = dev.actions.recall(preset, false);
    if (!out)
        return problemWords(out.problem());
    if (done) {
        recalls.push_back({preset, now() + kRecallTimeoutMs, std::move(done)});
        echoTimer.start();
    }
    return std::nullopt;
}

void RemoteServer::Impl::pollWaits()
{
    const qint64 t = now();
    const bool linked = dev.actions.status().linked;
    for (std::size_t i = 0; i < echoes.size();) {
        EchoWait& w = echoes[i];
        const bool lost = !linked || w.linkEpoch != linkEpoch;
        bool pending = false;
        for (const auto& k : w.keys)
            pending = pending || dev.actions.awaitingEcho(k);
        if (pending && !lost && t < w.deadline) {
            ++i;
            continue;
        }
        QJsonArray acked, missed;
        for (const auto& k : w.keys)
            ((lost || dev.actions.awaitingEcho(k)) ? missed : acked).append(QString::fromStdString(k));
        auto done = std::move(w.done);
        echoes.erase(echoes.begin() + static_cast<std::ptrdiff_t>(i));
        done(acked, missed);
    }
    for (std::size_t i = 0; i < recalls.size();) {
        if (t < recalls[i].deadline) {
            ++i;
            continue;
        }
        auto done = std::move(recalls[i].done);
        recalls.erase(recalls.begin() + static_cast<std::ptrdiff_t>(i));
        done(false);
    }
    if (echoes.empty() && recalls.empty())
        echoTimer.stop();
    else if (!echoTimer.isActive())
        echoTimer.start();
}

void RemoteServer::Impl::synchronisationComplete()
{
    // A recall ends when the device has switched and its state has been read again.
    auto waiting = std::move(recalls);
    recalls.clear();
    for (auto& r : waiting) {
        if (dev.model.currentPreset() == r.preset)
            r.done(true);
        else
            recalls.push_back(std::move(r));
    }
    deviceChanged();
}

QJsonObject RemoteServer::Impl::deviceNow() const
{
    QJsonObject o = deviceObject(dev.model, dev.actions);
    if (status) {
        QJsonObject preset = o["preset"].toObject();
        preset["changed"] = status->presetChanged();
        o["preset"] = preset;
    }
    return o;
}

// --- WebSocket ---------------------------------------------------------------------------------

bool RemoteServer::Impl::webSocketRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    if (request.url().path() != "/api/v1/ws")
        return false;
    auto refuseWith = [&](int status, const QString& why) {
        auto r = Front::responder(request, socket);
        sendError(r, status, why);
        answered = socket;
        return false;
    };
    auto bucket = buckets.try_emplace(request.remoteAddress().toString(), 100.0, 200.0).first;
    if (!bucket->second.take(now()))
        return refuseWith(429, "too many requests: slow down");
    if (auto no = refuse(request.value("Host"), request.value("Origin"), request.value("Authorization"),
                         request.query().queryItemValue("token", QUrl::FullyDecoded)))
        return refuseWith(no->first, no->second);
    if (static_cast<int>(clients.size()) >= kMaxWebSocketClients)
        return refuseWith(429, "too many clients");
    return true;
}

void RemoteServer::Impl::acceptWebSocket()
{
    while (http && http->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> ws = http->nextPendingWebSocketConnection();
        if (!ws)
            continue;
        const QUrl url = ws->requestUrl();
        const QNetworkRequest req = ws->request();
        const auto closeWith = [&](QWebSocketProtocol::CloseCode code, int status, const QString& why) {
            ws->sendTextMessage(QString::fromUtf8(compact(QJsonObject{{"error", errorObject(status, why)}})));
            ws->close(code, why);
            ws.release()->deleteLater();
        };
        if (url.path() != "/api/v1/ws") {
            closeWith(QWebSocketProtocol::CloseCodePolicyViolated, 404, "no such path");
            continue;
        }
        if (auto no = refuse(req.rawHeader("Host"), req.rawHeader("Origin"), req.rawHeader("Authorization"),
                             QUrlQuery(url).queryItemValue("token"))) {
            closeWith(QWebSocketProtocol::CloseCodePolicyViolated, no->first, no->second);
            continue;
        }
        if (static_cast<int>(clients.size()) >= kMaxWebSocketClients) {
            closeWith(QWebSocketProtocol::CloseCodeTooMuchData, 429, "too many clients");
            continue;
        }
        auto c = std::make_unique<Client>();
        c->socket = std::move(ws);
        c->lastHeard = now();
        c->socket->setMaxAllowedIncomingMessageSize(kMaxBody);
        c->socket->setMaxAllowedIncomingFrameSize(kMaxBody);
        Client* raw = c.get();
        QObject::connect(raw->socket.get(), &QWebSocket::textMessageReceived, &q,
                         [this, raw](const QString& text) { webSocketMessage(raw, text); });
        QObject::connect(raw->socket.get(), &QWebSocket::binaryMessageReceived, &q, [this, raw](const QByteArray&) {
            sendTo(raw, QJsonObject{{"error", errorObject(400, "messages are JSON text")}});
        });
        QObject::connect(raw->socket.get(), &QWebSocket::pong, &q, [this, raw](quint64, const QByteArray&) { raw->lastHeard = now(); });
        QObject::connect(raw->socket.get(), &QWebSocket::disconnected, &q, [this, raw] { dropClient(raw); });
        clients.push_back(std::move(c));
        emit q.clientsChanged();
    }
}

void RemoteServer::Impl::dropClient(Client* c)
{
    // Called from the socket's own signal, possibly while a loop over the clients runs: the
    // client is marked now and removed once control is back in the event loop.
    if (c->gone)
        return;
    c->gone = true;
    QTimer::singleShot(0, &q, [this] {
        const auto dead = std::partition(clients.begin(), clients.end(), [](const auto& p) { return !p->gone; });
        if (dead == clients.end())
            return;
        for (auto it = dead; it != clients.end(); ++it)
            (*it)->socket.release()->deleteLater();
        clients.erase(dead, clients.end());
        emit q.clientsChanged();
    });
}

void RemoteServer::Impl::webSocketMessage(Client* c, const QString& text)
{
    const qint64 t = now();
    c->lastHeard = t;
    if (!c->bucket.take(t)) {
        if (t - c->lastRefusal >= 1000) {
            c->lastRefusal = t;
            sendTo(c, QJsonObject{{"error", errorObject(429, "too many messages: slow down")}});
        }
        return;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (!doc.isObject())
        return sendTo(c, QJsonObject{{"error", errorObject(400, "the message is not a JSON object")}});
    const QJsonObject m = doc.object();
    const QJsonValue id = m.value("id");
    const auto error = [&](int status, const QString& message, const QString& key = {}) {
        QJsonObject e = errorObject(status, message, key);
        if (!id.isUndefined())
            e["id"] = id;
        sendTo(c, QJsonObject{{"error", e}});
    };
    if (m.contains("ping"))
        return sendTo(c, QJsonObject{{"pong", m.value("ping")}});
    if (m.contains("subscribe")) {
        const QJsonObject s = m.value("subscribe").toObject();
        std::vector<std::string> prefixes;
        QJsonArray shown;
        for (const QJsonValue& p : s.value("changes").toArray()) {
            const QString text = p.toString();
            const auto wire = wireKey(platform::toDevice(text == "*" ? QString() : text));
            if (!wire)
                return error(400, "the prefix names no channel of the vocabulary", text);
            prefixes.push_back(*wire);
            shown.append(platform::fromDevice(*wire));
        }
        const int hz = std::clamp(s.value("meters_hz").toInt(0), 0, kMaxMetersHz);
        c->prefixes = std::move(prefixes);
        c->metersHz = hz;
        c->nextMeters = t;
        c->subscribed = true;
        if (hz > 0 && !meterTimer.isActive())
            meterTimer.start();
        sendTo(c, QJsonObject{{"subscribed", QJsonObject{{"changes", shown}, {"meters_hz", hz}}}});
        sendTo(c, QJsonObject{{"device", deviceNow()}});
        return;
    }
    if (m.contains("set")) {
        if (!m.value("set").isObject())
            return error(400, "set takes an object of key: value");
        EditCheck check = this->check(m.value("set").toObject());
        if (check.status != 200) {
            QJsonObject e = check.error;
            if (!id.isUndefined())
                e["id"] = id;
            return sendTo(c, QJsonObject{{"error", e}});
        }
        QPointer<QWebSocket> socket(c->socket.get());
        applyEdits(std::move(check.edits), [this, socket, c, id](const QJsonArray& acked, const QJsonArray& missed) {
            if (!socket)
                return;
            QJsonObject result{{"acknowledged", acked}, {"not_acknowledged", missed}};
            if (!id.isUndefined())
                result["id"] = id;
            sendTo(c, QJsonObject{{"result", result}});
        });
        return;
    }
    if (m.contains("recall")) {
        const int preset = m.value("recall").toInt(0);
        QPointer<QWebSocket> socket(c->socket.get());
        const auto refused = recall(preset, [this, socket, c, id, preset](bool ok) {
            if (!socket)
                return;
            if (!ok) {
                QJsonObject e = errorObject(504, "the device did not switch to the preset in time");
                if (!id.isUndefined())
                    e["id"] = id;
                return sendTo(c, QJsonObject{{"error", e}});
            }
            QJsonObject result{{"recalled", preset}};
            if (!id.isUndefined())
                result["id"] = id;
            sendTo(c, QJsonObject{{"result", result}});
        });
        if (refused)
            error(409, *refused);
        return;
    }
    error(400, "unknown message: expected subscribe, set, recall or ping");
}

void RemoteServer::Impl::changesPublished(std::span<const link::Change> changes)
{
    for (const link::Change& ch : changes) {
        if (isPasswordKey(ch.key))
            continue;
        if (osc)
            osc->changed(ch);
        QByteArray text;
        for (auto& c : clients) {
            if (!c->subscribed || c->gone)
                continue;
            if (std::none_of(c->prefixes.begin(), c->prefixes.end(), [&](const std::string& p) { return keyUnder(ch.key, p); }))
                continue;
            if (text.isEmpty())
                text = compact(QJsonObject{{"change", QJsonObject{{"key", platform::fromDevice(ch.key)},
                                                                   {"value", platform::fromDevice(ch.after)},
                                                                   {"origin", QString::fromUtf8(link::originName(ch.origin).data(),
                                                                                                static_cast<int>(link::originName(ch.origin).size()))}}}});
            c->socket->sendTextMessage(QString::fromUtf8(text));
        }
    }
}

void RemoteServer::Impl::meterTick()
{
    const qint64 t = now();
    bool any = false;
    for (auto& c : clients) {
        if (c->metersHz <= 0 || c->gone)
            continue;
        any = true;
        if (t < c->nextMeters)
            continue;
        // Due times advance by the period, so the rate holds on average whatever the timer's jitter.
        c->nextMeters = std::max(c->nextMeters + 1000 / c->metersHz, t - 1000 / c->metersHz);
        if (metersText.isEmpty())
            metersText = compact(QJsonObject{{"meters", metersObject(dev.model, status, true)}});
        c->socket->sendTextMessage(QString::fromUtf8(metersText));
    }
    if (!any)
        meterTimer.stop();
}

void RemoteServer::Impl::heartbeat()
{
    const qint64 t = now();
    const QByteArray text = compact(QJsonObject{{"heartbeat", QJsonObject{{"linked", dev.actions.status().linked}}}});
    std::vector<Client*> silent;
    for (auto& c : clients) {
        if (c->gone)
            continue;
        if (t - c->lastHeard > kSilentClientMs) {
            silent.push_back(c.get());
            continue;
        }
        c->socket->sendTextMessage(QString::fromUtf8(text));
        c->socket->ping();
    }
    for (Client* c : silent)
        c->socket->abort();
}

// ---------------------------------------------------------------------------------------------

RemoteServer::RemoteServer(DeviceBinding device, QObject* parent) : QObject(parent), m_impl(std::make_unique<Impl>(*this, device)) {}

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
    if (!m_impl->token.isEmpty())
        url.setFragment("token=" + m_impl->token);
    return url;
}

QString RemoteServer::defaultTokenFile()
{
    return QFileInfo(platform::AppSettings::defaultPath()).dir().filePath("remote-token");
}

} // namespace zax::remote
