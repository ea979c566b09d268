#pragma once
// The one path by which an edit made on this side reaches the image and the device, whichever
// panel or tool it comes from. It knows the key, the values before and after, and whether a
// gesture (a fader drag) is still in progress, so that undo and redo, a change journal, linked
// channels or a control interface can listen here instead of inside every panel.

#include "link/ControlChannel.h"
#include "protocol/DeviceModel.h"
#include "protocol/Interpreter.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zax::link {

enum class SendMode {
    Queued, // kept until the device echoes it; a newer value for the same key replaces it
    Direct, // sent once, untracked (the few configuration keys the device takes that way)
};

struct ParameterEdit {
    std::string key;   // as the wire spells it, without "=": "input<1>.volume", "output<1-4>.mute"
    std::string value; // the value text sent: "-10.0dB", "on"
    // What the image held before, for every index the key names ("input<1>.volume" → "0.0dB").
    std::vector<std::pair<std::string, std::string>> before;
    bool inGesture = false; // more edits of the same gesture follow (a drag in progress)
    SendMode mode = SendMode::Queued;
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

class EditListener {
public:
    virtual ~EditListener() = default;
    virtual void parameterEdited(const ParameterEdit& edit) = 0;
    // The gesture on `key` (a drag) has ended with its last edit.
    virtual void gestureEnded(const std::string& /*key*/) {}
};

class ParameterEdits {
public:
    ParameterEdits(DeviceModel& model, ControlChannel& channel) : m_model(model), m_channel(channel) {}

    // Writes `key`=`value` into the live image or the configuration and sends it to the device.
    EditResult edit(std::string_view key, std::string_view value, bool inGesture = false,
                    SendMode mode = SendMode::Queued);

    // The user let go of the control that edits `key`.
    void endGesture(const std::string& key);

    // While one of these lives the controls are being filled from the image: edits are dropped,
    // nothing is sent (the refresh flag).
    using Refresh = RefreshGuard;
    [[nodiscard]] Refresh refreshing() { return Refresh(m_model); }

    void addListener(EditListener* l) { m_listeners.push_back(l); }
    void removeListener(EditListener* l);

private:
    DeviceModel& m_model;
    ControlChannel& m_channel;
    std::vector<EditListener*> m_listeners;
};

} // namespace zax::link
