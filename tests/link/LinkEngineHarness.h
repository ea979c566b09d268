#pragma once
// Consoles and the simulated device in one process: DeviceLink instances and one DeviceEngine
// joined by a network that can lose, duplicate, delay, reorder and cut datagrams, with time moved
// by ticks of 1 ms. Every timer of a console fires at its interval of simulated time, so a
// scenario that takes seconds over real sockets takes milliseconds here and repeats exactly for a
// seed.

#include "device/DeviceEngine.h"
#include "device/DeviceFaults.h"
#include "link/DeviceLink.h"
#include "link/DeviceList.h"
#include "support/RecordingObserver.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zax::link::test {

class LinkEngineHarness;

// One console on the simulated network: its model, its link, its files and settings, and the
// state of the timers the window would run for it.
class InProcessHost {
public:
    InProcessHost(LinkEngineHarness& net, int index);
    ~InProcessHost();
    InProcessHost(const InProcessHost&) = delete;
    InProcessHost& operator=(const InProcessHost&) = delete;

    DeviceModel model;
    RecordingObserver events;
    // Like the console, make the link by itself from discovery answers when none is open.
    bool autoConnect = true;

    DeviceLink& link() { return *m_link; }
    const DeviceLink& link() const { return *m_link; }
    ControlChannel& channel() { return m_link->channel(); }
    // Linked and answering: a keep-alive answer came and the miss counter is below the limit.
    bool linked() const;
    // Whether a debug-log line holds `part`.
    bool logged(const std::string& part) const;
    // Files the link wrote, by path.
    std::map<std::string, Bytes>& files();
    // The console's control socket as the device sees it.
    device::Peer controlPeer() const;
    device::Peer discoveryPeer() const;

private:
    friend class LinkEngineHarness;
    struct Parts;

    // Timers due at `nowMs` fire, in the order the window's event loop would run them.
    void fireTimers(std::int64_t nowMs);
    void receive(const device::Packet& p);
    void discoveryAnswer(ByteSpan datagram);

    LinkEngineHarness& m_net;
    int m_index;
    std::unique_ptr<Parts> m_parts;
    std::unique_ptr<DeviceLink> m_link;
    DeviceList m_devices;
    AutoConnectRule m_autoConnect;
    std::int64_t m_startMs = 0;
    std::optional<std::int64_t> m_replyDueMs;
    std::optional<std::int64_t> m_delayedRefreshDueMs;
};

class LinkEngineHarness {
public:
    struct Options {
        device::DeviceOptions device;
        device::FaultRates faults; // on both directions
        std::uint32_t seed = 1;
        int hosts = 1;
    };

    LinkEngineHarness() : LinkEngineHarness(Options{}) {}
    explicit LinkEngineHarness(Options options);
    ~LinkEngineHarness();

    device::DeviceEngine& engine() { return m_engine; }
    device::DeviceFaults& faults() { return m_faults; }
    // Faults on both directions from now on.
    void setFaults(const device::FaultRates& rates);
    std::int64_t nowMs() const { return m_nowMs; }

    InProcessHost& host(std::size_t i = 0) { return *m_hosts.at(i); }
    std::size_t hostCount() const { return m_hosts.size(); }
    // Another console on the same network (its own control port).
    InProcessHost& addHost();

    // Moves simulated time on by `ms` in steps of 1 ms: due datagrams arrive, then the engine's
    // and the consoles' timers fire.
    void advance(std::int64_t ms);
    // Moves time on until `done` holds, at most `limitMs`; whether it held.
    bool advanceUntil(const std::function<bool()>& done, std::int64_t limitMs);

    // The row a search shows for the device: the engine's answer to a search message, made into a
    // row as the device list does (on a clean path: faults do not apply).
    DeviceData discover(InProcessHost& host);
    // Connects the host to the device as the user would and waits for the synchronisation and the
    // first keep-alive answer; false when they did not come within `limitMs`.
    bool connectAndSync(InProcessHost& host, std::int64_t limitMs = 10000);
    bool connectAndSync(std::int64_t limitMs = 10000) { return connectAndSync(host(0), limitMs); }
    // A change made on the device itself ("input<2>.mute=on"), reported to the linked hosts;
    // false when the device refused it.
    bool deviceChange(const std::string& body);

    // How many copies of a datagram about to arrive do arrive (0: lost, 2: duplicated), decided
    // datagram by datagram; unset, each arrives once. On top of the random faults.
    std::function<int(device::Direction, const device::Packet&)> tamper;

    // Empty when the host's live image and configuration block equal the device's byte for byte
    // (the configuration as hosts read it); otherwise where they differ first.
    std::string imageDifference(const InProcessHost& host) const;

private:
    friend class InProcessHost;

    void toDevice(const device::Packet& p);
    // Delivers every datagram due now, in both directions, until the network is quiet.
    void deliverDue();

    std::int64_t m_nowMs = 0;
    std::string m_deviceIp;
    device::DeviceEngine m_engine;
    device::DeviceFaults m_faults;
    std::vector<std::unique_ptr<InProcessHost>> m_hosts;
};

} // namespace zax::link::test
