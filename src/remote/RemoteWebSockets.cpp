// The WebSocket side of the remote API: clients, their subscriptions to changes and meters, their
// edits and recalls, the heartbeat.

#include "remote/RemoteServerImpl.h"

#include "platform/TextCodec.h"
#include "remote/RemoteJson.h"
#include "remote/RemoteKeys.h"

#include <QNetworkRequest>
#include <QUrlQuery>

#include <algorithm>

namespace zax::remote {

// Drains every pending connection and checks each in turn: the path, then refuse() on the host,
// origin and token, then the client limit. Only a connection that passes all three becomes a
// Client.
void RemoteServer::Impl::acceptWebSocket()
{
    while (http && http->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> ws = http->nextPendingWebSocketConnection();
        if (!ws)
            continue;
        const QUrl url = ws->requestUrl();
        const QNetworkRequest req = ws->request();
        // A refused client gets the HTTP-style status and reason as a JSON error text before the
        // close frame. The socket is released from the unique_ptr and left to deleteLater, so it
        // is not destroyed while it closes.
        const auto closeWith = [&](QWebSocketProtocol::CloseCode code, int status, const QString& why) {
            ws->sendTextMessage(QString::fromUtf8(compact(QJsonObject{{"error", errorObject(status, why)}})));
            ws->close(code, why);
            ws.release()->deleteLater();
        };
        if (url.path() != "/api/v1/ws") {
            closeWith(QWebSocketProtocol::CloseCodePolicyViolated, 404, "no such path");
            continue;
        }
        // The token may come from the Authorization header or from a token query item on the URL.
        if (auto no = refuse(req.rawHeader("Host"), req.rawHeader("Origin"), req.rawHeader("Authorization"),
                             QUrlQuery(url).queryItemValue("token"))) {
            closeWith(QWebSocketProtocol::CloseCodePolicyViolated, no->first, no->second);
            continue;
        }
        // The count includes clients that dropClient has marked gone but not yet swept, so a freed
        // slot opens only after the sweep.
        if (static_cast<int>(clients.size()) >= kMaxWebSocketClients) {
            closeWith(QWebSocketProtocol::CloseCodeTooMuchData, 429, "too many clients");
            continue;
        }
        auto c = std::make_unique<Client>();
        c->socket = std::move(ws);
        c->lastHeard = now();
        // Whole messages and single frames share the 64 KiB limit of HTTP bodies.
        c->socket->setMaxAllowedIncomingMessageSize(kMaxBody);
        c->socket->setMaxAllowedIncomingFrameSize(kMaxBody);
        // The handlers hold the bare Client pointer. The Client stays in clients until
        // dropClient's deferred sweep erases it.
        Client* raw = c.get();
        QObject::connect(raw->socket.get(), &QWebSocket::textMessageReceived, &q,
                         [this, raw](const QString& text) { webSocketMessage(raw, text); });
        QObject::connect(raw->socket.get(), &QWebSocket::binaryMessageReceived, &q, [this, raw](const QByteArray&) {
            sendTo(raw, QJsonObject{{"error", errorObject(400, "messages are JSON text")}});
        });
        // A pong counts as being heard, so heartbeat's silence check passes for a client that only
        // answers pings.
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
    // One sweep moves the clients still alive to the front and removes every client marked by
    // then. A second queued sweep finds no gone client and returns at the check below without
    // signalling.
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
    // Even a throttled message counts as heard.
    c->lastHeard = t;
    // The bucket allows 50 messages a second with bursts of 100. A refusal is reported at most
    // once a second: with refusals at t=2000 and t=2500 only the first sends a 429, and
    // lastRefusal starting at -1000 lets a refusal at t=0 report.
    if (!c->bucket.take(t)) {
        if (t - c->lastRefusal >= 1000) {
            c->lastRefusal = t;
            sendTo(c, QJsonObject{{"error", errorObject(429, "too many messages: slow down")}});
        }
        return;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    // Without an object no id can be read, so this error carries none.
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
    // The keys are tried in the order ping, subscribe, set, recall, and only the first present one
    // is handled.
    if (m.contains("ping"))
        return sendTo(c, QJsonObject{{"pong", m.value("ping")}});
    if (m.contains("subscribe")) {
        const QJsonObject s = m.value("subscribe").toObject();
        std::vector<std::string> prefixes;
        QJsonArray shown;
        // "*" is passed to wireKey as an empty text. One bad prefix refuses the whole message and
        // leaves the earlier subscription as it was, since nothing is assigned before the loop
        // ends. An empty changes list means no changes are sent.
        for (const QJsonValue& p : s.value("changes").toArray()) {
            const QString text = p.toString();
            const auto wire = wireKey(platform::toDevice(text == "*" ? QString() : text));
            if (!wire)
                return error(400, "the prefix names no channel of the vocabulary", text);
            prefixes.push_back(*wire);
            shown.append(platform::fromDevice(*wire));
        }
        // The rate is clamped to 0..20: 50 becomes 20 and -3 becomes 0. A new subscribe replaces
        // the prefixes and the rate, and nextMeters = t makes the next tick send at once.
        const int hz = std::clamp(s.value("meters_hz").toInt(0), 0, kMaxMetersHz);
        c->prefixes = std::move(prefixes);
        c->metersHz = hz;
        c->nextMeters = t;
        c->subscribed = true;
        if (hz > 0 && !meterTimer.isActive())
            meterTimer.start();
        sendTo(c, QJsonObject{{"subscribed", QJsonObject{{"changes", shown}, {"meters_hz", hz}}}});
        // After the confirmation, the client gets the device's current state.
        sendTo(c, QJsonObject{{"device", deviceNow()}});
        return;
    }
    if (m.contains("set")) {
        if (!m.value("set").isObject())
            return error(400, "set takes an object of key: value");
        // check() refuses all the edits together with one status and error; only the request's id
        // is added here.
        EditCheck check = this->check(m.value("set").toObject());
        if (check.status != 200) {
            QJsonObject e = check.error;
            if (!id.isUndefined())
                e["id"] = id;
            return sendTo(c, QJsonObject{{"error", e}});
        }
        // The reply waits for the device's echoes. If the socket is destroyed meanwhile, the
        // QPointer turns null and the answer is dropped.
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
        // A missing or non-number recall value reads as 0. Text returned at once from recall() is
        // a refusal sent as 409. Otherwise the callback later reports either 504 or the recalled
        // preset.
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
        // Password keys reach neither OSC nor any WebSocket client.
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
            // The text is built only when a first client wants this change, then reused for every
            // other matching client.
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
        // metersText is shared by all clients until statusReceived clears it for the next status.
        if (metersText.isEmpty())
            metersText = compact(QJsonObject{{"meters", metersObject(dev.model, status, true)}});
        c->socket->sendTextMessage(QString::fromUtf8(metersText));
    }
    // The timer stops once no client takes meters; a later subscribe with a rate restarts it.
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
        // Silence means no message and no pong for over 30 s, which is six heartbeats. Such
        // clients are collected here and aborted only after every other client has been sent its
        // heartbeat.
        if (t - c->lastHeard > kSilentClientMs) {
            silent.push_back(c.get());
            continue;
        }
        c->socket->sendTextMessage(QString::fromUtf8(text));
        // Each ping invites a pong, which refreshes lastHeard.
        c->socket->ping();
    }
    for (Client* c : silent)
        c->socket->abort();
}

} // namespace zax::remote
