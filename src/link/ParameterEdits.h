#pragma once
// The one path by which an edit made on this side reaches the image and the device, whichever
// panel or tool it comes from. Every edit is published on the change feed as the changes it made
// (key, before, after, origin, group), so that the panels, undo and redo, the journal and what is
// built on them listen there instead of inside every panel.
//
// Groups: the edits of one user action form one group, which undo takes back as one step. A drag
// is one group by itself (the edits flagged as in a gesture, up to the gesture's end); a paste, an
// import or a reset opens a group for its duration.

#include "link/ChangeFeed.h"
#include "link/ControlChannel.h"
#include "protocol/DeviceModel.h"
#include "protocol/Interpreter.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zax::link {

enum class SendMode {
    Queued, // kept until the device echoes it; a newer value for the same key replaces it
    Direct, // sent once, untracked (the few configuration keys the device takes that way)
};

struct EditResult {
    enum class Status {
        Sent,       // written to the image and handed to the channel
        Refreshing, // dropped: the controls are being filled from the image
        Refused,    // the key or value is not one the image takes; nothing written or sent
    };
    Status status = Status::Sent;
    Refusal refusal = Refusal::None; // why, when refused

    bool sent() const { return status == Status::Sent; }
};

class ParameterEdits {
public:
    ParameterEdits(DeviceModel& model, ControlChannel& channel, ChangeFeed& feed)
        : m_model(model), m_channel(channel), m_feed(feed)
    {
    }
    ParameterEdits(const ParameterEdits&) = delete;
    ParameterEdits& operator=(const ParameterEdits&) = delete;

    // Writes `key`=`value` into the live image or the configuration, sends it to the device and
    // publishes what changed. `inGesture`: more edits of the same gesture follow (a drag in
    // progress); they all belong to one group.
    EditResult edit(std::string_view key, std::string_view value, bool inGesture = false,
                    SendMode mode = SendMode::Queued);

    // The same edit made on a linked channel because `group` changed one of its partners: published
    // with origin "link" in that group, so that one undo takes back the whole, and without
    // touching the gesture in progress.
    EditResult follow(GroupId group, std::string_view key, std::string_view value);

    // The user let go of the control that edits `key`: the gesture's group is complete.
    void endGesture(const std::string& key);

    // Every edit made while a Group lives belongs to one group of the given origin. A group
    // opened inside another joins the outer one.
    class Group {
    public:
        Group(Group&& other) noexcept : m_edits(std::exchange(other.m_edits, nullptr)) {}
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;
        Group& operator=(Group&&) = delete;
        ~Group();
        GroupId id() const;

    private:
        friend class ParameterEdits;
        explicit Group(ParameterEdits* e) : m_edits(e) {}
        ParameterEdits* m_edits;
    };
    // `label` names the action for undo ("Paste Input A onto Output 2"); empty: its first change
    // names it.
    [[nodiscard]] Group group(Origin origin, std::string label = {});

    // Replaces the live image as a whole and publishes every field that differs, as one group of
    // `origin`. Nothing is sent: the caller moves the image to the device by other means (a
    // preset file is loaded into the device's flash).
    void replaceLive(const ConfigMap& image, Origin origin, std::string label = {});

    // While one of these lives the controls are being filled from the image: edits are dropped,
    // nothing is sent (the refresh flag).
    using Refresh = RefreshGuard;
    [[nodiscard]] Refresh refreshing() { return Refresh(m_model); }

    ChangeFeed& feed() { return m_feed; }
    const DeviceModel& model() const { return m_model; }

private:
    struct Scope {
        Origin origin;
        GroupId group;
        int depth;
    };
    struct Gesture {
        std::string key;
        GroupId group;
    };
    EditResult apply(std::string_view key, std::string_view value, SendMode mode,
                     const std::function<std::pair<Origin, GroupId>()>& groupOf);
    // The group and origin of an edit of `key` made now.
    std::pair<Origin, GroupId> groupFor(std::string_view key, bool inGesture);

    DeviceModel& m_model;
    ControlChannel& m_channel;
    ChangeFeed& m_feed;
    std::optional<Scope> m_scope;
    std::optional<Gesture> m_gesture;
};

} // namespace zax::link
