/*
 * Carries OSC over a Qt UDP socket: each readable datagram is size-checked, split into its
 * messages (through nested bundles) and decoded with liblo into OscArg lists, which
 * OscSession::receive turns into replies. Device changes and preset switches go through the same
 * session to its subscribers. Impl owns the session, the socket and a monotonic clock whose
 * elapsed milliseconds are the session's time, so expiry and rate limits run on it. Every outgoing
 * message, answer or feedback, is serialised by liblo and written with the one bound socket, so
 * replies leave from the port the sender wrote to.
 */
#include "remote/OscBridge.h"

#include <QElapsedTimer>
#include <QUdpSocket>

#include <lo/lo.h>

#include <cstring>
#include <vector>

namespace zax::remote {

namespace {

// Our messages are a few dozen bytes; anything much larger is not for us.
constexpr qint64 kMaxDatagram = 8192;
// Nesting counts from the top-level packet at depth 0, so a bundle inside four levels of bundles
// is dropped with its contents; this bounds the recursion of dispatch.
constexpr int kMaxBundleDepth = 4;
// Shared by every message of one datagram, nested bundles included: the 65th message and those
// after it are dropped, so one datagram costs the session at most 64 receive calls.
constexpr int kMaxMessagesPerDatagram = 64;
// The eight bytes that open an OSC bundle, NUL included; the 16-byte minimum in dispatch is this
// tag plus the eight-byte time tag.
constexpr char kBundleTag[8] = {'#', 'b', 'u', 'n', 'd', 'l', 'e', '\0'};

std::uint32_t bigEndian32(const char* p)
{
    // Reads four bytes most significant first, as OSC writes sizes: the bytes 00 00 00 14 give 20.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t(u[0]) << 24) | (std::uint32_t(u[1]) << 16) | (std::uint32_t(u[2]) << 8) | std::uint32_t(u[3]);
}

// Copies the decoded arguments out of a liblo message so the message can be freed right after; the
// loop stops at argc or at the end of the type string, whichever comes first.
std::vector<OscArg> argsOf(lo_message m)
{
    std::vector<OscArg> out;
    const int argc = lo_message_get_argc(m);
    const char* types = lo_message_get_types(m);
    lo_arg** argv = lo_message_get_argv(m);
    for (int i = 0; i < argc && types && types[i]; ++i) {
        OscArg a;
        a.type = types[i];
        switch (types[i]) {
        case LO_INT32:
            a.number = argv[i]->i;
            break;
        case LO_INT64:
            a.number = static_cast<double>(argv[i]->h);
            break;
        case LO_FLOAT:
            a.number = argv[i]->f;
            break;
        case LO_DOUBLE:
            a.number = argv[i]->d;
            break;
        case LO_STRING:
        case LO_SYMBOL:
            // liblo keeps a string's characters in place of the argument, so its address is the
            // start of the text.
            a.text = &argv[i]->s;
            break;
        case LO_TRUE:
            a.number = 1;
            break;
        default: // F and the types we do not take keep just their tag
            break;
        }
        out.push_back(std::move(a));
    }
    return out;
}

} // namespace

class OscBridge::Impl {
public:
    explicit Impl(Hooks hooks)
        : session(std::move(hooks))
    {
        clock.start();
    }

    void readPending();
    void dispatch(const OscPeer& peer, const char* data, std::size_t size, int depth, int& budget);
    void send(const std::vector<OscOutgoing>& outgoing);
    std::int64_t now() const { return clock.elapsed(); }

    OscSession session;
    QUdpSocket socket;
    QElapsedTimer clock;
};

void OscBridge::Impl::readPending()
{
    // Drains every queued datagram on each readyRead, since one signal can stand for several
    // datagrams.
    while (socket.hasPendingDatagrams()) {
        const qint64 size = socket.pendingDatagramSize();
        // A negative size is Qt's error value; an oversized or failed datagram is still read, into
        // a zero-length buffer, so it leaves the queue and this loop moves on.
        if (size < 0 || size > kMaxDatagram) {
            char discard = 0;
            socket.readDatagram(&discard, 0);
            continue;
        }
        QByteArray data(static_cast<qsizetype>(size), Qt::Uninitialized);
        QHostAddress from;
        quint16 fromPort = 0;
        const qint64 read = socket.readDatagram(data.data(), size, &from, &fromPort);
        if (read <= 0)
            continue;
        int budget = kMaxMessagesPerDatagram;
        dispatch({from.toString().toStdString(), fromPort}, data.constData(), static_cast<std::size_t>(read), 0, budget);
    }
}

// One OSC packet: a message, or a bundle of packets whose time tags are ignored (everything is
// done on arrival). Malformed packets are dropped without an answer: they need not come from an
// OSC client at all.
void OscBridge::Impl::dispatch(const OscPeer& peer, const char* data, std::size_t size, int depth, int& budget)
{
    // A bundle is recognised by its tag and needs at least the tag and the time tag; everything
    // else is taken as a single message.
    if (size >= 16 && std::memcmp(data, kBundleTag, sizeof kBundleTag) == 0) {
        if (depth >= kMaxBundleDepth)
            return;
        std::size_t at = 16;
        // Each element is a four-byte size followed by that many bytes: with at 16 and a size of
        // 20, the element is bytes 20 to 39 and at moves to 40. A zero, unaligned or overrunning
        // size ends the whole bundle, keeping the elements already dispatched.
        while (at + 4 <= size && budget > 0) {
            const std::size_t length = bigEndian32(data + at);
            at += 4;
            if (length == 0 || length % 4 != 0 || length > size - at)
                return;
            dispatch(peer, data + at, length, depth + 1, budget);
            at += length;
        }
        return;
    }
    // A message must start with its address; the budget is checked here rather than in the bundle
    // loop, so nested bundles spend it too.
    if (budget <= 0 || size == 0 || data[0] != '/')
        return;
    --budget;
    // liblo checks the whole message; it wants a buffer it may write to.
    std::vector<char> copy(data, data + size);
    int result = 0;
    lo_message m = lo_message_deserialise(copy.data(), copy.size(), &result);
    if (!m)
        return;
    // The address is the text before the first NUL of the packet; with no NUL it is empty.
    const void* nul = std::memchr(copy.data(), '\0', copy.size());
    const std::string address(copy.data(), nul ? static_cast<const char*>(nul) - copy.data() : 0);
    const std::vector<OscArg> args = argsOf(m);
    lo_message_free(m);
    // Replies go out at once, before the next packet is looked at.
    send(session.receive(peer, address, args, now()));
}

void OscBridge::Impl::send(const std::vector<OscOutgoing>& outgoing)
{
    for (const auto& o : outgoing) {
        // When liblo cannot allocate a message, the rest of this batch is not sent.
        lo_message m = lo_message_new();
        if (!m)
            return;
        for (const auto& a : o.message.args) {
            // Only 'f' and 's' keep their type; every other tag is written as a 32-bit integer of
            // the truncated number.
            switch (a.type) {
            case 'f':
                lo_message_add_float(m, static_cast<float>(a.number));
                break;
            case 's':
                lo_message_add_string(m, a.text.c_str());
                break;
            default:
                lo_message_add_int32(m, static_cast<std::int32_t>(a.number));
                break;
            }
        }
        // The length liblo reports sizes the buffer; serialise may rewrite it, and the datagram is
        // written only when serialising succeeds.
        std::size_t length = lo_message_length(m, o.message.address.c_str());
        std::vector<char> bytes(length);
        if (lo_message_serialise(m, o.message.address.c_str(), bytes.data(), &length))
            socket.writeDatagram(bytes.data(), static_cast<qint64>(length),
                                 QHostAddress(QString::fromStdString(o.to.host)), o.to.port);
        lo_message_free(m);
    }
}

OscBridge::OscBridge(Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_impl(std::make_unique<Impl>(std::move(hooks)))
{
    // Reading happens only from this signal; the socket lives inside Impl, so the connection ends
    // when m_impl is destroyed.
    connect(&m_impl->socket, &QUdpSocket::readyRead, this, [this] { m_impl->readPending(); });
}

OscBridge::~OscBridge() = default;

bool OscBridge::listen(const QHostAddress& address, quint16 port, QString* why)
{
    // Closing first lets a later listen move the bridge to a new address or port; after a failed
    // bind the bridge is left unbound and port() reports 0.
    if (m_impl->socket.state() != QAbstractSocket::UnconnectedState)
        m_impl->socket.close();
    if (!m_impl->socket.bind(address, port)) {
        if (why)
            *why = QStringLiteral("OSC port %1 on %2: %3")
                       .arg(port)
                       .arg(address.toString(), m_impl->socket.errorString());
        return false;
    }
    return true;
}

quint16 OscBridge::port() const
{
    // localPort is reported only in BoundState, so a closed socket gives 0 even if it was bound
    // before.
    return m_impl->socket.state() == QAbstractSocket::BoundState ? m_impl->socket.localPort() : 0;
}

void OscBridge::changed(const link::Change& change)
{
    // Only the value after the change is used; the session picks the subscribers whose prefixes
    // cover the resulting addresses.
    m_impl->send(m_impl->session.changed(change.key, change.after, m_impl->now()));
}

void OscBridge::presetChanged(int preset)
{
    m_impl->send(m_impl->session.presetChanged(preset, m_impl->now()));
}

} // namespace zax::remote

// The bridge's meta-object in its own object file: whoever links the bridge alone does not pull
// in the rest of the library with the shared moc file.
#include "moc_OscBridge.cpp"
