#pragma once
// Every device of the venue the console knows: those the search found, kept after they stop
// answering so that the table can say when each was last seen. A device that is not open in the
// window has a light link: a keep-alive each second, whose status says it is there, which preset
// it runs and whether a supply rail is outside its limits, and, once, its identity and
// configuration blocks for its channel counts, rail limits and preset names. It makes no full read:
// that waits until the device is opened or acted on.
//
// The roster is driven from outside (rule of every link object here): tick() once a second
// returns the datagrams to send; every datagram a device sends back is handed to onDatagram().

#include "link/DeviceList.h"
#include "protocol/Bytes.h"
#include "protocol/DeviceBlocks.h"
#include "protocol/ParameterImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zax::fleet {

// Keep-alive ticks without a status after which a device counts as silent.
inline constexpr int kSilentAfterMisses = 3;

enum class Presence {
    Waiting, // found, no status yet
    Present, // answers its keep-alives
    Silent,  // stopped answering
    Open,    // open in the window: the window's own link watches it
};

struct FleetEntry {
    link::DeviceData identity;                // as the search last found it
    bool listed = true;                       // still on the device list
    Presence presence = Presence::Waiting;
    int misses = 0;
    std::optional<NotStorageCmd> status;      // the newest keep-alive answer
    std::optional<std::int64_t> lastSeenMs;   // wall clock (ms since the epoch) of that answer
    std::optional<DeviceInfoBlock> info;      // read once by the light link
    std::optional<GlobalConfig> config;       // read once, again when the running preset changes

    // Channel counts from the identity block; nullopt until it was read.
    std::optional<int> inputs() const;
    std::optional<int> outputs() const;
    // The preset the device runs (1…8), and whether it was changed since it was recalled.
    std::optional<int> preset() const;
    bool presetChanged() const;
    // The running preset's name (device code page); empty until the configuration was read.
    std::string presetName() const;
    // Whether a supply rail is outside the limits of the identity block; nullopt until both the
    // status and the limits are known.
    std::optional<bool> supplyAlarm() const;
};

struct LightSend {
    std::string ip;
    std::uint16_t port = 0;
    Bytes payload;
};

class FleetRoster {
public:
    // The device list after a search answer or ageing: new devices are added, known ones take
    // their new address and name; a device missing from the list stays, marked not listed.
    struct Discovered {
        bool grew = false;        // rows were added (at the end)
        std::vector<int> changed; // rows whose shown identity changed (name, address, model, firmware, listed)
    };
    Discovered discovered(const std::vector<link::DeviceData>& rows);
    // A device given by hand (a backup's or a remembered one) before the search finds it.
    void add(const link::DeviceData& row);

    const std::vector<FleetEntry>& entries() const { return m_entries; }
    const FleetEntry* find(const std::string& mac) const;
    int indexOf(const std::string& mac) const;
    int indexOfIp(const std::string& ip) const;

    // The device open in the window (empty: none); its light link rests meanwhile.
    void setOpen(const std::string& mac);
    const std::string& openMac() const { return m_open; }
    // A status the window's link received from the open device keeps its row current.
    void openStatus(const NotStorageCmd& status, std::int64_t wallMs);
    // What the window's link read of the open device: no light read is then needed.
    void openBlocks(const DeviceInfoBlock& info, const GlobalConfig& config);

    // One light-link tick (1 s): every device not open counts a miss, and is sent a keep-alive;
    // identity and configuration are asked for while they are missing.
    std::vector<LightSend> tick();
    // A datagram from `ip` on the device's port `sourcePort`. Returns the index of the row that
    // changed, or -1.
    int onDatagram(const std::string& ip, std::uint16_t sourcePort, ByteSpan datagram, std::int64_t wallMs);

private:
    void reindex();

    std::vector<FleetEntry> m_entries;
    // Every status and every answer looks its device up: by MAC and by address, not by a walk.
    std::unordered_map<std::string, int> m_byMac;
    std::unordered_map<std::string, int> m_byIp;
    std::string m_open;
};

// The keep-alive of a light link: it names the newest change as far beyond any the device has,
// so the device answers with its status and sends no change reports.
std::string lightKeepAlive();

} // namespace zax::fleet
