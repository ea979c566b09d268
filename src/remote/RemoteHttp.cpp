// The HTTP side of the remote API: who may ask, the JSON routes, the phone remote's files, and
// the door to the WebSocket side.

#include "remote/RemoteServerImpl.h"

#include "platform/TextCodec.h"
#include "remote/RemoteJson.h"
#include "remote/RemoteKeys.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrlQuery>

namespace zax::remote {
namespace {

// Any name starting with "127." counts, which covers the whole IPv4 loopback block written as an
// address. The IPv6 loopback must be bracketed, "[::1]", because hostPart keeps the brackets.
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
    // An IPv6 literal contains colons of its own, so the name ends at the closing bracket instead:
    // "[::1]:8080" gives "[::1]". With no ']', indexOf returns -1 and left(0) gives an empty
    // string.
    if (v.startsWith('['))
        return v.left(v.indexOf(']') + 1);
    const int colon = v.lastIndexOf(':');
    return colon >= 0 ? v.left(colon) : v;
}

// Picks the type from the suffix alone. serveStatic has already limited names to at most one
// suffix, and any suffix not listed is sent as opaque bytes.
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

// Writes a whole response at once: status line, fixed headers, then the body. Content-Length is
// taken from the body, and no-store keeps browsers from caching answers about live device state.
void RemoteServer::Impl::send(QHttpServerResponder& r, int status, const QByteArray& body, const QByteArray& type,
                              bool allowHeader)
{
    r.writeStatusLine(static_cast<Status>(status));
    r.writeHeader("Content-Type", type);
    r.writeHeader("Content-Length", QByteArray::number(body.size()));
    r.writeHeader("Cache-Control", "no-store");
    r.writeHeader("X-Content-Type-Options", "nosniff");
    // A 401 names the Bearer scheme, the one refuse asks the token to be sent in.
    if (status == 401)
        r.writeHeader("WWW-Authenticate", "Bearer");
    // wrongMethod in handle passes allowHeader, so its 405 answers list the methods the API routes
    // take.
    if (allowHeader)
        r.writeHeader("Allow", "GET, PUT, POST");
    // HTML pages get a content policy: resources only from this server, connections back to it
    // over HTTP or WebSocket, images from it or inline data URLs, and no framing by any page.
    if (type.startsWith("text/html")) {
        r.writeHeader("Content-Security-Policy", "default-src 'self'; connect-src 'self' ws: wss:; img-src 'self' data:; "
                                                 "frame-ancestors 'none'");
        r.writeHeader("Referrer-Policy", "no-referrer");
    }
    r.writeBody(body);
    // Out now rather than on the event loop's next round: an answer to an echoed edit is the
    // moment a client waits for.
    if (QTcpSocket* socket = r.socket())
        socket->flush();
}

// Returns false both for a name that fails the pattern and for one not among the resources, so
// handle answers 404 alike for both.
bool RemoteServer::Impl::serveStatic(const QString& path, QHttpServerResponder& r)
{
    // Only the page's own files, by name: nothing outside them can be named.
    const QString name = path == "/" ? QString("index.html") : path.mid(1);
    // One segment of letters, digits, '_' or '-' with at most one dot-suffix. No slash or ".." can
    // pass, so only files directly under :/remote/web/ are reachable: "/app.js" gives "app.js" and
    // passes, while "/a/b.js" fails.
    static const QRegularExpression plain("^[A-Za-z0-9_-]+(\\.[A-Za-z0-9]+)?$");
    if (!plain.match(name).hasMatch())
        return false;
    QFile f(":/remote/web/" + name);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    send(r, 200, f.readAll(), contentType(name).toLatin1());
    return true;
}

// Returns nullopt to let a request through, or the status and message to refuse it with. The
// checks run in order: origin first, then the host name when there is no token, then the token.
// queryToken is used only when no Bearer header is sent; handle passes none, so API requests need
// the header, while webSocketRequest passes the query's token.
std::optional<std::pair<int, QString>> RemoteServer::Impl::refuse(const QByteArray& host, const QByteArray& origin,
                                                                  const QByteArray& authorization,
                                                                  const QString& queryToken) const
{
    // A page of another site in a browser on this machine must not drive the device: browsers
    // name the page's origin, which must be the server's own.
    if (!origin.isEmpty() && hostPart(QString::fromLatin1(origin)) != hostPart(QString::fromLatin1(host)))
        return std::make_pair(403, QString("requests from other sites' pages are refused"));
    // token is empty only after start found a loopback address with no token file named.
    if (token.isEmpty()) {
        // Without a token only names of this machine are taken, so that a name that a foreign
        // site has pointed at 127.0.0.1 cannot reach the API.
        if (!loopbackName(hostPart(QString::fromLatin1(host))))
            return std::make_pair(403, QString("without a token the API answers to local names only"));
        return std::nullopt;
    }
    // A Bearer header wins over the query token; a header with another scheme is ignored and the
    // query value stands.
    QString presented = queryToken;
    if (authorization.startsWith("Bearer "))
        presented = QString::fromLatin1(authorization.mid(7).trimmed());
    // No token at all and a wrong token are both 401, but with different messages.
    if (presented.isEmpty())
        return std::make_pair(401, QString("a token is needed: send Authorization: Bearer TOKEN"));
    // sameSecret covers every byte of the longer text, so the answer's timing does not show how
    // many leading characters matched.
    if (!sameSecret(presented.toStdString(), token.toStdString()))
        return std::make_pair(401, QString("the token is wrong"));
    return std::nullopt;
}

// The order matters. The rate limit comes first, so even static and refused requests spend from
// the bucket. Static files skip the size and access checks, and API routes check body size and
// access before any route is matched.
void RemoteServer::Impl::handle(const QHttpServerRequest& request, QTcpSocket* socket)
{
    auto r = Front::responder(request, socket);
    const QString client = request.remoteAddress().toString();
    // One bucket per remote address, created on first sight with the per-second rate and burst;
    // try_emplace leaves an existing bucket as it is.
    auto bucket = buckets.try_emplace(client, kRequestsPerSecond, kRequestBurst).first;
    if (!bucket->second.take(now()))
        return sendError(r, 429, "too many requests: slow down");
    if (buckets.size() > 4096)
        buckets.clear(); // addresses come and go; a fresh start costs a client one burst at most

    const QString path = request.url().path();
    const auto method = request.method();
    if (!path.startsWith("/api/")) {
        // Only GET reaches files; any other method on a path outside /api/, or a name serveStatic
        // declines, gets a plain 404.
        if (method != QHttpServerRequest::Method::Get || !serveStatic(path, r))
            sendError(r, 404, "no such page");
        return;
    }
    // Both the declared length and the received body are checked, so either one being too large is
    // refused.
    if (request.value("Content-Length").toLongLong() > kMaxBody || request.body().size() > kMaxBody)
        return sendError(r, 413, QString("the body is larger than %1 bytes").arg(kMaxBody));
    if (auto no = refuse(request.value("Host"), request.value("Origin"), request.value("Authorization"), {}))
        return sendError(r, no->first, no->second);

    // Captures the preset number and the action. The number is range-checked below, so
    // "/api/v1/presets/0/recall" matches here but is answered 404.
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
            // An absent prefix gives an empty string, which wireKey returns unchanged and keyUnder
            // treats as covering every field.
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
        // A parse error and valid JSON that is not an object get different messages.
        if (parseError.error != QJsonParseError::NoError || !doc.isObject())
            return sendError(r, 400, parseError.error != QJsonParseError::NoError
                                         ? "the body is not JSON: " + parseError.errorString()
                                         : QString("the body must be an object of key: value"));
        // check judges the whole body first; any status other than 200 returns its error before
        // applyEdits is reached.
        EditCheck c = check(doc.object());
        if (c.status != 200)
            return sendJson(r, c.status, QJsonObject{{"error", c.error}});
        // The responder moves into shared state so the answer can be written later, when the
        // echoes arrive or the wait ends; the callback writes only while held->socket is set.
        auto held = std::make_shared<Reply>(Reply{socket, std::make_unique<QHttpServerResponder>(std::move(r))});
        // Answers 200 when every key was echoed, and otherwise 504 listing the acknowledged and
        // unacknowledged keys, so a client can see a partly applied edit.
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
        // storeAs returns its outcome directly, so a store is answered at once, with 409 and the
        // problem in words when it fails.
        if (m.captured(2) == "store") {
            const link::Outcome out = dev.actions.storeAs(preset);
            if (!out)
                return sendError(r, 409, problemWords(out.problem()));
            return sendJson(r, 200, QJsonObject{{"stored", preset}});
        }
        auto held = std::make_shared<Reply>(Reply{socket, std::make_unique<QHttpServerResponder>(std::move(r))});
        // A recall waits for the device to switch. A reason returned by recall means it refused to
        // start, answered 409 below; otherwise the callback answers later with whether the switch
        // was seen in time.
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

// Returns false for any other path without answering. It also returns false after writing a
// refusal, and then answered is set to the socket to mark that a reply has been sent. It returns
// true to let the upgrade proceed.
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
    // Shares the per-address buckets with handle, so WebSocket upgrades and HTTP requests from one
    // address draw on the same allowance.
    auto bucket = buckets.try_emplace(request.remoteAddress().toString(), kRequestsPerSecond, kRequestBurst).first;
    if (!bucket->second.take(now()))
        return refuseWith(429, "too many requests: slow down");
    // Browsers cannot set an Authorization header on a WebSocket, so the token may also come in
    // the query as token=.
    if (auto no = refuse(request.value("Host"), request.value("Origin"), request.value("Authorization"),
                         request.query().queryItemValue("token", QUrl::FullyDecoded)))
        return refuseWith(no->first, no->second);
    // The client limit is checked after access, so only admitted requests can be told that the
    // server is full.
    if (static_cast<int>(clients.size()) >= kMaxWebSocketClients)
        return refuseWith(429, "too many clients");
    return true;
}

} // namespace zax::remote
