/*
 * Builds protocol message texts. Key builders compose indexed segments ("output<2>",
 * "route_input<5>") into dotted keys; command builders join a key and an already formatted value
 * with "=" and wrap the result in a category through buildMessage. keyCommand and configCommand
 * take the category from categoryOfKey, falling back to control, while the link-maintenance
 * messages name their category directly. redactSecrets masks password values before a message is
 * logged.
 */
#include "protocol/Commands.h"

#include "protocol/FilterTypes.h"
#include "protocol/ValueCodec.h"

namespace zax {

std::string indexListText(std::span<const int> idx)
{
    std::string s;
    // Each pass extends j over a run of consecutive values: {1,2,3,5} writes "1-3" with i = 0 and
    // j = 2, then ",5". Repeated or descending values are not merged ({2,2} gives "2,2"), and an
    // empty span gives "".
    for (std::size_t i = 0; i < idx.size();) {
        std::size_t j = i;
        while (j + 1 < idx.size() && idx[j + 1] == idx[j] + 1)
            ++j;
        if (!s.empty())
            s += ",";
        s += std::to_string(idx[i]);
        // A run of one value is written without a range.
        if (j > i)
            s += "-" + std::to_string(idx[j]);
        i = j + 1;
    }
    return s;
}

namespace {
// "input<3>", "route_input<5>"
std::string indexed(std::string_view name, int index)
{
    return std::string(name) + "<" + std::to_string(index) + ">";
}
} // namespace

std::string channelKey(bool output, int channel)
{
    // channelKey(true, 2) gives "output<2>".
    return indexed(output ? "output" : "input", channel);
}

std::string channelKey(bool output, int channel, std::string_view field)
{
    return channelKey(output, channel) + "." + std::string(field);
}

std::string bandKey(bool output, int channel, int bandNumber)
{
    return channelKey(output, channel, bandSelector(bandNumber));
}

std::string bandBypassKey(bool output, int channel, int bandNumber)
{
    return bandKey(output, channel, bandNumber) + ".bypass";
}

std::string routeKey(int output, int input, std::string_view field)
{
    // The matrix point is nested as a field of the output's key, so the route segment follows the
    // output segment.
    return channelKey(true, output, indexed("route_input", input) + "." + std::string(field));
}

std::string parameterCommand(std::string_view key, std::string_view value)
{
    std::string body(key);
    body += "=";
    body += value;
    return buildMessage(Category::Parameter, body);
}

std::string inputCommand(int channel, std::string_view field, std::string_view value)
{
    return parameterCommand(channelKey(false, channel, field), value);
}

std::string outputCommand(int channel, std::string_view field, std::string_view value)
{
    return parameterCommand(channelKey(true, channel, field), value);
}

std::string bandCommand(bool output, int channel, int bandNumber, std::string_view filterText)
{
    return parameterCommand(bandKey(output, channel, bandNumber), filterText);
}

std::string bandBypassCommand(bool output, int channel, int bandNumber, bool bypass)
{
    return parameterCommand(bandBypassKey(output, channel, bandNumber), formatSwitch(bypass));
}

std::string compCommand(int channel, std::string_view field, std::string_view value)
{
    // The compressor field is sent as an output channel field prefixed with "comp.".
    return parameterCommand(channelKey(true, channel, "comp." + std::string(field)), value);
}

std::string routeCommand(int output, int input, std::string_view field, std::string_view value)
{
    return parameterCommand(routeKey(output, input, field), value);
}

std::string masterCommand(std::string_view field, std::string_view value)
{
    return parameterCommand("master." + std::string(field), value);
}

std::string configCommand(std::string_view key, std::string_view value)
{
    // The category follows from the whole key: "config.active_preset" goes as parameter, most
    // other configuration keys as control.
    return keyCommand("config." + std::string(key), value);
}

std::string keyCommand(std::string_view key, std::string_view value)
{
    const Category c = categoryOfKey(key);
    std::string body(key);
    body += "=";
    body += value;
    // Keys with no known category still go out as control, e.g. "input<1>" with no field, or
    // "parameter.foo".
    return buildMessage(c == Category::Unknown ? Category::Control : c, body);
}

std::string actionCommand(std::string_view action)
{
    return keyCommand("config.action", action);
}

std::string keepAliveMessage(std::uint32_t id)
{
    // Built with its category named directly rather than through keyCommand; categoryOfKey gives
    // the same KeepLive for this key.
    return buildMessage(Category::KeepLive, "config.action.keeplive=" + std::to_string(id));
}

std::string replyAckMessage(std::uint32_t id)
{
    return buildMessage(Category::Reply, "config.action.syn_msg_id=" + std::to_string(id));
}

std::string disconnectMessage()
{
    return actionCommand("disconnect");
}

std::string probeMessage(std::string_view probe)
{
    return buildMessage(Category::Debug, "probe=" + std::string(probe));
}

std::string confirmationMessage(std::string_view body)
{
    // Only one trailing "]" is dropped; a body without one gets the suffix appended as it is.
    if (!body.empty() && body.back() == ']')
        body.remove_suffix(1);
    return buildMessage(Category::Control, std::string(body) + "_confirm");
}

Category categoryOfKey(std::string_view key)
{
    // Split off the first segment's name.
    const auto dot = key.find('.');
    // With no dot, substr(0, npos) takes the whole key as the first segment.
    const std::string_view first = key.substr(0, dot);
    // The index is cut off, so "input<3>" compares as "input"; all comparisons ignore case.
    const std::string_view firstName = first.substr(0, first.find('<'));
    if (equalsIgnoreCase(firstName, "input") || equalsIgnoreCase(firstName, "output")
        || equalsIgnoreCase(firstName, "master"))
        return dot == std::string_view::npos ? Category::Unknown : Category::Parameter;
    if (equalsIgnoreCase(firstName, "parameter"))
        return equalsIgnoreCase(key, "parameter.admin") ? Category::Control : Category::Unknown;
    if (!equalsIgnoreCase(firstName, "config") || dot == std::string_view::npos)
        return Category::Unknown;
    const std::string_view rest = key.substr(dot + 1);
    if (equalsIgnoreCase(rest, "active_preset"))
        return Category::Parameter;
    // "config.input<1>.name" goes as parameter; "config.input<1>" alone, with no further dot,
    // falls through to control.
    if ((startsWithIgnoreCase(rest, "input<") || startsWithIgnoreCase(rest, "output<")) && rest.find('.') != std::string_view::npos)
        return Category::Parameter; // global channel names
    if (equalsIgnoreCase(rest, "action.keeplive"))
        return Category::KeepLive;
    if (equalsIgnoreCase(rest, "action.syn_msg_id"))
        return Category::Reply;
    // Every other config.* key is control.
    return Category::Control;
}

bool isSecretKey(std::string_view key)
{
    return equalsIgnoreCase(key, "config.admin") || equalsIgnoreCase(key, "parameter.admin")
        || equalsIgnoreCase(key, "config.admin_password");
}

std::string redactSecrets(std::string_view message)
{
    // The body keeps its closing "]", so the value compared below includes it.
    const std::string_view body = stripPrefix(message);
    const auto eq = body.find('=');
    if (eq == std::string_view::npos || !isSecretKey(body.substr(0, eq)))
        return std::string(message);
    // The device's login answers are no secret; an encoded password is never "ok" or "error"
    // (its length is a multiple of four).
    const std::string_view value = body.substr(eq + 1);
    if (value == "ok]" || value == "error]")
        return std::string(message);
    // message.size() - body.size() is the length of the stripped prefix; adding eq + 1 keeps
    // everything up to and including "=", so "…config.admin=abcd]" becomes "…config.admin=***]".
    std::string out(message.substr(0, message.size() - body.size() + eq + 1));
    out += "***";
    // The bracket is put back only when the body ended with one.
    if (!body.empty() && body.back() == ']')
        out += "]";
    return out;
}

} // namespace zax
