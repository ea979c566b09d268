#pragma once
// Undo and redo of the user's edits of one device. The history listens to the change feed and
// keeps every group of the user's own changes (a drag, a paste, an import, an A/B switch …) as one
// step. Undo sends the values from before through the edit path, as a group of its own with origin
// "undo" — but only where the device still holds the value the step set: a value the device has
// changed since is left alone and reported. Redo does the same the other way round.
//
// What cannot be taken back (a store or recall of a preset, a restore, a reboot, a new password)
// stands in the history as a barrier: undoing it says so and lets the next undo reach past it.

#include "link/ChangeFeed.h"
#include "link/ParameterEdits.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zax::changes {

struct StepChange {
    std::string key;
    std::string before;
    std::string after;
};

struct Step {
    link::GroupId group = 0;
    link::Origin origin = link::Origin::User;
    std::string label;               // the group's words as its maker gave them; empty: the first change names it
    std::vector<StepChange> changes; // one per key, in the order first changed
    std::optional<link::IrreversibleAction> barrier; // set for an action that cannot be undone
};

struct UndoReport {
    enum class Result {
        Done,          // sent; `applied` keys went back
        Nothing,       // the history is empty
        NotUndoable,   // a barrier was reached (and is gone, so the next undo reaches past it)
        AllSkipped,    // the device has changed every key since; nothing sent
    };
    Result result = Result::Nothing;
    Step step;                        // the step taken (or reached), as it stood, to be named
    std::size_t applied = 0;
    std::vector<StepChange> skipped;  // keys whose value the device has changed since (after: what it holds now)
};

class EditHistory : public link::ChangeListener {
public:
    struct Limits {
        std::size_t steps = 1000;      // undo steps kept
        std::size_t changes = 200000;  // changes kept over all steps (a paste over every channel is ~500)
    };

    EditHistory(link::ParameterEdits& edits, Limits limits);
    explicit EditHistory(link::ParameterEdits& edits) : EditHistory(edits, Limits{}) {}
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    UndoReport undo();
    UndoReport redo();
    // The steps undo and redo would take next, or null.
    const Step* nextUndo() const { return m_undo.empty() ? nullptr : &m_undo.back(); }
    const Step* nextRedo() const { return m_redo.empty() ? nullptr : &m_redo.back(); }
    std::size_t undoDepth() const { return m_undo.size(); }
    std::size_t redoDepth() const { return m_redo.size(); }
    std::size_t changesKept() const { return m_kept; }
    void clear();

    // Told after every change of the history (for the menu and button captions).
    std::function<void()> onChanged;

    // --- the change feed
    void changesPublished(std::span<const link::Change> changes) override;
    void stateReplaced(const link::StateReplaced& r) override;
    void irreversibleAction(const link::IrreversibleAction& a) override;

private:
    // Sends `to` for every change whose key still holds `expected`, as one group of `origin`.
    UndoReport replay(Step step, link::Origin origin, bool backwards);
    void push(std::deque<Step>& stack, Step step);
    void trim();
    void changed();

    link::ParameterEdits& m_edits;
    Limits m_limits;
    std::deque<Step> m_undo; // newest at the back
    std::deque<Step> m_redo;
    std::size_t m_kept = 0;
    std::string m_device; // the MAC of the device the history belongs to
};

// Whether changes of this origin are the user's own, to be undone.
bool isUndoable(link::Origin o);
// What an edit of `key` is sent as: echoed by the device (channel, matrix and master keys, the
// channel and preset names) or sent once (the other configuration keys).
link::SendMode sendModeOf(std::string_view key);

} // namespace zax::changes
