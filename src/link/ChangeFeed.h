#pragma once
// Every change of a device's state, published once as a fact: the key as the wire spells it, the
// value before and after, where the change came from, the group of the user action it belongs to
// and when it happened. Edits made on this side (through ParameterEdits) and changes the device
// reports both end up here; the panels, undo and redo, A/B, the journal and anything later listen
// to this feed and never to each other.
//
// A listener may edit from inside a notification: what that edit publishes is queued and handed
// out after the current notification has reached every listener, so nobody hears a second change
// while still handling the first, and every listener hears the changes in the same order.

#include "link/LinkPorts.h"
#include "protocol/Discovery.h"
#include "protocol/ValueReadback.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zax::link {

// Where a change came from.
enum class Origin {
    User,       // a control of the console, zaxctl set
    Device,     // reported by the device (another host, its front panel, a preset it switched to)
    Paste,      // a channel's settings pasted onto another
    Import,     // an equaliser file fitted onto a channel
    PresetFile, // a preset file loaded into the current preset
    Preset,     // a preset recalled without a link (the console's own presets)
    Undo,
    Redo,
    AbCompare,  // A/B switched
    Revert,     // back to the state read when the link was made
    Link,       // followed a linked channel
    RemoteApi,
};
inline constexpr Origin kAllOrigins[] = {Origin::User,   Origin::Device,    Origin::Paste,  Origin::Import,
                                         Origin::PresetFile, Origin::Preset, Origin::Undo,  Origin::Redo,
                                         Origin::AbCompare, Origin::Revert, Origin::Link,   Origin::RemoteApi};

// "user", "device", "paste", "import", "preset file", "preset", "undo", "redo", "A/B", "revert",
// "link", "remote API".
std::string_view originName(Origin o);
std::optional<Origin> parseOrigin(std::string_view name);

// Identifies the user action a change belongs to; 0 for none. Increasing within a run.
using GroupId = std::uint64_t;

struct Change {
    std::string key;    // one field: "input<1>.volume", "output<2>.peq<3>", "config.name"
    std::string before; // value texts as a command would set them ("-10.0dB", "on"); "***" for passwords
    std::string after;
    Origin origin = Origin::User;
    GroupId group = 0;
    LocalTime time;
};

// Actions on the device that do not consist of parameter changes and cannot be taken back.
enum class Irreversible { Store, Recall, Restore, Reboot, FactoryReset, Password, ClearPresets, PresetFileStored };
struct IrreversibleAction {
    Irreversible what = Irreversible::Store;
    int preset = 0; // the preset stored, recalled or written, where one is concerned
    LocalTime time;
};
std::string_view irreversibleName(Irreversible what); // "store", "recall", …

// The whole state was read anew rather than changed field by field: there is no meaningful
// "before" (a link to a device has been made, a backup was opened without a link).
struct StateReplaced {
    enum class Reason { Linked, OpenedOffline };
    Reason reason = Reason::Linked;
    std::string mac; // the device's MAC address as text, empty when unknown
};

class ChangeFeed;

// A listener leaves the feeds it listens to when it goes, and a feed that goes first lets its
// listeners know, so either may be destroyed first.
class ChangeListener {
public:
    ChangeListener() = default;
    ChangeListener(const ChangeListener&) = delete;
    ChangeListener& operator=(const ChangeListener&) = delete;
    virtual ~ChangeListener();
    // The changes of one edit or of one report of the device, in order; all of one group.
    virtual void changesPublished(std::span<const Change> /*changes*/) {}
    virtual void stateReplaced(const StateReplaced& /*r*/) {}
    virtual void irreversibleAction(const IrreversibleAction& /*a*/) {}

private:
    friend class ChangeFeed;
    std::vector<ChangeFeed*> m_feeds;
};

class ChangeFeed {
public:
    explicit ChangeFeed(const Clock& clock);
    ~ChangeFeed();
    ChangeFeed(const ChangeFeed&) = delete;
    ChangeFeed& operator=(const ChangeFeed&) = delete;

    // Listeners hear publications in the order they subscribed. Unsubscribing inside a
    // notification is safe.
    void subscribe(ChangeListener* l);
    void unsubscribe(ChangeListener* l);

    // A fresh group for one user action. Groups count up from the time the feed was made
    // (yyyymmddhhmmss × 1000), so that the journal of a device, written by several runs of the
    // console and of zaxctl, does not give two actions one number.
    GroupId newGroup() { return ++m_lastGroup; }
    // The words of a group that undo shows ("Paste Input A onto Output 2"); empty when the group
    // has none (its first change names it). Only the newest groups are remembered.
    void setGroupLabel(GroupId g, std::string label);
    std::string groupLabel(GroupId g) const;

    // Stamps the changes with the time now and hands them to every listener. Nothing is published
    // for an empty list.
    void publish(std::vector<Change> changes);
    void publishReplaced(StateReplaced r);
    void publishIrreversible(Irreversible what, int preset = 0);

    LocalTime now() const { return m_clock.now(); }

private:
    using Notification = std::function<void(ChangeListener&)>;
    void deliver(Notification n);

    const Clock& m_clock;
    std::vector<ChangeListener*> m_listeners; // null where one left during a notification
    std::deque<Notification> m_pending;
    bool m_delivering = false;
    GroupId m_lastGroup = 0;
    std::map<GroupId, std::string> m_labels;
};

// The changes of a field-by-field difference of two states, with one origin and group.
std::vector<Change> changesOf(std::vector<FieldDifference> differences, Origin origin, GroupId group);

} // namespace zax::link
