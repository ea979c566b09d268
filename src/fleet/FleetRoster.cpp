/*
 * Keeps the roster's rows and their two lookup maps in step with the device list, and runs the
 * light link for every device not open in the window. discovered() and add() append rows and
 * rebuild the MAC and address maps. setOpen(), openStatus() and openBlocks() let the window's link
 * feed the open row. tick() ages each other row and returns keep-alives and block requests, and
 * onDatagram() files each answer into the row found by sender address. No code here removes a row,
 * so an index once handed out keeps naming the same device.
 */
#include "fleet/FleetRoster.h"

#include "admin/SupplyMonitor.h"
#include "protocol/Commands.h"
#include "protocol/Message.h"
#include "protocol/Packages.h"
#include "protocol/ReplyBatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zax::fleet {

std::optional<int> FleetEntry::inputs() const
{
    if (!info || !info->hasHardwareTable())
        return std::nullopt;
    return info->inputCount();
}

std::optional<int> FleetEntry::outputs() const
{
    if (!info || !info->hasHardwareTable())
        return std::nullopt;
    return info->outputCount();
}

std::optional<int> FleetEntry::preset() const
{
    if (!status)
        return std::nullopt;
    const int n = status->activePreset();
    // A status naming no preset in 1 to kPresetCount gives none, which also makes presetName()
    // empty.
    if (n < 1 || n > kPresetCount)
        return std::nullopt;
    return n;
}

bool FleetEntry::presetChanged() const
{
    return status && status->presetChanged();
}

std::string FleetEntry::presetName() const
{
    const auto n = preset();
    return n && config ? config->presetName(*n) : std::string();
}

std::optional<bool> FleetEntry::supplyAlarm() const
{
    if (!status || !info)
        return std::nullopt;
    // anyLimit separates "every rail within its limits" (false) from "no rail had usable limits"
    // (nullopt).
    bool anyLimit = false;
    for (const MonitorRow& row : monitorRows()) {
        const RailLimits limits = railLimits(*info, row);
        // A device that sends no limits for a rail (or nonsense) cannot raise an alarm for it.
        if (!std::isfinite(limits.upperV) || !std::isfinite(limits.lowerV) || limits.upperV <= limits.lowerV)
            continue;
        anyLimit = true;
        // The supply value is divided by 1000 to compare with the limits in volts, e.g. 11800
        // gives 11.8, an alarm under a lower limit of 12.0; a non-finite reading also counts as an
        // alarm.
        const double volts = supplyValue(*status, SupplyGroup::Present, row.voltageRail) / 1000.0;
        if (!std::isfinite(volts) || volts > limits.upperV || volts < limits.lowerV)
            return true;
    }
    if (!anyLimit)
        return std::nullopt;
    return false;
}

std::string lightKeepAlive()
{
    return keepAliveMessage(std::numeric_limits<std::uint32_t>::max());
}

FleetRoster::Discovered FleetRoster::discovered(const std::vector<link::DeviceData>& rows)
{
    Discovered out;
    bool moved = false;
    // listed marks the rows seen in this answer; it is extended with each appended row so that the
    // sweep below can index every row.
    std::vector<bool> listed(m_entries.size(), false);
    for (const link::DeviceData& row : rows) {
        const int i = indexOf(row.mac);
        if (i < 0) {
            FleetEntry e;
            e.identity = row;
            // A device that is already open in the window when it is first found starts as Open,
            // so the light link leaves it alone.
            if (row.mac == m_open)
                e.presence = Presence::Open;
            m_entries.push_back(std::move(e));
            // Only the MAC map is set here, because later rows of this same answer look up by MAC;
            // the address map is rebuilt by reindex() at the end, since grew is set.
            m_byMac[row.mac] = static_cast<int>(m_entries.size()) - 1;
            listed.push_back(true);
            out.grew = true;
            continue;
        }
        FleetEntry& e = m_entries[static_cast<std::size_t>(i)];
        listed[static_cast<std::size_t>(i)] = true;
        // Round-trip times and lives change with every answer; the table shows neither.
        const link::DeviceData& was = e.identity;
        // Including e.listed makes a row that returns to the list count as changed even when its
        // identity is the same.
        const bool same = was.name == row.name && was.ip == row.ip && was.device == row.device
            && was.version == row.version && e.listed;
        // An address change alone forces a reindex, since m_byIp would otherwise file answers
        // under the old address.
        moved = moved || was.ip != row.ip;
        e.identity = row;
        e.listed = true;
        if (!same)
            out.changed.push_back(i);
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        // Rows missing from this answer stay in the roster and are reported once, when they drop
        // off the list.
        if (!listed[i] && m_entries[i].listed) {
            m_entries[i].listed = false;
            out.changed.push_back(static_cast<int>(i));
        }
    }
    if (out.grew || moved)
        reindex();
    return out;
}

void FleetRoster::reindex()
{
    m_byMac.clear();
    m_byIp.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        m_byMac[m_entries[i].identity.mac] = static_cast<int>(i);
        // emplace keeps an existing key, so when several devices share an address, datagrams from
        // it go to the lowest index.
        m_byIp.emplace(m_entries[i].identity.ip, static_cast<int>(i)); // the first of a shared address
    }
}

void FleetRoster::add(const link::DeviceData& row)
{
    if (indexOf(row.mac) >= 0)
        return;
    FleetEntry e;
    e.identity = row;
    // A hand-added row shows as not listed; when a search later lists it, discovered() reports it
    // as changed through e.listed.
    e.listed = false;
    m_entries.push_back(std::move(e));
    reindex();
}

const FleetEntry* FleetRoster::find(const std::string& mac) const
{
    const int i = indexOf(mac);
    return i < 0 ? nullptr : &m_entries[static_cast<std::size_t>(i)];
}

int FleetRoster::indexOf(const std::string& mac) const
{
    const auto it = m_byMac.find(mac);
    return it == m_byMac.end() ? -1 : it->second;
}

int FleetRoster::indexOfIp(const std::string& ip) const
{
    const auto it = m_byIp.find(ip);
    return it == m_byIp.end() ? -1 : it->second;
}

void FleetRoster::setOpen(const std::string& mac)
{
    for (FleetEntry& e : m_entries) {
        // An empty mac opens nothing, so every Open row falls back to Waiting with a fresh miss
        // count.
        if (e.identity.mac == mac && !mac.empty()) {
            e.presence = Presence::Open;
            e.misses = 0;
        } else if (e.presence == Presence::Open) {
            // The window let it go: the light link takes over and says soon whether it is there.
            e.presence = Presence::Waiting;
            e.misses = 0;
        }
    }
    m_open = mac;
}

void FleetRoster::openStatus(const NotStorageCmd& status, std::int64_t wallMs)
{
    // Nothing is stored while no device is open or the open device has no row yet.
    const int i = indexOf(m_open);
    if (i < 0)
        return;
    FleetEntry& e = m_entries[static_cast<std::size_t>(i)];
    e.status = status;
    e.lastSeenMs = wallMs;
}

void FleetRoster::openBlocks(const DeviceInfoBlock& info, const GlobalConfig& config)
{
    const int i = indexOf(m_open);
    if (i < 0)
        return;
    m_entries[static_cast<std::size_t>(i)].info = info;
    m_entries[static_cast<std::size_t>(i)].config = config;
}

std::vector<LightSend> FleetRoster::tick()
{
    std::vector<LightSend> out;
    const std::string keepAlive = lightKeepAlive();
    for (FleetEntry& e : m_entries) {
        // Open rows are watched by the window's link, and rows without an address cannot be sent
        // to.
        if (e.presence == Presence::Open || e.identity.ip.empty())
            continue;
        // The check comes before the count. With kSilentAfterMisses at 3, misses run 1, 2 and 3 on
        // the three ticks after an answer, and the fourth tick turns the row Silent.
        if (e.misses >= kSilentAfterMisses)
            e.presence = Presence::Silent;
        ++e.misses;
        out.push_back({e.identity.ip, kControlPort, Bytes(keepAlive.begin(), keepAlive.end())});
        // The blocks are asked for only while the device answers: a silent one would not hear.
        if (e.presence != Presence::Present)
            continue;
        // A request is repeated on every tick until its block arrives.
        if (!e.info)
            out.push_back({e.identity.ip, kLinkPort, buildLinkPackage(LinkBlock::DeviceInfo, 0)});
        if (!e.config)
            out.push_back({e.identity.ip, kLinkPort, buildLinkPackage(LinkBlock::GlobalConfig, 0)});
    }
    return out;
}

int FleetRoster::onDatagram(const std::string& ip, std::uint16_t sourcePort, ByteSpan d, std::int64_t wallMs)
{
    const int i = indexOfIp(ip);
    if (i < 0)
        return -1;
    FleetEntry& e = m_entries[static_cast<std::size_t>(i)];
    if (e.presence == Presence::Open)
        return -1; // the window's link speaks for it
    if (sourcePort == kControlPort) {
        // An unreadable answer leaves the row as it was, misses included.
        const auto status = parseKeepAliveAnswer(d);
        if (!status)
            return -1;
        // A new running preset may come with new names: read the configuration again.
        if (e.status && e.status->activePreset() != status->activePreset())
            e.config.reset();
        e.status = *status;
        e.lastSeenMs = wallMs;
        e.misses = 0;
        e.presence = Presence::Present;
        return i;
    }
    // Only a block's first package is read (low seven bits of its number zero), and only if it
    // carries bytes beyond the header.
    if (sourcePort == kLinkPort && d.size() > kPackageHeaderSize && (packageNumber(d) & 0x7F) == 0) {
        const ByteSpan payload = d.subspan(kPackageHeaderSize);
        if (packagePart(d) == static_cast<std::uint32_t>(LinkBlock::DeviceInfo)) {
            DeviceInfoBlock info;
            // A payload shorter than the block leaves the rest of the block as constructed, and
            // bytes beyond the block's size are dropped.
            std::copy_n(payload.begin(), std::min(payload.size(), kDeviceInfoSize), info.bytes.begin());
            e.info = info;
            return i;
        }
        if (packagePart(d) == static_cast<std::uint32_t>(LinkBlock::GlobalConfig)) {
            GlobalConfig config;
            std::copy_n(payload.begin(), std::min(payload.size(), kGlobalConfigSize), config.bytes.begin());
            e.config = config;
            return i;
        }
    }
    // Other ports, later packages and unknown parts change nothing.
    return -1;
}

} // namespace zax::fleet
