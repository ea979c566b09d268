/*
 * Serves the link as its control transport over a UdpEndpoint, sending and delivering only while
 * active. rebind must succeed before send returns true or any datagram reaches onDatagram.
 * deactivate and a failed rebind stop both, and setDeviceAddress changes the sender filter without
 * rebinding.
 */
#include "platform/ControlSocket.h"

namespace zax::platform {

ControlSocket::ControlSocket()
{
    m_endpoint.onDatagram = [this](const Datagram& d) {
        if (!m_active || d.sender.toIPv4Address() != m_device.toIPv4Address())
            return;
        if (onDatagram)
            onDatagram(d.senderPort, d.data);
    };
}

bool ControlSocket::send(std::uint16_t port, ByteSpan data)
{
    if (!m_active)
        return false;
    return m_endpoint.sendTo(m_device, port, data);
}

void ControlSocket::deactivate()
{
    m_active = false;
}

void ControlSocket::setDeviceAddress(const std::string& deviceAddress)
{
    m_device = QHostAddress(QString::fromStdString(deviceAddress));
}

std::optional<std::uint16_t> ControlSocket::rebind(const std::string& localAddress, std::uint16_t localPort)
{
    m_active = false;
    const QHostAddress local = localAddress.empty() ? QHostAddress(QHostAddress::AnyIPv4)
                                                    : QHostAddress(QString::fromStdString(localAddress));
    // With port 0 the first bind already takes a free port, so the retry is made only for a named
    // port.
    if (!m_endpoint.bind(local, localPort) && !(localPort != 0 && m_endpoint.bind(local, 0)))
        return std::nullopt; // the previous port may be taken by now: any free one will do
    m_active = true;
    return m_endpoint.localPort();
}

} // namespace zax::platform
