/*
 * Keeps two user-stored whole-device snapshots and the state read at link time, and switches the
 * device between them. A switch diffs the model against a target, drops the identity and lock
 * keys, and sends each remaining key through ParameterEdits inside one edit group. The change
 * feed's stateReplaced decides whether the snapshots survive a new link. Every change to the slots
 * or the linked state fires onChanged.
 */
#include "changes/StateSnapshots.h"

#include "changes/EditHistory.h"
#include "protocol/Message.h"

#include <algorithm>

namespace zax::changes {

namespace {
bool keptOut(const std::string& key)
{
    return equalsIgnoreCase(key, "config.ip") || equalsIgnoreCase(key, "config.mac_address")
        || equalsIgnoreCase(key, "config.lock_parameter");
}
} // namespace

std::string_view slotName(Slot s)
{
    return s == Slot::A ? "A" : "B";
}

// Subscribing here is how stateReplaced is called on every link or state replacement.
StateSnapshots::StateSnapshots(link::ParameterEdits& edits) : m_edits(edits)
{
    m_edits.feed().subscribe(this);
}


// Copies both the parameter map and the global configuration out of the model.
DeviceState StateSnapshots::current() const
{
    return {m_edits.model().live, m_edits.model().config};
}

void StateSnapshots::store(Slot s)
{
    slot(s) = current();
    m_active = s;
    if (onChanged)
        onChanged();
}

bool StateSnapshots::has(Slot s) const
{
    return slot(s).has_value();
}

std::optional<Slot> StateSnapshots::compareTarget() const
{
    if (!m_a || !m_b)
        return std::nullopt;
    // Both slots are stored only after store has set m_active, so this picks the slot the device
    // is not on.
    return m_active == Slot::A ? Slot::B : Slot::A;
}

std::vector<FieldDifference> StateSnapshots::differencesTo(const DeviceState& target) const
{
    const DeviceModel& m = m_edits.model();
    auto d = differingFields(m.live, m.config, target.live, target.config);
    d.erase(std::remove_if(d.begin(), d.end(), [](const FieldDifference& f) { return keptOut(f.key); }), d.end());
    return d;
}

std::size_t StateSnapshots::compareDifference() const
{
    const auto target = compareTarget();
    return target ? differencesTo(*slot(*target)).size() : 0;
}

SwitchReport StateSnapshots::compare(const std::string& label)
{
    const auto target = compareTarget();
    if (!target)
        return {};
    if (m_active && *m_active != *target)
        slot(*m_active) = current(); // edits made on a slot belong to it
    // The target state is copied before the edits are sent.
    const DeviceState state = *slot(*target);
    SwitchReport r = apply(state, link::Origin::AbCompare, label);
    m_active = target;
    if (onChanged)
        onChanged();
    return r;
}

std::size_t StateSnapshots::revertDifference() const
{
    return m_linked ? differencesTo(*m_linked).size() : 0;
}

SwitchReport StateSnapshots::revert()
{
    if (!m_linked)
        return {};
    return apply(*m_linked, link::Origin::Revert, {}); // named by its origin
}

SwitchReport StateSnapshots::apply(const DeviceState& target, link::Origin origin, const std::string& label)
{
    SwitchReport r;
    r.done = true;
    // `group` stays alive until the function returns, so every edit sent in the loop falls in the
    // one group. `done` is true even when no field differs.
    const auto group = m_edits.group(origin, label);
    for (const FieldDifference& d : differencesTo(target)) {
        if (m_edits.edit(d.key, d.after, false, sendModeOf(d.key)).sent())
            ++r.sent;
        else
            ++r.refused;
    }
    return r;
}

void StateSnapshots::stateReplaced(const link::StateReplaced& r)
{
    // The same device means a new link whose non-empty MAC equals the one remembered from the
    // previous link. Any other replacement, or a MAC-less link, drops both slots. A replacement
    // that is not a link also forgets the device and the linked state, so a later link to the same
    // MAC counts as new.
    const bool sameDevice = r.reason == link::StateReplaced::Reason::Linked && !r.mac.empty() && r.mac == m_device;
    if (!sameDevice) {
        m_a.reset();
        m_b.reset();
        m_active.reset();
    }
    m_device = r.reason == link::StateReplaced::Reason::Linked ? r.mac : std::string();
    // A link made again to the same device (after a loss, a preset load) keeps the state of the
    // first one: that is what the user found when they came.
    if (r.reason != link::StateReplaced::Reason::Linked)
        m_linked.reset();
    else if (!sameDevice || !m_linked)
        m_linked = current();
    if (onChanged)
        onChanged();
}

} // namespace zax::changes
