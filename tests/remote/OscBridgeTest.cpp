// The bridge on a real UDP socket on 127.0.0.1, with clients in the same process: one that uses
// liblo only to write and read messages over a Qt socket (so it can hear answers on loopback), and
// liblo's own sender.
#include "remote/OscBridge.h"

#include "OscFakeDevice.h"
#include "support/QtWait.h"

#include <gtest/gtest.h>

#include <QUdpSocket>

#include <lo/lo.h>

#include <cstring>

namespace zax::remote {
namespace {

// How long each wait for a datagram or an edit may take before the test gives up.
constexpr int kWaitMs = 3000;

// Builds OSC wire bytes with liblo: f arguments become floats, s strings, and every other tag an
// int32. lo_message_length sizes the buffer before the message is serialised into it.
QByteArray encode(const OscMessage& message)
{
    lo_message m = lo_message_new();
    for (const auto& a : message.args) {
        if (a.type == 'f')
            lo_message_add_float(m, static_cast<float>(a.number));
        else if (a.type == 's')
            lo_message_add_string(m, a.text.c_str());
        else
            lo_message_add_int32(m, static_cast<std::int32_t>(a.number));
    }
    std::size_t length = lo_message_length(m, message.address.c_str());
    QByteArray bytes(static_cast<qsizetype>(length), '\0');
    lo_message_serialise(m, message.address.c_str(), bytes.data(), &length);
    lo_message_free(m);
    return bytes;
}

// Returns nothing when liblo cannot parse the bytes. The address is the C string at the start of
// the datagram, and tags other than i, f and s keep only the tag.
std::optional<OscMessage> decode(QByteArray bytes)
{
    int result = 0;
    lo_message m = lo_message_deserialise(bytes.data(), static_cast<std::size_t>(bytes.size()), &result);
    if (!m)
        return std::nullopt;
    OscMessage out{std::string(bytes.constData()), {}};
    const char* types = lo_message_get_types(m);
    lo_arg** argv = lo_message_get_argv(m);
    for (int i = 0; i < lo_message_get_argc(m); ++i) {
        if (types[i] == 'i')
            out.args.push_back(OscArg::int32(argv[i]->i));
        else if (types[i] == 'f')
            out.args.push_back(OscArg::real(argv[i]->f));
        else if (types[i] == 's')
            out.args.push_back(OscArg::string(&argv[i]->s));
        else
            out.args.push_back(OscArg{types[i], 0, {}});
    }
    lo_message_free(m);
    return out;
}

// A loopback UDP socket on a port the system picks; it sends to the bridge, reads the answers, and
// records which port each answer came from.
class Client {
public:
    explicit Client(quint16 bridgePort)
        : m_bridgePort(bridgePort)
    {
        EXPECT_TRUE(m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0));
    }

    void send(const OscMessage& m) { sendRaw(encode(m)); }
    void sendRaw(const QByteArray& bytes)
    {
        m_socket.writeDatagram(bytes, QHostAddress(QHostAddress::LocalHost), m_bridgePort);
    }

    // The next message that comes back, within a few seconds.
    std::optional<OscMessage> next()
    {
        // Waits up to kWaitMs, then reads exactly one datagram, sized by pendingDatagramSize.
        if (!test::waitFor([this] { return m_socket.hasPendingDatagrams(); }, kWaitMs))
            return std::nullopt;
        QByteArray bytes(static_cast<qsizetype>(m_socket.pendingDatagramSize()), '\0');
        QHostAddress from;
        m_socket.readDatagram(bytes.data(), bytes.size(), &from, &lastSenderPort);
        return decode(bytes);
    }

    quint16 lastSenderPort = 0;

private:
    QUdpSocket m_socket;
    quint16 m_bridgePort;
};

// start builds the bridge from the fake device's hooks, optionally requiring a token. It listens
// on port 0 so the system picks a free port.
struct BridgeFixture : ::testing::Test {
    test::OscFakeDevice device;
    std::unique_ptr<OscBridge> bridge;

    void start(bool tokenRequired = false)
    {
        bridge = std::make_unique<OscBridge>(device.hooks(tokenRequired));
        QString why;
        ASSERT_TRUE(bridge->listen(QHostAddress(QHostAddress::LocalHost), 0, &why)) << why.toStdString();
        ASSERT_NE(bridge->port(), 0);
    }

    // Polls the fake device's edit log until it holds at least n edits or the wait runs out.
    bool waitForEdits(std::size_t n)
    {
        return test::waitFor([&] { return device.edits.size() >= n; }, kWaitMs);
    }
};

using Edit = std::pair<std::string, std::string>;

TEST_F(BridgeFixture, EditsAndFeedbackTravelOverLoopback)
{
    start();
    Client client(bridge->port());
    client.send({"/zax/input/A/fader", {OscArg::real(-12.5)}});
    ASSERT_TRUE(waitForEdits(1));
    EXPECT_EQ(device.edits[0], (Edit{"input<1>.volume", "-12.5dB"}));

    client.send({"/zax/subscribe", {OscArg::string("/zax/input/B")}});
    // Messages are handled in order: once the query is answered, the subscription stands.
    client.send({"/zax/input/B/mute", {}});
    auto answer = client.next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (OscMessage{"/zax/input/B/mute", {OscArg::int32(0)}}));

    // Three changes: one inside the subscribed prefix, one outside it, and one for a band of input
    // 2. The subscriber should hear the first and the band's four messages, and nothing for input
    // 3.
    link::Change change{"input<2>.mute", "off", "on", link::Origin::Device, 0, {}};
    bridge->changed(change);
    bridge->changed({"input<3>.mute", "off", "on", link::Origin::Device, 0, {}}); // not covered
    bridge->changed({"input<2>.peq<3>", "", "PARAMETRIC,200.0Hz,4.09,-1.5dB", link::Origin::User, 0, {}});
    auto feedback = client.next();
    ASSERT_TRUE(feedback);
    EXPECT_EQ(*feedback, (OscMessage{"/zax/input/B/mute", {OscArg::int32(1)}}));
    // Answers come from the bridge's own port, so a client can talk to one address.
    EXPECT_EQ(client.lastSenderPort, bridge->port());
    // The band's messages must arrive in freq, gain, q, type order. q travels as a float, so it is
    // compared as one.
    std::vector<std::string> bandAddresses;
    for (int i = 0; i < 4; ++i) {
        auto m = client.next();
        ASSERT_TRUE(m);
        bandAddresses.push_back(m->address);
        if (m->address.ends_with("/q")) {
            EXPECT_FLOAT_EQ(static_cast<float>(m->args.at(0).number), 4.09f);
        }
    }
    EXPECT_EQ(bandAddresses, (std::vector<std::string>{"/zax/input/B/eq/3/freq", "/zax/input/B/eq/3/gain",
                                                       "/zax/input/B/eq/3/q", "/zax/input/B/eq/3/type"}));

    // An unknown input letter is answered on /zax/error with the reason as text.
    client.send({"/zax/input/Z/fader", {OscArg::real(0)}});
    auto error = client.next();
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, (OscMessage{"/zax/error", {OscArg::string("no input Z")}}));
}

TEST_F(BridgeFixture, LiblosOwnSenderAndBundlesAreUnderstood)
{
    start();
    // liblo's sender has its own socket, so no answers are read here; the edits are checked on the
    // device instead.
    lo_address to = lo_address_new("127.0.0.1", std::to_string(bridge->port()).c_str());
    ASSERT_NE(to, nullptr);
    EXPECT_GT(lo_send(to, "/zax/input/C/mute", "i", 1), 0);
    // An immediate bundle with two band-field messages. Each is applied in turn, so the type edit
    // starts from the new frequency.
    lo_bundle b = lo_bundle_new(LO_TT_IMMEDIATE);
    lo_message first = lo_message_new();
    lo_message_add_float(first, 250.0f);
    lo_message second = lo_message_new();
    lo_message_add_string(second, "BAND_PASS");
    lo_bundle_add_message(b, "/zax/output/4/eq/2/freq", first);
    lo_bundle_add_message(b, "/zax/output/4/eq/2/type", second);
    EXPECT_GT(lo_send_bundle(to, b), 0);
    lo_bundle_free_recursive(b);
    lo_address_free(to);

    ASSERT_TRUE(waitForEdits(3));
    EXPECT_EQ(device.edits[0], (Edit{"input<3>.mute", "on"}));
    EXPECT_EQ(device.edits[1].first, "output<4>.peq<2>");
    // Only the first 17 characters, the type and frequency, are compared.
    EXPECT_EQ(device.value("output<4>.peq<2>").value_or("").substr(0, 17), "BAND_PASS,250.0Hz");
}

TEST_F(BridgeFixture, WithATokenASenderMustAuthenticateFirst)
{
    start(true);
    Client client(bridge->port());
    // Before auth, any edit is refused with token needed, and nothing reaches the device.
    client.send({"/zax/input/A/fader", {OscArg::real(-6)}});
    auto refusal = client.next();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, (OscMessage{"/zax/error", {OscArg::string("token needed")}}));
    EXPECT_TRUE(device.edits.empty());

    // Auth and the edit are sent back to back; because messages are handled in order, the edit
    // already counts as authenticated.
    client.send({"/zax/auth", {OscArg::string(device.token)}});
    client.send({"/zax/input/A/fader", {OscArg::real(-6)}});
    ASSERT_TRUE(waitForEdits(1));
    EXPECT_EQ(device.edits[0], (Edit{"input<1>.volume", "-6.0dB"}));
}

TEST_F(BridgeFixture, MalformedDatagramsAreDroppedAndTheBridgeCarriesOn)
{
    start();
    Client client(bridge->port());
    // Writes a 32-bit value big-endian, the form bundle element lengths take.
    auto be32 = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
        return b;
    };
    // The bundle marker with its terminating zero byte, then an eight-byte time tag of zeros.
    const QByteArray bundleHead = QByteArray("#bundle", 8) + QByteArray(8, '\0');
    QByteArray nested = encode({"/zax/input/A/mute", {OscArg::int32(1)}});
    // Wraps one valid message in ten bundles, each prefixed by its element length.
    for (int depth = 0; depth < 10; ++depth)
        nested = bundleHead + be32(static_cast<quint32>(nested.size())) + nested;
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("\x00\x01\x02\x03garbage", 11),
        QByteArray("/zax/input/A/mute"),                              // no type tags, no padding
        QByteArray("/zax\0\0\0\0,i\0\0\0\0", 12),                      // the int is missing
        bundleHead.left(12),                                          // cut inside the time tag
        bundleHead + be32(0x7FFFFFF0) + QByteArray(8, 'x'),           // an element longer than the bundle
        bundleHead + be32(6) + QByteArray(8, 'x'),                    // a length that is no multiple of 4
        nested,                                                       // bundles nested too deep
        QByteArray(20000, '/'),                                       // far larger than any message of ours
    };
    // All malformed datagrams go first. The query after them must still be answered, and no edit
    // may get through, not even the nested mute.
    for (const auto& bytes : cases)
        client.sendRaw(bytes);
    client.send({"/zax/master/mute", {}});
    auto answer = client.next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (OscMessage{"/zax/master/mute", {OscArg::int32(0)}}));
    EXPECT_TRUE(device.edits.empty());
}

TEST_F(BridgeFixture, ListeningOnATakenPortFailsWithAReason)
{
    // Holding a port with another socket makes the bridge's bind fail. The bridge must give a
    // reason, keep port 0, and still be able to listen again on a free port.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress(QHostAddress::LocalHost), 0));
    OscBridge b(device.hooks());
    QString why;
    EXPECT_FALSE(b.listen(QHostAddress(QHostAddress::LocalHost), holder.localPort(), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(b.port(), 0);
    EXPECT_TRUE(b.listen(QHostAddress(QHostAddress::LocalHost), 0, &why));
    EXPECT_NE(b.port(), 0);
}

} // namespace
} // namespace zax::remote
