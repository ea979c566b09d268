/*
 * Keeps the list of devices found by discovery. Each answer's name/value pairs become one
 * DeviceData row keyed by MAC: the row replaces the row with that MAC or is appended, and the list
 * is then re-sorted by caption. age() runs once per discovery tick and removes rows whose life has
 * run out, so a row stays only while its device keeps answering. Free functions pick a row's
 * colour, decide automatic connection and bound the unicast search targets.
 */
#include "link/DeviceList.h"

#include "link/LinkPorts.h"
#include "protocol/Message.h"
#include "protocol/NumberFormat.h"
#include "protocol/ValueCodec.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace zax::link {

std::string DeviceData::caption() const
{
    std::string upper = name;
    // Only ASCII a–z are upper-cased; every other byte, including each byte of a multibyte UTF-8
    // name, is kept as it is.
    for (auto& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    // The key is compared as a string, so the numbers sort by their digits: "AMP|10|3" comes
    // before "AMP|2|15" because '1' < '2'.
    return upper + "|" + std::to_string(links) + "|" + std::to_string(roundTripMs);
}

std::array<std::string, 10> DeviceData::subItems() const
{
    return {ip, localAddress, "", name, device, "废弃，原先是cpuid", mac, sn, mark, std::to_string(links)};
}

std::string DeviceData::headerName() const
{
    // size() counts bytes, and the 16-byte fallback also applies when the long text is the
    // device's own name, not only Device-SN.
    std::string text = !name.empty() ? name : device + "-" + sn;
    if (text.size() > 16)
        text = device;
    return text;
}

RowColour rowColour(const DeviceData& row, const std::string& rememberedMac, bool userDisconnected)
{
    // The remembered device wins over its mark, so an incompatible remembered row still shows
    // cyan. An empty remembered MAC never matches.
    if (!userDisconnected && !rememberedMac.empty() && row.mac == rememberedMac)
        return RowColour::Cyan;
    if (row.mark == "YELLOW")
        return RowColour::Yellow;
    // Any mark other than "YES" or "YELLOW", such as the hex version text, means incompatible.
    if (row.mark != "YES")
        return RowColour::Red;
    return RowColour::Silver;
}

const DeviceData* DeviceList::findByMac(const std::string& mac) const
{
    const int i = indexOfMac(mac);
    // The pointer refers into m_rows and is invalidated by the next age(), handleAnswer() or
    // clear(), which erase or reassign rows.
    return i < 0 ? nullptr : &m_rows[static_cast<std::size_t>(i)];
}

int DeviceList::indexOfMac(const std::string& mac) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].mac == mac)
            return static_cast<int>(i);
    return -1;
}

void DeviceList::age()
{
    // Walking from the back means erasing row i does not shift the rows still to visit.
    for (auto i = m_rows.size(); i-- > 0;) {
        // A new row (life 4) is removed on the fourth tick without an answer: 4→3→2→1→0. A
        // refreshed row (life 3) is removed on the third.
        if (--m_rows[i].timeToLive <= 0)
            m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void DeviceList::sort()
{
    // Each caption is made once, and rows move only when an answer changed the order: a venue
    // answers a hundred times a second, almost always leaving the order as it was.
    std::vector<std::string> keys;
    keys.reserve(m_rows.size());
    for (const DeviceData& row : m_rows)
        keys.push_back(row.caption());
    // Rows that are already in order are left untouched.
    if (std::is_sorted(keys.begin(), keys.end()))
        return;
    std::vector<std::size_t> order(m_rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorting indices with stable_sort keeps rows with equal captions in their present order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<DeviceData> sorted;
    sorted.reserve(m_rows.size());
    for (const std::size_t i : order)
        sorted.push_back(std::move(m_rows[i]));
    m_rows = std::move(sorted);
}

AnswerOutcome DeviceList::handleAnswer(const std::vector<T_slp_pack_Str>& pairs, const std::string& localAddress,
                                       const LocalTime& now)
{
    AnswerOutcome out;
    DeviceData d;
    d.ip = slpValue(pairs, "IP");
    d.mac = slpValue(pairs, "MAC");
    d.name = slpValue(pairs, "Name");
    d.device = slpValue(pairs, "Device");
    d.sn = slpValue(pairs, "SN");
    const auto links = parseWholeNumber(slpValue(pairs, "Links"));
    // A missing or unparsable Links value, or one outside 0…999999, becomes 0.
    d.links = links && *links >= 0 && *links < 1000000 ? static_cast<int>(*links) : 0;
    d.localAddress = localAddress;

    if (auto echoed = parseAppTime(slpValue(pairs, "APP_Time")))
        out.roundTripMs = millisecondsBetween(*echoed, now);
    // Without an echoed time the row shows 1000 ms. A measured time is clamped so it fits in an
    // int: 1 200 000 ms shows as 999999.
    d.roundTripMs = out.roundTripMs ? static_cast<int>(std::clamp<std::int64_t>(*out.roundTripMs, -999999, 999999)) : 1000;

    const auto version = parseVersionText(slpValue(pairs, "VER"));
    // Without a readable version no row is added or changed, but out still carries the round-trip
    // time, with listed false and row -1.
    if (!version)
        return out;
    d.version = *version;
    d.mark = compatibilityMark(d.version, m_appVersion);
    if (d.name.empty())
        d.name = d.device + "-" + d.sn;

    const int i = indexOfMac(d.mac);
    // A refreshed row gets one life less than a new one.
    if (i >= 0) {
        d.timeToLive = 3;
        m_rows[static_cast<std::size_t>(i)] = d;
    } else {
        d.timeToLive = 4;
        m_rows.push_back(d);
    }
    sort();
    out.listed = true;
    // The index is looked up again because sort() may have moved the row.
    out.row = indexOfMac(d.mac);
    return out;
}

bool AutoConnectRule::decide(bool socketActive, bool userDisconnected, const std::string& rememberedMac,
                             const std::string& answerMac, std::int64_t msSinceStart)
{
    if (socketActive || userDisconnected)
        return false;
    // The ten-second case fires only once: remembered "A", answer "B" at 12 s with done false
    // picks B and sets done, so later "B" answers no longer pick. A remembered-MAC match, or an
    // empty remembered MAC, picks even when done is set.
    const bool pick = rememberedMac.empty() || answerMac == rememberedMac || (msSinceStart > 10000 && !done);
    if (pick)
        done = true;
    return pick;
}

SearchTargetList boundSearchTargets(const std::vector<std::string>& wanted)
{
    SearchTargetList out;
    std::unordered_set<std::uint32_t> seen;
    for (const std::string& w : wanted) {
        const auto address = parseIpv4(w);
        // "auto" parses as 0 for the address setting; as a target it means nothing.
        if (!address || *address == 0 || !seen.insert(*address).second)
            continue;
        if (out.targets.size() < kMaxSearchTargets)
            out.targets.push_back(formatIpv4(*address));
        else
            ++out.leftOut;
    }
    return out;
}

} // namespace zax::link
