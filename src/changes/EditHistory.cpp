#include "changes/EditHistory.h"

#include "protocol/Commands.h"
#include "protocol/Message.h"
#include "protocol/ValueReadback.h"

#include <algorithm>

namespace zax::changes {

namespace {

// The value the image holds for a key of one field, or nullopt for a key it cannot read.
std::optional<std::string> currentValue(const DeviceModel& m, const std::string& key)
{
    const auto v = readKey(m.live, m.config, key);
    if (!v || v->size() != 1)
        return std::nullopt;
    return v->front().second;
}

} // namespace

bool isUndoable(link::Origin o)
{
    switch (o) {
    case link::Origin::Device:
    case link::Origin::Preset:
    case link::Origin::Undo:
    case link::Origin::Redo:
        return false;
    default:
        return true;
    }
}

link::SendMode sendModeOf(std::string_view key)
{
    // The configuration keys other than the names are taken once, without an echo.
    if (!startsWithIgnoreCase(key, "config.") || startsWithIgnoreCase(key, "config.preset_name")
        || startsWithIgnoreCase(key, "config.input<") || startsWithIgnoreCase(key, "config.output<"))
        return link::SendMode::Queued;
    return link::SendMode::Direct;
}

EditHistory::EditHistory(link::ParameterEdits& edits, Limits limits) : m_edits(edits), m_limits(limits)
{
    m_edits.feed().subscribe(this);
}


void EditHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
    m_kept = 0;
    changed();
}

void EditHistory::changed()
{
    if (onChanged)
        onChanged();
}

void EditHistory::changesPublished(std::span<const link::Change> changes)
{
    bool recorded = false;
    for (const link::Change& c : changes) {
        if (isSecretKey(c.key)) {
            // A new password is never taken back, and the history holds no trace of it.
            irreversibleAction({link::Irreversible::Password, 0, c.time});
            continue;
        }
        if (!isUndoable(c.origin))
            continue;
        if (m_undo.empty() || m_undo.back().barrier || m_undo.back().group != c.group) {
            Step s;
            s.group = c.group;
            s.origin = c.origin;
            s.label = m_edits.feed().groupLabel(c.group);
            m_undo.push_back(std::move(s));
            // A new step of the user's makes what was undone unreachable.
            for (const Step& r : m_redo)
                m_kept -= r.changes.size();
            m_redo.clear();
        }
        Step& step = m_undo.back();
        const auto same = std::find_if(step.changes.begin(), step.changes.end(),
                                       [&](const StepChange& s) { return s.key == c.key; });
        if (same != step.changes.end()) {
            same->after = c.after; // a drag: the first value before and the last one after
        } else {
            step.changes.push_back({c.key, c.before, c.after});
            ++m_kept;
        }
        recorded = true;
    }
    if (recorded) {
        trim();
        changed();
    }
}

void EditHistory::stateReplaced(const link::StateReplaced& r)
{
    // Another device, or a file opened for viewing: the steps would name keys of a different
    // state. The same device linked again keeps its history.
    if (r.reason == link::StateReplaced::Reason::Linked && !r.mac.empty() && r.mac == m_device)
        return;
    m_device = r.reason == link::StateReplaced::Reason::Linked ? r.mac : std::string();
    clear();
}

void EditHistory::irreversibleAction(const link::IrreversibleAction& a)
{
    Step s;
    s.barrier = a;
    m_undo.push_back(std::move(s));
    for (const Step& r : m_redo)
        m_kept -= r.changes.size();
    m_redo.clear();
    trim();
    changed();
}

void EditHistory::push(std::deque<Step>& stack, Step step)
{
    m_kept += step.changes.size();
    stack.push_back(std::move(step));
    trim();
}

void EditHistory::trim()
{
    // The oldest steps go first; redo steps are newer than every undo step but the user may
    // still want them, so they are dropped only when nothing else is left to drop.
    while (!m_undo.empty() && (m_undo.size() + m_redo.size() > m_limits.steps || m_kept > m_limits.changes)) {
        m_kept -= m_undo.front().changes.size();
        m_undo.pop_front();
    }
    while (!m_redo.empty() && (m_redo.size() > m_limits.steps || m_kept > m_limits.changes)) {
        m_kept -= m_redo.front().changes.size();
        m_redo.pop_front();
    }
}

UndoReport EditHistory::undo()
{
    if (m_undo.empty())
        return {};
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    m_kept -= step.changes.size();
    if (step.barrier) {
        changed();
        return {UndoReport::Result::NotUndoable, std::move(step), 0, {}};
    }
    return replay(std::move(step), link::Origin::Undo, true);
}

UndoReport EditHistory::redo()
{
    if (m_redo.empty())
        return {};
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    m_kept -= step.changes.size();
    return replay(std::move(step), link::Origin::Redo, false);
}

UndoReport EditHistory::replay(Step step, link::Origin origin, bool backwards)
{
    UndoReport report;
    report.step = step;
    Step done = step;
    done.changes.clear();
    const DeviceModel& model = m_edits.model();
    {
        // Undo and redo groups are never steps of their own: they need no label.
        const auto group = m_edits.group(origin);
        // Undo goes back in the reverse order of the edits, so that keys which depend on each other
        // (a switch and the value it enables) pass through the states they had.
        std::vector<StepChange> order = step.changes;
        if (backwards)
            std::reverse(order.begin(), order.end());
        for (const StepChange& c : order) {
            const std::string& expected = backwards ? c.after : c.before;
            const std::string& target = backwards ? c.before : c.after;
            const auto now = currentValue(model, c.key);
            if (now && *now != expected) {
                report.skipped.push_back({c.key, expected, *now});
                continue;
            }
            if (m_edits.edit(c.key, target, false, sendModeOf(c.key)).sent())
                done.changes.push_back(c);
            else
                report.skipped.push_back({c.key, expected, now.value_or(std::string())});
        }
    }
    report.applied = done.changes.size();
    if (report.applied == 0) {
        report.result = UndoReport::Result::AllSkipped;
        changed();
        return report;
    }
    report.result = UndoReport::Result::Done;
    if (backwards)
        std::reverse(done.changes.begin(), done.changes.end()); // back in the order of the edits
    push(backwards ? m_redo : m_undo, std::move(done));
    changed();
    return report;
}

} // namespace zax::changes
