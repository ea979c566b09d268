#pragma once
// One UDP socket: bound to an address and port, sending datagrams, delivering received ones with
// the sender's address and port. Errors are reported as values, never thrown.

#include "protocol/Bytes.h"

#include <QHostAddress>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QUdpSocket;

namespace zax::platform {

struct Datagram {
    QHostAddress sender;
    std::uint16_t senderPort = 0;
    Bytes data;
};

class UdpEndpoint {
public:
    UdpEndpoint();
    ~UdpEndpoint();
    UdpEndpoint(const UdpEndpoint&) = delete;
    UdpEndpoint& operator=(const UdpEndpoint&) = delete;

    // Binds to `address` (AnyIPv4 when null) and `port` (0: any free port). `shared` lets several
    // endpoints of this host bind the same port (each hears the broadcasts sent to it). Sending
    // to the broadcast address is always allowed.
    bool bind(const QHostAddress& address, std::uint16_t port, bool shared = false);
    void close();
    bool isBound() const;
    QHostAddress localAddress() const;
    std::uint16_t localPort() const;

    bool sendTo(const QHostAddress& host, std::uint16_t port, ByteSpan data);
    QString errorString() const { return m_error; }

    // Called for every datagram received, on the thread that owns the endpoint.
    std::function<void(const Datagram&)> onDatagram;

private:
    void readPending();

    std::unique_ptr<QUdpSocket> m_socket;
    QString m_error;
};

// The local address through which `host` is reached (no datagram is sent).
QHostAddress routeTo(const QHostAddress& host);

} // namespace zax::platform
