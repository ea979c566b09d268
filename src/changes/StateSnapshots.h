#pragma once
// Whole-device snapshots the user compares and goes back to: two slots, A and B, and the state
// read when the link was made. Switching sends only the fields that differ, through the edit path,
// as one group (so one undo takes a switch back).
//
// A/B works like the A/B of a plug-in: the slot stored last is the one the device is on; edits
// made while on a slot belong to it, so a switch first keeps them in that slot and then moves the
// device to the other one.

#include "link/ChangeFeed.h"
#include "link/ParameterEdits.h"
#include "protocol/DeviceBlocks.h"
#include "protocol/ParameterImage.h"
#include "protocol/ValueReadback.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zax::changes {

struct DeviceState {
    ConfigMap live;
    GlobalConfig config;
};

enum class Slot { A, B };

struct SwitchReport {
    bool done = false;      // false: the slot or the snapshot is missing
    std::size_t sent = 0;   // keys sent
    std::size_t refused = 0; // keys the edit path did not take
};

class StateSnapshots : public link::ChangeListener {
public:
    explicit StateSnapshots(link::ParameterEdits& edits);
    StateSnapshots(const StateSnapshots&) = delete;
    StateSnapshots& operator=(const StateSnapshots&) = delete;

    // Takes the device's state as it is now into a slot, which becomes the one the device is on.
    void store(Slot s);
    bool has(Slot s) const;
    // The slot the device is on, if any.
    std::optional<Slot> active() const { return m_active; }
    // The slot a comparison switches to: the one the device is not on; none until both are stored.
    std::optional<Slot> compareTarget() const;
    // How many keys a comparison would send now.
    std::size_t compareDifference() const;
    // Keeps the device's state in the slot it is on and switches the device to the other slot.
    // `label` is what undo calls the switch (the console's words); empty: it goes by its origin.
    SwitchReport compare(const std::string& label = {});

    bool hasLinkedState() const { return m_linked.has_value(); }
    // How many keys a revert would send now.
    std::size_t revertDifference() const;
    // Goes back to the state read when the link to this device was first made.
    SwitchReport revert();

    // Told when a slot or the linked state is taken or dropped.
    std::function<void()> onChanged;

    // The fields a switch sends to reach `target` from the device's state now. The network
    // address, the MAC address and the parameter lock stay out: they would move the device off
    // the network, change its identity or lock the user out after a restart.
    std::vector<FieldDifference> differencesTo(const DeviceState& target) const;

    // --- the change feed
    void stateReplaced(const link::StateReplaced& r) override;

private:
    DeviceState current() const;
    SwitchReport apply(const DeviceState& target, link::Origin origin, const std::string& label);
    std::optional<DeviceState>& slot(Slot s) { return s == Slot::A ? m_a : m_b; }
    const std::optional<DeviceState>& slot(Slot s) const { return s == Slot::A ? m_a : m_b; }

    link::ParameterEdits& m_edits;
    std::optional<DeviceState> m_a, m_b, m_linked;
    std::optional<Slot> m_active;
    std::string m_device;
};

std::string_view slotName(Slot s); // "A", "B"

} // namespace zax::changes
