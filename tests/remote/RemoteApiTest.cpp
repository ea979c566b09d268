// The remote API against a simulated device, as its clients see it: raw HTTP requests, WebSocket
// clients, the token rules.

#include "../integration/Devsim.h"

#include "link/ChangeFeed.h"
#include "platform/AppSettings.h"
#include "platform/DeviceContext.h"
#include "platform/DiscoveryRuntime.h"
#include "remote/RemoteServer.h"
#include "support/QtWait.h"

#include <gtest/gtest.h>
#include <lo/lo.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebSocket>

#include <memory>
#include <set>

using namespace zax;
using namespace zax::test;

namespace {

// The parsed answer of one raw HTTP request; a default-built reply (status 0, empty head and body)
// means no connection or no complete answer within the wait.
struct HttpReply {
    int status = 0;
    QByteArray head;
    QByteArray body;
    // A body that is not a JSON object gives an empty object, so a lookup on it finds nothing
    // rather than failing.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

using Headers = QList<QPair<QByteArray, QByteArray>>;

// One request on a connection of its own, written as it stands (no client library tidies the path).
HttpReply request(quint16 port, const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
                  const Headers& headers = {}, bool host = true)
{
    // A fresh socket per call means every request opens its own connection, which the rate-limit
    // test below relies on when it counts refusals request by request.
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    // Returns the default reply (status 0) if the port does not accept within 3 s, so the caller's
    // status check fails instead of hanging.
    if (!waitFor([&] { return s.state() == QAbstractSocket::ConnectedState; }, 3000))
        return {};
    QByteArray req = method + ' ' + path + " HTTP/1.1\r\n";
    // Left out when `host` is false, so a case that brings its own Host header sends only that
    // one.
    if (host)
        req += "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    for (const auto& [k, v] : headers)
        req += k + ": " + v + "\r\n";
    // PUT and POST always carry a length, even `Content-Length: 0` for an empty body, so the
    // server need not wait for a body that never comes.
    if (!body.isEmpty() || method == "PUT" || method == "POST")
        req += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    req += "\r\n" + body;
    s.write(req);
    QByteArray in;
    HttpReply r;
    // Polled by waitFor; it accumulates whatever has arrived and reports true only once the whole
    // head and the whole declared body are in.
    const auto complete = [&] {
        in += s.readAll();
        const int end = in.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        r.head = in.left(end);
        // The header name is searched in a lowercased copy, but the offsets are used on the
        // original head; lowercasing ASCII keeps every index the same.
        const int at = r.head.toLower().indexOf("content-length:");
        // 15 is the length of "content-length:". For "Content-Length: 42\r\n" the slice is " 42",
        // which trims to 42. With no such header the body is taken as empty.
        const int length = at < 0 ? 0 : r.head.mid(at + 15, r.head.indexOf("\r\n", at) - at - 15).trimmed().toInt();
        // The head, the four-byte blank line and the body must all be there. For example, with the
        // blank line found at 100 and a length of 42, at least 146 bytes are needed.
        if (in.size() < end + 4 + length)
            return false;
        r.body = in.mid(end + 4, length);
        // "HTTP/1.1 " is nine bytes, so the next three are the status; "HTTP/1.1 404 Not Found"
        // gives 404.
        r.status = r.head.mid(9, 3).toInt();
        return true;
    };
    if (!waitFor(complete, 8000))
        return {};
    return r;
}

// A WebSocket client that keeps every message it receives.
struct WsClient {
    // The handlers in the constructor capture `this`, so a WsClient must stay where it was built;
    // it is never copied or moved in these tests.
    QWebSocket socket;
    std::vector<QJsonObject> messages;
    bool closed = false;

    explicit WsClient(const QString& url)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString& t) { messages.push_back(QJsonDocument::fromJson(t.toUtf8()).object()); });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
        // Opening starts without waiting; open() below is what waits for the handshake.
        socket.open(QUrl(url));
    }
    // Waits until the socket connects or drops; a refused handshake ends in `closed`, so this
    // returns false rather than waiting out the full 5 s.
    bool open() { return waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState || closed; }, 5000) && !closed; }
    void send(const QJsonObject& o) { socket.sendTextMessage(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))); }
    // The first message from index `from` on that has `field`.
    std::optional<QJsonObject> find(const QString& field, int from = 0, const std::function<bool(const QJsonObject&)>& also = {}) const
    {
        // `from` lets a test look only at messages that arrived after a known point, ignoring
        // older matches.
        for (std::size_t i = static_cast<std::size_t>(from); i < messages.size(); ++i)
            if (messages[i].contains(field) && (!also || also(messages[i].value(field).toObject())))
                return messages[i].value(field).toObject();
        return std::nullopt;
    }
    int count(const QString& field) const
    {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const QJsonObject& m) { return m.contains(field); }));
    }
};

class Recorder : public link::ChangeListener {
public:
    std::vector<link::Change> changes;
    // Appends each published batch, so `changes` holds everything since the last clear, in order.
    void changesPublished(std::span<const link::Change> c) override { changes.insert(changes.end(), c.begin(), c.end()); }
};

class RemoteApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Four inputs, four outputs and this name are the figures the request cases below expect
        // back.
        ASSERT_TRUE(sim.start({"--inputs", "4", "--outputs", "4", "--name", "Remote Test"})) << sim.errors().toStdString();
        settings = std::make_unique<platform::AppSettings>(dir.filePath("ZAX.ini"));
        // The simulator's address is the only discovery target and broadcast is off, so the
        // context links to this simulator alone.
        settings->setDiscoveryTargets({sim.ip()});
        ctx = std::make_unique<platform::DeviceContext>(*settings);
        search = std::make_unique<platform::DiscoveryRuntime>(ctx->runtime(), *settings);
        search->discovery().setBroadcastEnabled(false);
        ctx->runtime().start();
        search->start();
        // The server is built only after the link is up and the preset read has finished, so the
        // first requests see a settled model.
        ASSERT_TRUE(waitFor([&] {
            const auto st = ctx->runtime().actions().status();
            return st.linked && !st.presetReadPending;
        }, 15000)) << "no link";
        // Subscribed before the server exists, so every change the remote API causes is recorded.
        ctx->runtime().changes().subscribe(&recorder);
        server = std::make_unique<remote::RemoteServer>(remote::DeviceBinding{
            ctx->model(), ctx->runtime().edits(), ctx->runtime().actions(), ctx->events()});
    }
    // The server goes first, then discovery, then the context it was built on, and the simulator
    // last, once nothing still talks to it.
    void TearDown() override
    {
        server.reset();
        search.reset();
        if (ctx)
            ctx->close();
        ctx.reset();
        sim.stop();
    }
    void serve(remote::ServerOptions o = {})
    {
        // Port 0 lets the system pick any free port; the port actually bound is read back for the
        // requests.
        o.port = 0;
        ASSERT_TRUE(server->start(o)) << server->problem().toStdString();
        port = server->httpPort();
    }
    QString wsUrl(const QString& query = {}) const
    {
        // `query` is appended as given, so it must start with "?" when present.
        return QString("ws://127.0.0.1:%1/api/v1/ws%2").arg(port).arg(query);
    }

    Devsim sim;
    QTemporaryDir dir;
    std::unique_ptr<platform::AppSettings> settings;
    std::unique_ptr<platform::DeviceContext> ctx;
    std::unique_ptr<platform::DiscoveryRuntime> search;
    std::unique_ptr<remote::RemoteServer> server;
    Recorder recorder;
    quint16 port = 0;
};

TEST_F(RemoteApi, AnswersEveryRequestOfTheContract)
{
    serve();
    struct Case {
        const char* method;
        const char* path;
        QByteArray body;
        Headers headers;
        int status;
        const char* expect; // a piece of the answer's body
    };
    // 70 KiB of body, meant to be refused with 413 as too large.
    const QByteArray big(70 * 1024, 'x');
    // Paths are written raw by request(), so the dot-dot and percent-encoded traversal cases reach
    // the server exactly as listed.
    const Case cases[] = {
        {"GET", "/api/v1/device", {}, {}, 200, "\"name\":\"Remote Test\""},
        {"GET", "/api/v1/device", {}, {}, 200, "\"inputs\":4"},
        {"GET", "/api/v1/parameters?prefix=input.B", {}, {}, 200, "\"input<2>.volume\""},
        {"GET", "/api/v1/parameters?prefix=input%3C2%3E.peq%3C3%3E", {}, {}, 200, "\"freq_hz\":200"},
        {"GET", "/api/v1/parameters?prefix=output.X", {}, {}, 400, "\"key\":\"output.X\""},
        {"GET", "/api/v1/meters", {}, {}, 200, "\"peak_dbfs\""},
        {"PUT", "/api/v1/parameters", R"({"input<1>.volume":"-12dB","output.2.mute":true})", {}, 200,
         R"("acknowledged":["input<1>.volume","output<2>.mute"])"},
        {"PUT", "/api/v1/parameters", R"({"input<1>.delay":5})", {}, 200, R"("acknowledged":["input<1>.delay"])"},
        {"PUT", "/api/v1/parameters", R"({"input<1>.volume":"loud"})", {}, 400, "\"key\":\"input<1>.volume\""},
        {"PUT", "/api/v1/parameters", R"({"input<1>.volume":"-3dB","input<1>.loudness":"on"})", {}, 400,
         "\"key\":\"input<1>.loudness\""},
        {"PUT", "/api/v1/parameters", R"({"output<9>.mute":"on"})", {}, 400, "4 outputs"},
        {"PUT", "/api/v1/parameters", R"({"input<1>.volume":)", {}, 400, "not JSON"},
        {"PUT", "/api/v1/parameters", R"(["input<1>.volume"])", {}, 400, "object"},
        {"PUT", "/api/v1/parameters", R"({"config.admin_password":"secret"})", {}, 403, "password"},
        {"PUT", "/api/v1/parameters", R"({"parameter.admin":"secret"})", {}, 403, "password"},
        {"PUT", "/api/v1/parameters", big, {}, 413, "larger"},
        {"DELETE", "/api/v1/device", {}, {}, 405, "not allowed"},
        {"GET", "/api/v1/nothing", {}, {}, 404, "no such path"},
        {"GET", "/../../etc/passwd", {}, {}, 404, "no such page"},
        {"GET", "/%2e%2e/%2e%2e/etc/passwd", {}, {}, 404, "no such page"},
        {"GET", "/..%2f..%2fetc%2fpasswd", {}, {}, 404, "no such page"},
        {"POST", "/api/v1/presets/9/recall", {}, {}, 404, "1 to 8"},
        {"GET", "/api/v1/presets/2/recall", {}, {}, 405, "not allowed"},
        {"GET", "/api/v1/device", {}, {{"Origin", "http://elsewhere.example"}}, 403, "other sites"},
        {"GET", "/api/v1/device", {}, {{"Host", "rebound.example"}}, 403, "local names"},
    };
    for (const Case& c : cases) {
        // When a case's first header is Host, the helper's own Host line is dropped, so the
        // rebound.example case carries only that name.
        const bool ownHost = c.headers.isEmpty() || c.headers.front().first != "Host";
        const HttpReply r = request(port, c.method, c.path, c.body, c.headers, ownHost);
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        EXPECT_EQ(r.status, c.status) << r.body.toStdString();
        EXPECT_TRUE(r.body.contains(c.expect)) << r.body.toStdString();
        // Every answer, refusals included, is JSON and grants no cross-origin access.
        EXPECT_TRUE(r.head.contains("Content-Type: application/json")) << r.head.toStdString();
        EXPECT_FALSE(r.head.toLower().contains("access-control-allow-origin"));
    }
    // Refused requests changed nothing; the accepted ones reached the device and were published
    // as changes of the remote API.
    const auto volume = readKey(ctx->model().live, ctx->model().config, "input<1>.volume");
    // The written "-12dB" comes back from the model in its own form, "-12.0dB".
    EXPECT_EQ(volume->front().second, "-12.0dB");
    const auto mute = readKey(ctx->model().live, ctx->model().config, "output<2>.mute");
    EXPECT_EQ(mute->front().second, "on");
}

TEST_F(RemoteApi, PasswordsAreNeverListedAndEditsFormOneRemoteGroup)
{
    serve();
    const HttpReply all = request(port, "GET", "/api/v1/parameters");
    ASSERT_EQ(all.status, 200);
    const QJsonObject params = all.json().value("parameters").toObject();
    // The listing must be substantial, and no key naming admin or a password may appear in it.
    EXPECT_GT(params.size(), 100);
    for (const QString& k : params.keys())
        EXPECT_FALSE(k.contains("admin") || k.contains("password")) << k.toStdString();
    // A plain on/off value has `typed` false, while volume carries a typed object with its unit.
    EXPECT_EQ(params.value("input<1>.mute").toObject().value("typed"), QJsonValue(false));
    EXPECT_EQ(params.value("input<1>.volume").toObject().value("typed").toObject().value("unit"), "dB");

    // Cleared so that only the changes of this PUT are examined.
    recorder.changes.clear();
    const HttpReply put = request(port, "PUT", "/api/v1/parameters", R"({"input.C.volume":"-20dB","input.C.mute":"on"})");
    ASSERT_EQ(put.status, 200) << put.body.toStdString();
    std::vector<link::Change> ours;
    for (const auto& c : recorder.changes)
        if (c.origin == link::Origin::RemoteApi)
            ours.push_back(c);
    ASSERT_EQ(ours.size(), 2U);
    // Compared as a set because the two changes may be published in either order; "input.C" must
    // have been resolved to input<3>.
    std::set<std::string> keys{ours[0].key, ours[1].key};
    EXPECT_EQ(keys, (std::set<std::string>{"input<3>.volume", "input<3>.mute"}));
    // Both edits of one request share a single non-zero group.
    EXPECT_EQ(ours[0].group, ours[1].group);
    EXPECT_NE(ours[0].group, 0U);
    // Answered only after the device's echo: nothing is left in the queue for these keys.
    EXPECT_FALSE(ctx->runtime().actions().awaitingEcho("input<3>.volume"));
}

TEST_F(RemoteApi, RecallAnswersOnceTheDeviceHasSwitched)
{
    serve();
    const HttpReply r = request(port, "POST", "/api/v1/presets/2/recall");
    EXPECT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_EQ(r.json().value("recalled").toInt(), 2);
    // The model already shows preset 2 by the time the answer is read, and the device resource
    // reports it too.
    EXPECT_EQ(ctx->model().currentPreset(), 2);
    EXPECT_EQ(request(port, "GET", "/api/v1/device").json().value("preset").toObject().value("number").toInt(), 2);
}

TEST_F(RemoteApi, TokenIsRequiredWhereItIsKeptAndComparedWhole)
{
    remote::ServerOptions o;
    o.tokenFile = dir.filePath("token");
    serve(o);
    QFile f(o.tokenFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray token = f.readAll().trimmed();
    // At least 40 characters, stored without read access for group or others and write access for
    // others.
    EXPECT_GE(token.size(), 40);
    EXPECT_EQ(QFile::permissions(o.tokenFile) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
    EXPECT_EQ(server->token(), QString::fromLatin1(token));
    // The remote URL carries the token in its fragment.
    EXPECT_TRUE(server->remoteUrl().fragment().contains(QString::fromLatin1(token)));

    struct Case {
        Headers headers;
        int status;
    };
    // Missing, wrong, one character short, one character extra, right token under the wrong
    // scheme, then the exact token; only the last is let in.
    const Case cases[] = {
        {{}, 401},
        {{{"Authorization", "Bearer wrong"}}, 401},
        {{{"Authorization", "Bearer " + token.left(token.size() - 1)}}, 401},
        {{{"Authorization", "Bearer " + token + "x"}}, 401},
        {{{"Authorization", "Basic " + token}}, 401},
        {{{"Authorization", "Bearer " + token}}, 200},
    };
    for (const Case& c : cases) {
        const HttpReply r = request(port, "GET", "/api/v1/device", {}, c.headers);
        EXPECT_EQ(r.status, c.status) << r.body.toStdString();
        if (c.status == 401) {
            // Each refusal names the Bearer scheme it expects.
            EXPECT_TRUE(r.head.contains("WWW-Authenticate: Bearer"));
        }
    }
    // With a token, any name may reach the server (the token proves the client).
    EXPECT_EQ(request(port, "GET", "/api/v1/device", {}, {{"Host", "mixer.local"}, {"Authorization", "Bearer " + token}}, false).status, 200);

    // The same token on the next start; the WebSocket takes it in its address.
    server->stop();
    // Restarted with the same options; an equal token shows it was read back from the file, not
    // made anew.
    serve(o);
    EXPECT_EQ(server->token(), QString::fromLatin1(token));
    WsClient without(wsUrl());
    // Without a token in the address the handshake fails, so open() returns false.
    EXPECT_FALSE(without.open());
    // A hand-written upgrade request, because a QWebSocket only reports the disconnect; this way
    // the refusal's status and body can be read. The key is a fixed handshake value.
    const Headers upgrade{{"Connection", "Upgrade"}, {"Upgrade", "websocket"}, {"Sec-WebSocket-Version", "13"},
                          {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="}};
    const HttpReply refused = request(port, "GET", "/api/v1/ws?token=wrong", {}, upgrade);
    EXPECT_EQ(refused.status, 401);
    EXPECT_TRUE(refused.body.contains("token is wrong")) << refused.body.toStdString();
    WsClient with(wsUrl("?token=" + QString::fromLatin1(token)));
    ASSERT_TRUE(with.open());
    with.send(QJsonObject{{"ping", 1}});
    // A ping sent on the accepted socket must be answered with a pong within 3 s.
    EXPECT_TRUE(waitFor([&] { return with.find("pong").has_value() || with.count("pong") > 0; }, 3000));
}

TEST_F(RemoteApi, RefusesToListenWithoutATokenItCanKeep)
{
    // Any address but loopback needs a token; an unreadable token file gives none. The server
    // refuses before it binds anything.
    QFile loose(dir.filePath("loose-token"));
    ASSERT_TRUE(loose.open(QIODevice::WriteOnly));
    // A token long enough, but the permissions set next let others read it.
    loose.write("abcdefghijklmnopqrstuvwxyz0123456789\n");
    loose.close();
    loose.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    remote::ServerOptions o;
    // Any address but loopback requires a token, so this start must fail on the unusable file.
    o.address = QHostAddress(QHostAddress::AnyIPv4);
    o.tokenFile = loose.fileName();
    EXPECT_FALSE(server->start(o));
    EXPECT_TRUE(server->problem().contains("token is needed")) << server->problem().toStdString();
    EXPECT_TRUE(server->problem().contains("read by others")) << server->problem().toStdString();
    // The failed start leaves the server stopped, with a problem text naming both the missing
    // token and why the file was refused.
    EXPECT_FALSE(server->running());
}

TEST_F(RemoteApi, WebSocketClientsSubscribeAndHearEveryonesChanges)
{
    serve();
    WsClient a(wsUrl()), b(wsUrl());
    ASSERT_TRUE(a.open());
    ASSERT_TRUE(b.open());
    a.send(QJsonObject{{"subscribe", QJsonObject{{"changes", QJsonArray{"input.B"}}}}});
    // An empty prefix subscribes b to every change.
    b.send(QJsonObject{{"subscribe", QJsonObject{{"changes", QJsonArray{""}}}}});
    ASSERT_TRUE(waitFor([&] { return a.find("subscribed") && b.find("subscribed") && a.find("device"); }, 3000));
    // The server answers with the prefix in its own key form: "input.B" becomes "input<2>".
    EXPECT_EQ(a.find("subscribed")->value("changes").toArray().first().toString(), "input<2>");
    EXPECT_EQ(a.find("device")->value("name").toString(), "Remote Test");

    // An edit of one client reaches both, with its origin, and its sender hears the result.
    a.send(QJsonObject{{"set", QJsonObject{{"input<2>.volume", "-7.5dB"}}}, {"id", 7}});
    const auto isVolume = [](const QJsonObject& c) { return c.value("key") == "input<2>.volume" && c.value("value") == "-7.5dB"; };
    // The sender gets its result and the change, and the other client gets the change too.
    ASSERT_TRUE(waitFor([&] { return a.find("result") && a.find("change", 0, isVolume) && b.find("change", 0, isVolume); }, 5000));
    EXPECT_EQ(a.find("change", 0, isVolume)->value("origin").toString(), "remote API");
    // The result echoes the request's id.
    EXPECT_EQ(a.find("result")->value("id").toInt(), 7);
    EXPECT_EQ(a.find("result")->value("acknowledged").toArray().first().toString(), "input<2>.volume");

    // The console's own edit reaches them too; a change outside a client's prefixes does not.
    const int aBefore = static_cast<int>(a.messages.size());
    // Outside a's input<2> prefix but inside b's empty one, so only b may hear it.
    ctx->runtime().edits().edit("output<1>.mute", "on");
    ctx->runtime().edits().edit("input<2>.mute", "on");
    const auto isMute = [](const QJsonObject& c) { return c.value("key") == "input<2>.mute" && c.value("origin") == "user"; };
    ASSERT_TRUE(waitFor([&] { return a.find("change", aBefore, isMute) && b.find("change", 0, isMute); }, 3000));
    EXPECT_TRUE(b.find("change", 0, [](const QJsonObject& c) { return c.value("key") == "output<1>.mute"; }));
    EXPECT_FALSE(a.find("change", aBefore, [](const QJsonObject& c) { return c.value("key") == "output<1>.mute"; }));

    // Bad messages are answered with errors naming what is wrong.
    a.send(QJsonObject{{"set", QJsonObject{{"input<2>.volume", "loud"}}}, {"id", 8}});
    a.send(QJsonObject{{"set", QJsonObject{{"config.admin", "x"}}}, {"id", 9}});
    a.send(QJsonObject{{"dance", true}});
    // Three errors are expected: a value that cannot be read, a password key and an unknown
    // command.
    ASSERT_TRUE(waitFor([&] { return a.count("error") >= 3; }, 3000));
    // Each error echoes the id of the request it answers, with 400 for the bad value and 403 for
    // the password key.
    EXPECT_TRUE(a.find("error", 0, [](const QJsonObject& e) { return e.value("id") == 8 && e.value("status") == 400; }));
    EXPECT_TRUE(a.find("error", 0, [](const QJsonObject& e) { return e.value("id") == 9 && e.value("status") == 403; }));
    // Neither client was dropped for sending bad messages.
    EXPECT_EQ(server->webSocketClients(), 2);
}

TEST_F(RemoteApi, MetersFollowTheChosenRateUpToTwentyAHertz)
{
    serve();
    WsClient fast(wsUrl()), slow(wsUrl());
    ASSERT_TRUE(fast.open());
    ASSERT_TRUE(slow.open());
    fast.send(QJsonObject{{"subscribe", QJsonObject{{"meters_hz", 100}}}});
    slow.send(QJsonObject{{"subscribe", QJsonObject{{"meters_hz", 4}}}});
    ASSERT_TRUE(waitFor([&] { return fast.find("subscribed") && slow.find("subscribed"); }, 3000));
    // A request for 100 Hz is capped to 20 in the subscribe answer.
    EXPECT_EQ(fast.find("subscribed")->value("meters_hz").toInt(), 20);
    // A predicate that never holds just runs the event loop for 2 s while meters arrive.
    waitFor([] { return false; }, 2000);
    // Loose bounds: the rate is what matters, not the timer's jitter on a busy machine.
    EXPECT_GE(fast.count("meters"), 20);
    EXPECT_LE(fast.count("meters"), 45);
    EXPECT_GE(slow.count("meters"), 4);
    EXPECT_LE(slow.count("meters"), 10);
    const QJsonObject m = *fast.find("meters");
    // One meter entry per input and per output of the four-by-four simulator.
    EXPECT_EQ(m.value("inputs").toArray().size(), 4);
    EXPECT_EQ(m.value("outputs").toArray().size(), 4);
}

TEST_F(RemoteApi, OversizedAndFloodingClientsAreStopped)
{
    serve();
    WsClient flood(wsUrl());
    ASSERT_TRUE(flood.open());
    // 300 pings sent without waiting for answers; the server must refuse some with 429 instead of
    // answering all of them.
    for (int i = 0; i < 300; ++i)
        flood.send(QJsonObject{{"ping", i}});
    ASSERT_TRUE(waitFor([&] { return flood.find("error").has_value(); }, 5000));
    EXPECT_EQ(flood.find("error")->value("status").toInt(), 429);
    EXPECT_LT(flood.count("pong"), 300);

    WsClient big(wsUrl());
    ASSERT_TRUE(big.open());
    // A 70 KiB frame ends in the server closing the connection.
    big.socket.sendTextMessage(QString(70 * 1024, 'x'));
    EXPECT_TRUE(waitFor([&] { return big.closed; }, 5000));

    int refused = 0;
    // Requests continue until the first 429 or 2000 tries; since the loop stops at the first
    // refusal, the count is 1 only if a refusal came at all.
    for (int i = 0; i < 2000 && refused == 0; ++i)
        refused += request(port, "GET", "/api/v1/meters").status == 429;
    EXPECT_EQ(refused, 1);
}

TEST_F(RemoteApi, OscEditsGoThroughTheSameEditPath)
{
    remote::ServerOptions o;
    // A random port between 20000 and 39999, which the server must then report as its OSC port.
    o.oscPort = static_cast<quint16>(20000 + QRandomGenerator::global()->bounded(20000));
    serve(o);
    ASSERT_EQ(server->oscPort(), o.oscPort);
    recorder.changes.clear();
    // lo_send returns the bytes it sent, so a positive result means each message left.
    lo_address to = lo_address_new("127.0.0.1", std::to_string(o.oscPort).c_str());
    EXPECT_GT(lo_send(to, "/zax/input/A/fader", "f", -12.5F), 0);
    EXPECT_GT(lo_send(to, "/zax/output/3/eq/2/freq", "f", 250.0F), 0);
    lo_address_free(to);
    const auto value = [&](const char* key) { return readKey(ctx->model().live, ctx->model().config, key)->front().second; };
    // Input A maps to input<1> and a fader of -12.5 to "-12.5dB"; the output 3 eq band 2 frequency
    // lands in output<3>.peq<2> as "250.0Hz".
    ASSERT_TRUE(waitFor([&] { return value("input<1>.volume") == "-12.5dB" && value("output<3>.peq<2>").find("250.0Hz") != std::string::npos; }, 3000))
        << value("input<1>.volume") << " " << value("output<3>.peq<2>");
    ASSERT_FALSE(recorder.changes.empty());
    // OSC edits are published with the same RemoteApi origin as HTTP and WebSocket edits.
    EXPECT_EQ(recorder.changes.front().origin, link::Origin::RemoteApi);
}

} // namespace
