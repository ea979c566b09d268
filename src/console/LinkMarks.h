#pragma once
// Where the console shows its linked channels: a bar joins two members of a group that stand
// side by side, from the middle of one strip to the middle of the next; every member's header
// carries the group's colour (its place in the list of groups).

#include "changes/LinkGroups.h"
#include "console/StripLayout.h"

#include <vector>

namespace zax::console {

struct LinkBar {
    int left = 0;  // page x of the middle of the first strip
    int right = 0; // page x of the middle of the second
    int group = 0; // index of the group
    bool operator==(const LinkBar&) const = default;
};

// The bars of the visible strips.
std::vector<LinkBar> linkBars(const changes::LinkGroups& groups, const StripGeometry& g, int inputs, int outputs);

changes::ChannelRef linkChannel(const StripRef& r);
StripRef stripOf(const changes::ChannelRef& c);

// The members of the strip's group other than itself, in order; empty when it is linked to none.
std::vector<StripRef> partnersOf(const changes::LinkGroups& groups, const StripRef& r);

} // namespace zax::console
