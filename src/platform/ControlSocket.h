#pragma once
// The control socket of the link on a UdpEndpoint. Only datagrams from the linked device's
// address are delivered: another host on the network cannot speak for the device.

#include "link/LinkPorts.h"
#include "platform/UdpEndpoint.h"

#include <functional>

namespace zax::platform {

class ControlSocket : public link::ControlTransport {
public:
    ControlSocket();

    bool isActive() const override { return m_active; }
    bool send(std::uint16_t port, ByteSpan data) override;
    void deactivate() override;
    void setDeviceAddress(const std::string& deviceAddress) override;
    std::optional<std::uint16_t> rebind(const std::string& localAddress, std::uint16_t localPort) override;

    QString errorString() const { return m_endpoint.errorString(); }
    std::uint16_t localPort() const { return m_endpoint.localPort(); }

    // (source port, datagram) of every datagram from the device.
    std::function<void(std::uint16_t, ByteSpan)> onDatagram;

private:
    UdpEndpoint m_endpoint;
    QHostAddress m_device;
    bool m_active = false;
};

} // namespace zax::platform
