#pragma once
// Linking in the change model. The linker listens to a device's change feed: an edit of a linked
// field of a member, made on this side (a control, zaxctl set, a paste, an import, the remote API),
// is made again on every other member through the edit path, with origin "link" and in the group
// of the edit that caused it, so that one undo takes the whole back. What the device reports is
// never followed (it reports each channel itself), nor are undo, redo, A/B, revert or a preset:
// they restore every channel as it was, the followers included.
//
// Relative faders keep each member's offset: a member moved to L puts each other member at
// L + its offset − the mover's offset, clamped to the fader's range without the offsets changing;
// a mover at Off takes every member to Off, and they take up their offsets when it comes back.

#include "changes/LinkGroups.h"
#include "link/ChangeFeed.h"
#include "link/ParameterEdits.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zax::changes {

// Where a device's groups are kept (the console's settings).
class LinkStore {
public:
    virtual ~LinkStore() = default;
    // `device`: deviceKey() of the device's MAC.
    virtual LinkGroups load(const std::string& device) = 0;
    virtual void save(const std::string& device, const LinkGroups& groups) = 0;
};

// Whether an edit of this origin is followed by the other members of its channel's group.
bool isFollowed(link::Origin o);

// The fader level of a member of a relative group when `mover` is at `level`.
int followingLevel(const LinkGroup& g, int mover, int level, int member);

// Edits that give the other members `source`'s values of the group's fields, as (key, value):
// only keys that differ.
std::vector<std::pair<std::string, std::string>> takeOverCommands(const DeviceModel& model, const LinkGroup& g,
                                                                  int source);
// The group's fields in which its members differ now.
LinkScope differingFields(const DeviceModel& model, const LinkGroup& g);

// Whether the members may each keep their own settings when linked: not when absolute faders
// differ (they would jump at the next move).
bool keepEachAllowed(const LinkGroup& g, const LinkScope& differing);

class ChannelLinker : public link::ChangeListener {
public:
    // `store` may be null (the groups live for the run only).
    ChannelLinker(link::ParameterEdits& edits, LinkStore* store);
    ~ChannelLinker() override;
    ChannelLinker(const ChannelLinker&) = delete;
    ChannelLinker& operator=(const ChannelLinker&) = delete;

    const LinkGroups& groups() const { return m_groups; }
    // The device the groups belong to (deviceKey), empty without one.
    const std::string& device() const { return m_device; }
    // Names the device without waiting for its link (a tool that works on the stored groups).
    void setDevice(const std::string& mac);

    // Makes `g` a group. `takeFrom`: the member whose values of the linked fields the others take
    // now, as one undoable group of origin "link" labelled `label`; none: each keeps its own (a
    // relative fader keeps its level as its offset; the other fields follow from the next edit
    // on). Relative offsets are the members' fader levels of the moment unless the fader is
    // copied. Returns why not, or empty.
    std::string link(LinkGroup g, std::optional<int> takeFrom = std::nullopt, std::string label = {});
    bool unlink(ChannelRef c);
    // Replaces every group of the device (an import).
    void replaceGroups(LinkGroups groups);

    // A member's fader was set without its partners (zaxctl set --no-link): its offset becomes
    // where it now stands against the others.
    void faderSetAlone(ChannelRef c, int level);

    // Off: edits are not followed (zaxctl set --no-link); a relative member's fader moved alone
    // takes a new offset instead.
    void setFollowing(bool on) { m_following = on; }
    bool following() const { return m_following; }

    // `f` is told after every change of the groups (the strips, the DSP panel).
    void watch(std::function<void()> f) { m_watchers.push_back(std::move(f)); }

    // --- the change feed
    void changesPublished(std::span<const link::Change> changes) override;
    void stateReplaced(const link::StateReplaced& r) override;

private:
    void saved();

    link::ParameterEdits& m_edits;
    LinkStore* m_store;
    std::string m_device;
    LinkGroups m_groups;
    bool m_following = true;
    std::vector<std::function<void()>> m_watchers;
};

} // namespace zax::changes
