/*
 * Runs each datagram through seeded draws in submit (loss, then duplicate, reorder, truncate) and
 * queues the survivors per direction with a due time, or parks them in held until the next
 * datagram or a timeout in take releases them. take returns the due datagrams ordered by due time,
 * then queuing order; nextDueMs gives the earliest moment either path needs a take.
 */
#include "device/DeviceFaults.h"

#include <algorithm>

namespace zax::device {

bool DeviceFaults::happens(double probability)
{
    // No draw for a fault that is off: a seed then gives the same run whatever faults are added
    // later to the list.
    return probability > 0 && std::uniform_real_distribution<>(0, 1)(m_rng) < probability;
}

void DeviceFaults::keep(Path& p, Packet packet, std::int64_t dueMs)
{
    // m_order rises across both directions, so datagrams with equal dueMs leave in the order they
    // were queued.
    p.kept.push_back(Kept{dueMs, m_order++, std::move(packet)});
}

void DeviceFaults::submit(Direction d, Packet packet, std::int64_t nowMs)
{
    Path& p = path(d);
    ++m_counts.submitted;
    if (happens(p.rates.loss)) {
        ++m_counts.lost;
        return;
    }
    const bool twice = happens(p.rates.duplicate);
    const bool holdBack = happens(p.rates.reorder);
    if (happens(p.rates.truncate) && !packet.data.empty()) {
        // Draws a length from 0 to size − 1, so a non-empty datagram always gets shorter: 10 bytes
        // become 0…9. The truncate draw is made even when the data is empty.
        const auto length = std::uniform_int_distribution<std::size_t>(0, packet.data.size() - 1)(m_rng);
        packet.data.resize(length);
        ++m_counts.truncated;
    }
    m_counts.duplicated += twice;
    const int copies = twice ? 2 : 1;
    if (holdBack) {
        ++m_counts.reordered;
        for (int c = 0; c < copies; ++c)
            p.held.push_back(Held{nowMs, packet});
        return;
    }
    const std::int64_t due = nowMs + std::max(0, p.rates.delayMs);
    for (int c = 1; c < copies; ++c)
        keep(p, packet, due);
    // Held datagrams take this one's due time and later order numbers, however long they were
    // held.
    keep(p, std::move(packet), due);
    // The datagrams held back arrive right behind this one.
    for (auto& h : p.held)
        keep(p, std::move(h.packet), due);
    p.held.clear();
}

std::vector<Packet> DeviceFaults::take(Direction d, std::int64_t nowMs)
{
    Path& p = path(d);
    const std::int64_t delay = std::max(0, p.rates.delayMs);
    for (auto it = p.held.begin(); it != p.held.end();) {
        // With delayMs 50, a datagram held at 1000 is released by the first take at 1250 or later,
        // and is due at once.
        if (it->sinceMs + delay + kMaxHoldMs <= nowMs) {
            keep(p, std::move(it->packet), nowMs);
            it = p.held.erase(it);
        } else {
            ++it;
        }
    }
    const auto firstLater = std::stable_partition(p.kept.begin(), p.kept.end(),
                                                  [nowMs](const Kept& k) { return k.dueMs <= nowMs; });
    std::vector<Kept> due(std::make_move_iterator(p.kept.begin()), std::make_move_iterator(firstLater));
    p.kept.erase(p.kept.begin(), firstLater);
    std::sort(due.begin(), due.end(),
              [](const Kept& a, const Kept& b) { return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.order < b.order; });
    std::vector<Packet> out;
    out.reserve(due.size());
    for (auto& k : due)
        out.push_back(std::move(k.packet));
    return out;
}

std::optional<std::int64_t> DeviceFaults::nextDueMs() const
{
    std::optional<std::int64_t> next;
    auto consider = [&next](std::int64_t t) { next = next ? std::min(*next, t) : t; };
    for (const Path* p : {&m_toDevice, &m_fromDevice}) {
        for (const auto& k : p->kept)
            consider(k.dueMs);
        for (const auto& h : p->held)
            consider(h.sinceMs + std::max(0, p->rates.delayMs) + kMaxHoldMs);
    }
    return next;
}

} // namespace zax::device
