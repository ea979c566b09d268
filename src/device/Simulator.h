#pragma once
// One simulated device on its UDP sockets: the engine, the device ports bound to one IPv4
// address, the network faults between them, the state file and the operator's commands.

#include "device/DeviceEngine.h"
#include "device/DeviceFaults.h"
#include "platform/UdpEndpoint.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

namespace zax::device {

class Simulator {
public:
    Simulator(DeviceOptions options, ByteSpan state, QString statePath, DeviceFaults faults, bool verbose);

    // Binds every device port on the device's address, and the shared broadcast listeners;
    // false with the reason when a device port cannot be bound.
    bool bindAll(QString& error);
    // Periodic work of the engine (probe texts).
    void tick();
    // Writes the state file when the device changed since the last save (or always: `force`).
    void saveIfChanged(bool force = false);
    // One line of the operator's standard input; "quit" ends the event loop.
    void command(const QString& line);

private:
    static std::uint64_t wallClockTenths();
    std::int64_t now() const { return m_clock.elapsed(); }

    void received(std::uint16_t port, const platform::Datagram& d);
    void send(std::vector<Outgoing> out);
    // Hands what the engine sends to the fault path without delivering anything yet.
    void enqueue(std::vector<Outgoing> out);
    // Delivers every datagram that is due, in both directions, and waits for the next one.
    void pump();
    void transmit(const Packet& p);

    DeviceEngine m_engine;
    QString m_ip;
    QString m_statePath;
    DeviceFaults m_faults;
    QTimer m_faultTimer; // the next delayed or held-back datagram
    bool m_verbose;
    QElapsedTimer m_clock;
    std::map<std::uint16_t, std::unique_ptr<platform::UdpEndpoint>> m_endpoints;
    std::vector<std::unique_ptr<platform::UdpEndpoint>> m_broadcast;
};

} // namespace zax::device
