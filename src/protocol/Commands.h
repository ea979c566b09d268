#pragma once
// Builders of the command texts of the key vocabulary. They take channel numbers and an already
// formatted value (see ValueCodec.h) and return the whole datagram text.

#include "protocol/Message.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zax {

// Index list text: {1} → "1", {1,2,3,5} → "1-3,5".
std::string indexListText(std::span<const int> indices);

// Keys as the wire spells them: "input<3>", "output<2>.comp.ratio", "output<2>.peq<3>",
// "input<1>.HPF.bypass". Band numbers b = slot + 1 (1…11); the selector comes from bandSelector().
std::string channelKey(bool output, int channel);
std::string channelKey(bool output, int channel, std::string_view field);
std::string bandKey(bool output, int channel, int bandNumber);
std::string bandBypassKey(bool output, int channel, int bandNumber);
// "output<2>.route_input<5>.volume": a field of the matrix point of an output and an input.
std::string routeKey(int output, int input, std::string_view field);

// [TAVO_ZAX|parameter|<key>=<value>] for any key of the parameter category.
std::string parameterCommand(std::string_view key, std::string_view value);
// [TAVO_ZAX|parameter|input<ch>.<field>=<value>]
std::string inputCommand(int channel, std::string_view field, std::string_view value);
std::string outputCommand(int channel, std::string_view field, std::string_view value);
// Band keys: band number b = slot + 1 (1…11); the selector comes from bandSelector().
std::string bandCommand(bool output, int channel, int bandNumber, std::string_view filterText);
std::string bandBypassCommand(bool output, int channel, int bandNumber, bool bypass);
// [TAVO_ZAX|parameter|output<ch>.comp.<field>=<value>]
std::string compCommand(int channel, std::string_view field, std::string_view value);
// [TAVO_ZAX|parameter|output<out>.route_input<in>.<field>=<value>]
std::string routeCommand(int output, int input, std::string_view field, std::string_view value);
// [TAVO_ZAX|parameter|master.<field>=<value>]
std::string masterCommand(std::string_view field, std::string_view value);
// config.<key>=<value> in the category that the key table gives it.
std::string configCommand(std::string_view key, std::string_view value);
// <key>=<value> in the category that the key table gives the key; control for other keys.
std::string keyCommand(std::string_view key, std::string_view value);
// [TAVO_ZAX|control|config.action=<action>]
std::string actionCommand(std::string_view action);

// Link maintenance.
std::string keepAliveMessage(std::uint32_t lastSynchronisedId);
std::string replyAckMessage(std::uint32_t highestReplyId);
std::string disconnectMessage();
std::string probeMessage(std::string_view probe); // "777" or "stop"
// "[TAVO_ZAX|control|config.action=reboot_confirm]" for the body "config.action=reboot]".
std::string confirmationMessage(std::string_view receivedBody);

// The category in which a key is sent: parameter for channel, matrix and master keys, for
// config.active_preset and for the global channel names; control for the other configuration
// keys and the logins. Unknown when the key belongs to no table.
Category categoryOfKey(std::string_view key);

// True for the keys whose values are passwords: never written to a log in clear.
bool isSecretKey(std::string_view key);
// The message with the value of a password key replaced by "***" (other texts unchanged).
std::string redactSecrets(std::string_view message);

} // namespace zax
