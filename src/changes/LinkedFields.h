#pragma once
// Which linkable field a key of a channel belongs to, and the keys each field covers.

#include "changes/LinkGroups.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zax::changes {

struct LinkedKey {
    ChannelRef channel;
    LinkField field = LinkField::Fader;
    std::string rest; // the key after the channel: "volume", "peq<3>", "comp.ratio", "route_input<2>.mute"
};

// "output<2>.peq<3>" → output 2, equaliser, "peq<3>". Keys of no linkable field (names, the
// phantom power and noise switches, the master, the configuration) give nullopt.
std::optional<LinkedKey> linkedKeyOf(std::string_view key);

// "output<2>." + rest
std::string channelKey(ChannelRef c, std::string_view rest);

// The keys (after the channel) of one field of a channel of `side`, in the order they are copied.
std::vector<std::string> fieldRests(ChannelSide side, LinkField field);

} // namespace zax::changes
