/*
 * Implements the feed's bookkeeping: subscriptions recorded on both the feed and the listener so
 * either may be destroyed first, group numbers seeded from the clock, a bounded map of group
 * labels, and delivery through a queue of notifications. Each publish wraps its payload in a
 * closure and passes it to deliver, which runs queued closures one at a time over the listener
 * list. A publication made from inside a listener is only queued and goes out after the current
 * one has reached everyone. Listeners that leave mid-delivery are nulled and swept once the queue
 * is empty.
 */
#include "link/ChangeFeed.h"

#include <algorithm>

namespace zax::link {

namespace {
// Labels are wanted for the groups undo keeps; a user hardly labels more in one go.
constexpr std::size_t kRememberedLabels = 4096;

struct OriginRow {
    Origin origin;
    std::string_view name;
};
// One row per Origin; originName and parseOrigin both search this table, so a name changed here
// changes both what is written and what is read back.
constexpr OriginRow kOriginNames[] = {
    {Origin::User, "user"},     {Origin::Device, "device"},    {Origin::Paste, "paste"},
    {Origin::Import, "import"}, {Origin::PresetFile, "preset file"}, {Origin::Preset, "preset"},
    {Origin::Undo, "undo"},     {Origin::Redo, "redo"},        {Origin::AbCompare, "A/B"},
    {Origin::Revert, "revert"}, {Origin::Link, "link"},        {Origin::RemoteApi, "remote API"},
};
} // namespace

std::string_view originName(Origin o)
{
    for (const auto& row : kOriginNames)
        if (row.origin == o)
            return row.name;
    // An Origin missing from the table is named "user".
    return "user";
}

std::optional<Origin> parseOrigin(std::string_view name)
{
    for (const auto& row : kOriginNames)
        if (row.name == name)
            return row.origin;
    // Names match exactly, case included; anything else gives nullopt.
    return std::nullopt;
}

std::string_view irreversibleName(Irreversible what)
{
    switch (what) {
    case Irreversible::Store: return "store";
    case Irreversible::Recall: return "recall";
    case Irreversible::Restore: return "restore";
    case Irreversible::Reboot: return "reboot";
    case Irreversible::FactoryReset: return "factory reset";
    case Irreversible::Password: return "password";
    case Irreversible::ClearPresets: return "clear presets";
    case Irreversible::PresetFileStored: return "preset file";
    }
    // Reached only for a value outside the enumerators, which is then named like Store.
    return "store";
}

ChangeFeed::ChangeFeed(const Clock& clock) : m_clock(clock)
{
    const LocalTime t = clock.now();
    // The casts make the arithmetic 64-bit: yyyymmddhhmmss alone has fourteen digits; a start at
    // 09:05:07 gives time 90507.
    const std::uint64_t date = static_cast<std::uint64_t>(t.year) * 10000 + t.month * 100 + t.day;
    const std::uint64_t time = static_cast<std::uint64_t>(t.hour) * 10000 + t.minute * 100 + t.second;
    // The factor 1000 leaves 1000 group numbers per second of start time before a run started one
    // second later would reach the same numbers.
    m_lastGroup = (date * 1000000 + time) * 1000;
}

ChangeListener::~ChangeListener()
{
    // Iterates over a copy because unsubscribe removes the feed from m_feeds while the loop runs.
    for (ChangeFeed* f : std::vector<ChangeFeed*>(m_feeds))
        f->unsubscribe(this);
}

ChangeFeed::~ChangeFeed()
{
    // Removes this feed from each remaining listener's list, so their destructors later don't call
    // back into it; slots nulled during a delivery are skipped.
    for (ChangeListener* l : m_listeners) {
        if (l)
            l->m_feeds.erase(std::remove(l->m_feeds.begin(), l->m_feeds.end(), this), l->m_feeds.end());
    }
}

void ChangeFeed::subscribe(ChangeListener* l)
{
    // Null and already subscribed listeners are ignored, so subscribing twice never delivers
    // twice.
    if (!l || std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end())
        return;
    m_listeners.push_back(l);
    l->m_feeds.push_back(this);
}

void ChangeFeed::unsubscribe(ChangeListener* l)
{
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), l);
    if (it == m_listeners.end())
        return;
    l->m_feeds.erase(std::remove(l->m_feeds.begin(), l->m_feeds.end(), this), l->m_feeds.end());
    // During a delivery the loop indexes the vector by position, so erasing would shift the later
    // listeners and skip one; the slot is nulled instead and swept at the end of deliver.
    if (m_delivering)
        *it = nullptr; // the loop over the listeners is running; it is tidied afterwards
    else
        m_listeners.erase(it);
}

void ChangeFeed::setGroupLabel(GroupId g, std::string label)
{
    m_labels[g] = std::move(label);
    // Group ids grow, so the map's first key is the oldest label; labels are dropped from there
    // until at most kRememberedLabels remain.
    while (m_labels.size() > kRememberedLabels)
        m_labels.erase(m_labels.begin());
}

std::string ChangeFeed::groupLabel(GroupId g) const
{
    const auto it = m_labels.find(g);
    // Unknown or forgotten groups give an empty label.
    return it == m_labels.end() ? std::string() : it->second;
}

void ChangeFeed::publish(std::vector<Change> changes)
{
    if (changes.empty())
        return;
    // One clock read for the whole list, so every change of one publication carries the same time.
    const LocalTime t = m_clock.now();
    for (Change& c : changes)
        c.time = t;
    // The closure owns the list, so it stays alive while queued behind a notification that is
    // still being handed out.
    deliver([changes = std::move(changes)](ChangeListener& l) { l.changesPublished(changes); });
}

void ChangeFeed::publishReplaced(StateReplaced r)
{
    deliver([r = std::move(r)](ChangeListener& l) { l.stateReplaced(r); });
}

void ChangeFeed::publishIrreversible(Irreversible what, int preset)
{
    const IrreversibleAction a{what, preset, m_clock.now()};
    deliver([a](ChangeListener& l) { l.irreversibleAction(a); });
}

void ChangeFeed::deliver(Notification n)
{
    m_pending.push_back(std::move(n));
    // A nested call returns here; the outer loop below picks up what it queued.
    if (m_delivering)
        return; // handed out when the notification in progress has reached everyone
    m_delivering = true;
    while (!m_pending.empty()) {
        // The notification leaves the queue before it runs, so anything a listener publishes is
        // appended behind it.
        const Notification next = std::move(m_pending.front());
        m_pending.pop_front();
        // Listeners that subscribe meanwhile hear the next notification, not this one.
        const std::size_t count = m_listeners.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (ChangeListener* l = m_listeners[i])
                next(*l);
        }
    }
    m_delivering = false;
    // Sweeps the slots of listeners that left during delivery; the others keep their subscription
    // order.
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), nullptr), m_listeners.end());
}

std::vector<Change> changesOf(std::vector<FieldDifference> differences, Origin origin, GroupId group)
{
    std::vector<Change> out;
    out.reserve(differences.size());
    for (FieldDifference& d : differences)
        out.push_back(Change{std::move(d.key), std::move(d.before), std::move(d.after), origin, group, {}});
    return out;
}

} // namespace zax::link
