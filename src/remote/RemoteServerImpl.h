#pragma once
// The inside of RemoteServer, shared by the files that implement it: the server's state, its HTTP
// front, its WebSocket clients and the edits that wait for the device's echoes.

#include "remote/OscBridge.h"
#include "remote/RemoteServer.h"
#include "remote/TokenBucket.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zax::remote {

inline constexpr qsizetype kMaxBody = 64 * 1024;
inline constexpr int kMaxMetersHz = 20;
inline constexpr int kHeartbeatMs = 5000;
inline constexpr int kSilentClientMs = 30000;
inline constexpr int kRecallTimeoutMs = 10000;
inline constexpr int kMaxWebSocketClients = 64;
// Per client address: a control system ramping a fader sends tens of requests a second; a flood
// sends thousands.
inline constexpr double kRequestsPerSecond = 500.0;
inline constexpr double kRequestBurst = 1000.0;

using Status = QHttpServerResponder::StatusCode;

inline QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

inline QJsonObject errorObject(int status, const QString& message, const QString& key = {})
{
    QJsonObject e{{"status", status}, {"message", message}};
    if (!key.isEmpty())
        e["key"] = key;
    return e;
}

// The refusal of an action on the device in a client's words.
QString problemWords(const link::Problem& p);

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
    void commandAcknowledged() override
    {
        if (!echoes.empty())
            pollWaits();
    }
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

} // namespace zax::remote
