/*
 * Wraps a Qt UDP socket that bind creates afresh, replacing any earlier one. readyRead is wired to
 * readPending, which copies each datagram into a Datagram for onDatagram. close detaches the
 * socket and defers its deletion, so a handler may close or rebind the endpoint while the loop
 * that called it is still running.
 */
#include "platform/UdpEndpoint.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QVariant>

namespace zax::platform {

UdpEndpoint::UdpEndpoint() = default;
UdpEndpoint::~UdpEndpoint() = default;

bool UdpEndpoint::bind(const QHostAddress& address, std::uint16_t port, bool shared)
{
    // The earlier socket goes first, so a failed bind leaves the endpoint unbound rather than on
    // its old port.
    close();
    m_socket = std::make_unique<QUdpSocket>();
    QAbstractSocket::BindMode mode = QAbstractSocket::DefaultForPlatform;
    if (shared)
        mode = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
    const QHostAddress a = address.isNull() ? QHostAddress(QHostAddress::AnyIPv4) : address;
    if (!m_socket->bind(a, port, mode)) {
        m_error = m_socket->errorString();
        m_socket.reset();
        return false;
    }
    m_socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(65535));
    // The socket is the connection's context, so the connection ends with the socket.
    QObject::connect(m_socket.get(), &QUdpSocket::readyRead, m_socket.get(), [this] { readPending(); });
    m_error.clear();
    return true;
}

void UdpEndpoint::close()
{
    if (m_socket) {
        // Dropping every connection first keeps readPending from running again for a socket that
        // is on its way out.
        m_socket->disconnect();
        m_socket->close();
        // A socket may be closed from inside its own read handler: delete it later.
        m_socket.release()->deleteLater();
    }
}

bool UdpEndpoint::isBound() const
{
    return m_socket && m_socket->state() == QAbstractSocket::BoundState;
}

QHostAddress UdpEndpoint::localAddress() const
{
    return m_socket ? m_socket->localAddress() : QHostAddress();
}

std::uint16_t UdpEndpoint::localPort() const
{
    return m_socket ? m_socket->localPort() : 0;
}

bool UdpEndpoint::sendTo(const QHostAddress& host, std::uint16_t port, ByteSpan data)
{
    if (!isBound()) {
        m_error = QStringLiteral("socket not bound");
        return false;
    }
    const qint64 n = m_socket->writeDatagram(reinterpret_cast<const char*>(data.data()),
                                             static_cast<qint64>(data.size()), host, port);
    // A partial write counts as a failure, just as -1 does.
    if (n != static_cast<qint64>(data.size())) {
        m_error = m_socket->errorString();
        return false;
    }
    return true;
}

void UdpEndpoint::readPending()
{
    // Keep a guard: a handler may close this endpoint.
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_socket->receiveDatagram();
        if (!d.isValid())
            break;
        Datagram out;
        out.sender = d.senderAddress();
        out.senderPort = static_cast<std::uint16_t>(d.senderPort());
        const QByteArray bytes = d.data();
        out.data.assign(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                        reinterpret_cast<const std::uint8_t*>(bytes.constData()) + bytes.size());
        // The datagram is copied before the handler runs, so closing the endpoint inside the
        // handler leaves out intact.
        if (onDatagram)
            onDatagram(out);
    }
}

QHostAddress routeTo(const QHostAddress& host)
{
    QUdpSocket probe;
    // Port 9 is only a target for the connect. A UDP connect sends nothing, and the probe closes
    // when it leaves scope.
    probe.connectToHost(host, 9, QIODevice::WriteOnly);
    return probe.localAddress();
}

} // namespace zax::platform
