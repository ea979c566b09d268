#pragma once
// The simulated device's bad network: for every datagram that reaches the device or leaves it,
// decides whether it is lost, duplicated, delayed, held back behind the next one or cut short,
// and keeps it until it is due. Decisions come from one seeded generator, so a seed repeats a run
// datagram for datagram; time is given by the caller in milliseconds, never read from a clock.

#include "device/DeviceEngine.h"

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace zax::device {

enum class Direction { ToDevice, FromDevice };

// What happens on one direction of the path. Probabilities are 0…1.
struct FaultRates {
    double loss = 0;      // the datagram never arrives
    double duplicate = 0; // it arrives twice
    double reorder = 0;   // it is held back and arrives right after the next datagram
    double truncate = 0;  // it arrives cut to a random shorter length
    int delayMs = 0;      // every datagram arrives this much later

    bool any() const { return loss > 0 || duplicate > 0 || reorder > 0 || truncate > 0 || delayMs > 0; }
};

// One datagram on the path. `port` is the device's port (the one it arrives on or leaves from),
// `peer` the host at the other end (the sender or the addressee).
struct Packet {
    std::uint16_t port = 0;
    Peer peer;
    Bytes data;
};

struct FaultCounts {
    std::uint64_t submitted = 0, lost = 0, duplicated = 0, reordered = 0, truncated = 0;
};

class DeviceFaults {
public:
    // A datagram held back for reordering goes at the latest after this long, so the last one of
    // a burst is late, not lost.
    static constexpr std::int64_t kMaxHoldMs = 200;

    explicit DeviceFaults(std::uint32_t seed = 1) : m_rng(seed) {}

    void setRates(Direction d, const FaultRates& rates) { path(d).rates = rates; }
    const FaultRates& rates(Direction d) const { return path(d).rates; }

    // A datagram enters the path at `nowMs`: it is lost or kept (once or twice) until it is due.
    void submit(Direction d, Packet packet, std::int64_t nowMs);
    // Removes and returns the datagrams of direction `d` due at `nowMs`, in the order they arrive.
    std::vector<Packet> take(Direction d, std::int64_t nowMs);
    // When the next kept datagram of either direction is due; nullopt when none is kept.
    std::optional<std::int64_t> nextDueMs() const;

    const FaultCounts& counts() const { return m_counts; }

private:
    struct Kept {
        std::int64_t dueMs;
        std::uint64_t order; // arrival order among datagrams due at the same time
        Packet packet;
    };
    struct Held {
        std::int64_t sinceMs;
        Packet packet;
    };
    struct Path {
        FaultRates rates;
        std::vector<Kept> kept;
        std::vector<Held> held; // waiting for the next datagram to overtake them
    };

    Path& path(Direction d) { return d == Direction::ToDevice ? m_toDevice : m_fromDevice; }
    const Path& path(Direction d) const { return d == Direction::ToDevice ? m_toDevice : m_fromDevice; }
    bool happens(double probability);
    void keep(Path& p, Packet packet, std::int64_t dueMs);

    std::mt19937 m_rng;
    Path m_toDevice, m_fromDevice;
    std::uint64_t m_order = 0;
    FaultCounts m_counts;
};

} // namespace zax::device
