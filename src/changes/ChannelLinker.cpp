/*
 * Keeps the channels of each link group in step and stores the groups per device through the
 * optional `LinkStore`. The linker subscribes to the edits feed; when a change of a followed
 * origin touches a field in a group's scope, it sends `follow` edits to the other members. Faders
 * in `Relative` mode keep each member's offset, while other fields copy the value as is. Every
 * change to the groups goes through `saved()`, which stores them when a device is set and then
 * calls the watchers. `stateReplaced` reloads the groups for a linked device and empties them
 * otherwise.
 */
#include "changes/ChannelLinker.h"

#include "changes/LinkedFields.h"
#include "protocol/ValueCodec.h"
#include "protocol/ValueReadback.h"

#include <algorithm>

namespace zax::changes {

namespace {

// Only a key that reads back exactly one value counts; a missing key or several values give
// nothing.
std::optional<std::string> valueOf(const DeviceModel& m, const std::string& key)
{
    const auto v = readKey(m.live, m.config, key);
    if (!v || v->size() != 1)
        return std::nullopt;
    return v->front().second;
}

// A volume that cannot be parsed gives nothing; a parsed one is clamped between `kLinkedFaderOff`
// and `kLinkedFaderTop`.
std::optional<int> faderOf(const DeviceModel& m, ChannelRef c)
{
    const auto v = valueOf(m, channelKey(c, "volume"));
    if (!v)
        return std::nullopt;
    const auto level = parseLevel(*v, kLinkedFaderOff);
    if (!level)
        return std::nullopt;
    return std::clamp(*level, kLinkedFaderOff, kLinkedFaderTop);
}

} // namespace

// Any origin not listed, `Link` included (the origin of the takeover edits), is not followed.
bool isFollowed(link::Origin o)
{
    switch (o) {
    case link::Origin::User:
    case link::Origin::Paste:
    case link::Origin::Import:
    case link::Origin::RemoteApi:
        return true;
    default:
        return false;
    }
}

// In `Relative` mode, a mover with offset 10 at level 20 puts a member with offset 4 at 20 + 4 −
// 10 = 14, clamped to the range; in `Absolute` mode every member takes the mover's level.
int followingLevel(const LinkGroup& g, int mover, int level, int member)
{
    if (g.fader == FaderMode::Absolute)
        return std::clamp(level, kLinkedFaderOff, kLinkedFaderTop);
    // A mover at Off sends every member to Off, whatever its offset.
    if (level <= kLinkedFaderOff)
        return kLinkedFaderOff;
    return std::clamp(level + g.offsetOf(member) - g.offsetOf(mover), kLinkedFaderOff, kLinkedFaderTop);
}

// For each field in scope and each of its keys, the source's value is copied to every other member
// that holds a different value. A key the source cannot read is skipped.
std::vector<std::pair<std::string, std::string>> takeOverCommands(const DeviceModel& model, const LinkGroup& g,
                                                                  int source)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (LinkField f : kLinkFields) {
        if (!g.scope.has(f))
            continue;
        for (const std::string& rest : fieldRests(g.side, f)) {
            const auto from = valueOf(model, channelKey({g.side, source}, rest));
            if (!from)
                continue;
            for (int ch : g.channels) {
                if (ch == source)
                    continue;
                const std::string key = channelKey({g.side, ch}, rest);
                if (valueOf(model, key) != from)
                    out.emplace_back(key, *from);
            }
        }
    }
    return out;
}

// A field counts as differing as soon as one of its keys differs between the first member and any
// other; the remaining keys of that field are then not checked.
LinkScope differingFields(const DeviceModel& model, const LinkGroup& g)
{
    LinkScope differing;
    for (LinkField f : kLinkFields) {
        if (!g.scope.has(f) || g.channels.empty())
            continue;
        for (const std::string& rest : fieldRests(g.side, f)) {
            const auto first = valueOf(model, channelKey({g.side, g.channels.front()}, rest));
            const bool same = std::all_of(g.channels.begin() + 1, g.channels.end(), [&](int ch) {
                return valueOf(model, channelKey({g.side, ch}, rest)) == first;
            });
            if (!same) {
                differing.add(f);
                break;
            }
        }
    }
    return differing;
}

// Refused only when faders are linked in `Absolute` mode while their levels differ.
bool keepEachAllowed(const LinkGroup& g, const LinkScope& differing)
{
    return !(g.scope.has(LinkField::Fader) && g.fader == FaderMode::Absolute && differing.has(LinkField::Fader));
}

ChannelLinker::ChannelLinker(link::ParameterEdits& edits, LinkStore* store) : m_edits(edits), m_store(store)
{
    m_edits.feed().subscribe(this);
}

ChannelLinker::~ChannelLinker() = default;

void ChannelLinker::setDevice(const std::string& mac)
{
    m_device = deviceKey(mac);
    m_groups = m_store && !m_device.empty() ? m_store->load(m_device) : LinkGroups{};
    for (const auto& f : m_watchers)
        f();
}

void ChannelLinker::saved()
{
    if (m_store && !m_device.empty())
        m_store->save(m_device, m_groups);
    for (const auto& f : m_watchers)
        f();
}

// The group is added to a copy of the groups, so a refusal from `add` leaves `m_groups` untouched.
// Takeover edits are sent before the copy replaces the groups and is saved.
std::string ChannelLinker::link(LinkGroup g, std::optional<int> takeFrom, std::string label)
{
    if (takeFrom && !g.has(*takeFrom))
        return "the channel whose settings are taken must be one of the link";
    const DeviceModel& model = m_edits.model();
    const bool copyFader = takeFrom && g.scope.has(LinkField::Fader);
    g.offsets.clear();
    for (int ch : g.channels) {
        // The offsets are where the faders stand, unless every member takes one fader's level.
        const int level = copyFader ? 0 : faderOf(model, {g.side, ch}).value_or(0);
        g.offsets.push_back(level <= kLinkedFaderOff ? 0 : level);
    }
    LinkGroups next = m_groups;
    if (std::string why = next.add(g); !why.empty())
        return why;
    const LinkGroup& added = next.groups().back();
    if (takeFrom) {
        const auto commands = takeOverCommands(model, added, *takeFrom);
        // Each takeover edit is made while the object returned by `group` is alive, under the
        // origin `Link` and the given label.
        const auto group = m_edits.group(link::Origin::Link, std::move(label));
        for (const auto& [key, value] : commands)
            m_edits.edit(key, value);
    }
    m_groups = std::move(next);
    saved();
    return {};
}

bool ChannelLinker::unlink(ChannelRef c)
{
    if (!m_groups.unlink(c))
        return false;
    saved();
    return true;
}

void ChannelLinker::replaceGroups(LinkGroups groups)
{
    m_groups = std::move(groups);
    saved();
}

// Example: a partner at 30 with offset 10 gives a base of 20; moving this channel to 25 sets its
// offset to 5. With no usable partner the base is 0, so the offset becomes the level itself.
void ChannelLinker::faderSetAlone(ChannelRef c, int level)
{
    LinkGroup* g = m_groups.groupOf(c);
    // `Absolute` groups have no offsets to keep, and a move to Off says nothing about where the
    // channel stands.
    if (!g || g->fader != FaderMode::Relative || level <= kLinkedFaderOff)
        return;
    // The group's base is where a partner stands less its offset; a partner held at an end of the
    // range (clamped or Off) does not show it, so one inside the range is preferred.
    const DeviceModel& model = m_edits.model();
    std::optional<int> base;
    for (int ch : g->channels) {
        if (ch == c.channel)
            continue;
        const auto l = faderOf(model, {g->side, ch});
        if (!l)
            continue;
        const int b = *l - g->offsetOf(ch);
        if (*l > kLinkedFaderOff && *l < kLinkedFaderTop) {
            base = b;
            break;
        }
        if (!base && *l > kLinkedFaderOff)
            base = b;
    }
    g->setOffset(c.channel, level - base.value_or(0));
    saved();
}

void ChannelLinker::changesPublished(std::span<const link::Change> changes)
{
    if (m_groups.empty())
        return;
    const DeviceModel& model = m_edits.model();
    for (const link::Change& c : changes) {
        if (!isFollowed(c.origin))
            continue;
        const auto k = linkedKeyOf(c.key);
        if (!k)
            continue;
        const LinkGroup* g = m_groups.groupOf(k->channel);
        if (!g || !g->scope.has(k->field))
            continue;
        std::optional<int> moverLevel;
        if (k->field == LinkField::Fader) {
            moverLevel = parseLevel(c.after, kLinkedFaderOff);
            if (!moverLevel)
                continue;
        }
        // With following off, a fader move only sets that channel's new offset, and other fields
        // are ignored.
        if (!m_following) {
            if (moverLevel)
                faderSetAlone(k->channel, *moverLevel);
            continue;
        }
        for (int ch : g->channels) {
            if (ch == k->channel.channel)
                continue;
            const std::string key = channelKey({g->side, ch}, k->rest);
            // Fader values are computed for each member; every other field copies the mover's new
            // text as is.
            const std::string value = moverLevel ? formatLevel(followingLevel(*g, k->channel.channel, *moverLevel, ch))
                                                 : c.after;
            if (valueOf(model, key) == value)
                continue; // nothing to send: the member already holds it
            m_edits.follow(c.group, key, value);
        }
    }
}

// The groups are loaded only for a connected device; for any other reason `setDevice` receives an
// empty MAC and clears them.
void ChannelLinker::stateReplaced(const link::StateReplaced& r)
{
    // A file opened without a link has no groups: they belong to a device on the network.
    setDevice(r.reason == link::StateReplaced::Reason::Linked ? r.mac : std::string());
}

} // namespace zax::changes
