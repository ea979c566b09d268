#pragma once
// The device side of the whole protocol, without sockets: datagrams in (with the local port they
// arrived on and the sender), datagrams out (with the local port they leave from). It keeps its
// state like a device: presets, configuration, live parameters, event log and flash, and it
// applies every accepted command with the same interpreter the console uses.

#include "device/DeviceFlash.h"
#include "device/DeviceOptions.h"
#include "protocol/DeviceModel.h"
#include "protocol/Packages.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zax::device {

struct Peer {
    std::string address;
    std::uint16_t port = 0;
    bool operator<(const Peer& o) const { return address < o.address || (address == o.address && port < o.port); }
    bool operator==(const Peer&) const = default;
};

struct Outgoing {
    std::uint16_t fromPort = 0;
    Peer to;
    Bytes data;
};

class DeviceEngine {
public:
    // `wallClockTenths`: calendar time of power-on in tenths of a second since 2000-01-01, for
    // the time synchronisation entries of the log. `state`: a saved state (backup-file bytes) or
    // empty for a new device with a short history.
    DeviceEngine(DeviceOptions options, std::uint64_t wallClockTenths, ByteSpan state = {});

    // One datagram received on local port `port`; `nowMs` counts from the engine's power-on.
    std::vector<Outgoing> receive(std::uint16_t port, const Peer& from, ByteSpan data, std::int64_t nowMs);
    // Periodic work (probe text); call every 100 ms or so.
    std::vector<Outgoing> tick(std::int64_t nowMs);

    // --- control, as from the front panel or the operator of a test ---------------------
    // A change made on the device itself ("input<2>.mute=on"); false when refused.
    bool change(const std::string& body, std::vector<Outgoing>& out);
    bool recall(int preset);
    void setExtraLinks(int n) { m_options.extraLinks = n; }
    // Sends a control text ("config.action=Reload_Link" …) to every linked host.
    std::vector<Outgoing> tellHosts(const std::string& body);
    void addLogEvent(std::uint16_t code, std::uint16_t parameter, std::int64_t nowMs);
    void reboot(std::int64_t nowMs);
    std::string describe(std::int64_t nowMs) const;

    // --- state ----------------------------------------------------------------------------
    Bytes saveState();
    bool stateChanged() const { return m_dirty; }
    void clearStateChanged() { m_dirty = false; }

    const DeviceModel& model() const { return m_model; }
    // The configuration block as hosts read it: the password replaced by whether one is needed.
    GlobalConfig configForHosts() const;
    int linkedHosts(std::int64_t nowMs) const;
    std::uint32_t newestChangeId() const { return m_nextId - 1; }
    std::size_t changesKept() const { return m_changes.size(); }

private:
    struct ControlText;
    struct Host;

    std::vector<Outgoing> searchAnswer(const Peer& from, ByteSpan data, std::int64_t nowMs) const;
    void storePreset(ByteSpan data, std::int64_t nowMs);
    std::vector<Outgoing> controlPort(const Peer& from, ByteSpan data, std::int64_t nowMs);
    void keepAlive(const Peer& from, const ControlText& c, std::int64_t nowMs, std::vector<Outgoing>& out);
    void startProbe(const Peer& from, const ControlText& c, std::int64_t nowMs);
    void hostCommand(const Peer& from, const ControlText& c, std::int64_t nowMs, std::vector<Outgoing>& out);
    void action(const Peer& from, const ControlText& c, std::int64_t nowMs, std::vector<Outgoing>& out);
    void insertLog(const Peer& from, const ControlText& c, std::int64_t nowMs, std::vector<Outgoing>& out);
    // A global channel name (config.input<n>.name): true when the text was one, taken or refused.
    bool globalChannelName(const Peer& from, const ControlText& c, std::vector<Outgoing>& out);
    void parameterCommand(const Peer& from, const ControlText& c, std::vector<Outgoing>& out);
    void login(const Peer& from, const ControlText& c, std::int64_t nowMs, std::vector<Outgoing>& out);
    // Whether the parameter lock keeps `from` from changing parameters now: a password is set,
    // the lock is on and the host has not logged in since it linked.
    bool parameterLocked(const Peer& from, std::int64_t nowMs);
    // Ends a login when the host fell silent for longer than a link lasts.
    static void expireLogin(Host& host, std::int64_t nowMs);
    std::vector<Outgoing> linkPort(const Peer& from, ByteSpan data);
    std::vector<Outgoing> restorePort(const Peer& from, ByteSpan data, std::int64_t nowMs);
    void recordChange(const std::string& body, std::vector<Outgoing>& out, const Peer* except = nullptr);
    void sendBatches(const Peer& to, std::uint32_t after, std::vector<Outgoing>& out) const;
    Bytes statusFor(const Peer& host, std::int64_t nowMs);
    Bytes infoBlock() const;
    Outgoing text(const Peer& to, const std::string& message) const;
    void factoryReset(bool presetsOnly, std::int64_t nowMs);
    void markPresetsChanged();
    // The model as the flash stores it: the configuration names the preset that is running.
    DeviceModel storedModel() const;
    void seedHistory();
    std::uint32_t runningTenths(std::int64_t nowMs) const;

    static constexpr std::int64_t kHostTimeoutMs = 5000; // a host without keep-alives for this long is gone
    static constexpr std::int64_t kProbeIntervalMs = 500;

    DeviceOptions m_options;
    std::uint64_t m_powerOnTenths;
    DeviceModel m_model;  // live image, presets, configuration and identity
    DeviceFlash m_flash;
    std::string m_passwordEncoded;
    std::uint16_t m_startCount = 1;
    std::int64_t m_bootMs = 0;

    struct Host {
        std::int64_t lastSeenMs = 0;
        bool presetChanged = false;
        bool probing = false;
        std::string probe;
        std::int64_t lastProbeMs = 0;
        // Logged in with the administrator password: parameter changes pass the lock.
        bool unlocked = false;
        std::int64_t unlockedAtMs = 0;
    };
    std::map<Peer, Host> m_hosts;

    // Numbered changes for the hosts' reply batches, oldest first.
    std::deque<std::pair<std::uint32_t, std::string>> m_changes;
    std::uint32_t m_nextId = 1;

    // Restore in progress: presets touched by load packages, and the current preset named by the
    // configuration package, taken when the restore ends.
    std::array<bool, 9> m_restored{};
    int m_restoredCurrent = 0;
    bool m_dirty = false;
};

} // namespace zax::device
