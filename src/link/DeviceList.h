#pragma once
// The list of devices that answer the discovery broadcast: one row per MAC address, aged out
// when a device stops answering, sorted by caption, with the compatibility mark and the row
// colour as data. The sockets that send the searches live in the platform layer.

#include "protocol/Discovery.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zax::link {

struct DeviceData {
    int timeToLive = 4;
    std::string ip;
    std::string mac;
    std::string sn;
    std::string name;   // "Device-SN" when the device sends none
    std::string device;
    std::uint32_t version = 0;
    int links = 0;
    int roundTripMs = 1000;
    std::string localAddress; // address of the adapter that received the answer
    std::string mark;         // compatibility: "YES", "YELLOW" or the version in hex

    // Upper-cased name, "|", links, "|", round-trip time: the list's sort key.
    std::string caption() const;
    // Sub-items 0…9: IP, local address, "", Name, Device, obsolete text, MAC, SN, mark, links.
    std::array<std::string, 10> subItems() const;
    // What the header shows for the remembered device: the name, or Device-SN, or Device alone
    // when that is longer than 16 characters.
    std::string headerName() const;
};

enum class RowColour { Silver, Cyan, Yellow, Red };

// Colour of a row: the remembered device in cyan (unless the user disconnected), "YELLOW" rows in
// yellow, incompatible rows in red.
RowColour rowColour(const DeviceData& row, const std::string& rememberedMac, bool userDisconnected);

struct AnswerOutcome {
    bool listed = false;            // a row was added or refreshed
    int row = -1;                   // its index after sorting
    std::optional<std::int64_t> roundTripMs; // nullopt: the answer had no usable "APP_Time"
};

class DeviceList {
public:
    explicit DeviceList(std::uint32_t appVersion) : m_appVersion(appVersion) {}

    const std::vector<DeviceData>& rows() const { return m_rows; }
    const DeviceData* findByMac(const std::string& mac) const;
    int indexOfMac(const std::string& mac) const;

    // One discovery tick's ageing: every row loses one life; rows at 0 are removed.
    void age();

    // Handles the name/value pairs of one answer received by the adapter `localAddress` at local
    // time `now`. The round-trip time is reported even when the answer is dropped for its version.
    AnswerOutcome handleAnswer(const std::vector<T_slp_pack_Str>& pairs, const std::string& localAddress,
                               const LocalTime& now);

    void clear() { m_rows.clear(); }

private:
    void sort();

    std::uint32_t m_appVersion;
    std::vector<DeviceData> m_rows;
};

// Direct search targets (addresses searched by unicast beside the broadcast) are bounded: every
// target costs a datagram at every discovery tick, so an endless list would hold up the event
// loop that also runs the link's timers.
inline constexpr std::size_t kMaxSearchTargets = 1024;

struct SearchTargetList {
    std::vector<std::string> targets; // dotted IPv4 addresses, each once, in the order given
    std::size_t leftOut = 0;          // valid addresses beyond the bound, not searched
};
// The targets searched of `wanted`: its first kMaxSearchTargets distinct IPv4 addresses (not
// 0.0.0.0 or the broadcast address), in their dotted form. Other entries are skipped, as a
// search could not be sent to them anyway.
SearchTargetList boundSearchTargets(const std::vector<std::string>& wanted);

// Whether an answer should make the link by itself: only while no link is open and the user has
// not disconnected, and then for the remembered device, for any device when none is remembered,
// or for the first one that answers more than ten seconds after start-up.
struct AutoConnectRule {
    bool done = false; // an automatic connection happened already

    bool decide(bool socketActive, bool userDisconnected, const std::string& rememberedMac,
                const std::string& answerMac, std::int64_t msSinceStart);
};

} // namespace zax::link
