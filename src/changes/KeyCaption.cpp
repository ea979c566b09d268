#include "changes/KeyCaption.h"

#include "protocol/Interpreter.h"
#include "protocol/Message.h"

#include <array>

namespace zax::changes {

namespace {

std::string inputName(int k)
{
    return k >= 1 && k <= 26 ? std::string(1, static_cast<char>('A' + k - 1)) : std::to_string(k);
}

std::string channelName(bool input, int k)
{
    return input ? "Input " + inputName(k) : "Output " + std::to_string(k);
}

struct FieldWords {
    std::string_view key;
    std::string_view words;
};
constexpr std::array kChannelFields{
    FieldWords{"volume", "fader"},          FieldWords{"mute", "mute"},
    FieldWords{"invert", "invert"},         FieldWords{"noise", "noise gate"},
    FieldWords{"eq", "EQ"},                 FieldWords{"comp", "compressor"},
    FieldWords{"gain", "gain range"},       FieldWords{"name", "name"},
    FieldWords{"phantom", "phantom power"}, FieldWords{"inside_volume", "DSP gain"},
    FieldWords{"delay", "delay"},           FieldWords{"auto_comp", "automatic time"},
};
constexpr std::array kCompFields{
    FieldWords{"ratio", "ratio"},         FieldWords{"threshold", "threshold"}, FieldWords{"gain", "gain"},
    FieldWords{"attack_time", "attack"}, FieldWords{"release_time", "release"},
};
constexpr std::array kConfigFields{
    FieldWords{"name", "Device name"},
    FieldWords{"ip", "Device IP address"},
    FieldWords{"mac_address", "Device MAC address"},
    FieldWords{"filename", "Device file name"},
    FieldWords{"menu_key_function", "RIGHT key function"},
    FieldWords{"up_key_function", "UP key function"},
    FieldWords{"down_key_function", "DOWN key function"},
    FieldWords{"lock_key", "Key lock"},
    FieldWords{"use_global_name", "Channel names for all presets"},
    FieldWords{"auto_saved", "Automatic preset saving"},
    FieldWords{"lock_parameter", "Parameter lock"},
    FieldWords{"test", "Test mode"},
    FieldWords{"usart1_ack", "Serial port 1 acknowledgement"},
    FieldWords{"usart3_ack", "Serial port 3 acknowledgement"},
    FieldWords{"admin_password", "Administrator password"},
};

template <std::size_t N>
std::optional<std::string_view> wordsOf(const std::array<FieldWords, N>& table, std::string_view key)
{
    for (const auto& f : table)
        if (equalsIgnoreCase(f.key, key))
            return f.words;
    return std::nullopt;
}

std::string bandWords(const KeySegment& band)
{
    if (equalsIgnoreCase(band.name, "HPF"))
        return "high-pass";
    if (equalsIgnoreCase(band.name, "LPF"))
        return "low-pass";
    return band.indices.size() == 1 ? "band " + std::to_string(band.indices.front()) : "bands";
}

std::optional<ParsedCommand> parseKey(std::string_view key)
{
    auto cmd = parseCommand(std::string(key) + "=]");
    if (!cmd || cmd->segments.empty())
        return std::nullopt;
    return cmd;
}

int singleIndex(const KeySegment& s)
{
    return s.indices.size() == 1 ? s.indices.front() : 0;
}

} // namespace

std::string keyCaption(std::string_view key)
{
    const auto cmd = parseKey(key);
    if (!cmd)
        return std::string(key);
    const auto& seg = cmd->segments;
    const std::size_t n = seg.size();
    if (equalsIgnoreCase(seg[0].name, "master") && n == 2)
        return equalsIgnoreCase(seg[1].name, "volume") ? "Master fader" : "Master mute";
    if (equalsIgnoreCase(seg[0].name, "config") && n >= 2) {
        const int index = singleIndex(seg[1]);
        if (n == 3 && equalsIgnoreCase(seg[2].name, "name") && index)
            return channelName(equalsIgnoreCase(seg[1].name, "input"), index) + " name";
        if (equalsIgnoreCase(seg[1].name, "preset_name") && index)
            return "Preset " + std::to_string(index) + " name";
        if (equalsIgnoreCase(seg[1].name, "avaliable_preset") && index)
            return "Preset " + std::to_string(index) + " available";
        if (const auto w = wordsOf(kConfigFields, seg[1].name))
            return std::string(*w);
        return std::string(key);
    }
    const bool input = equalsIgnoreCase(seg[0].name, "input");
    const int channel = singleIndex(seg[0]);
    if ((!input && !equalsIgnoreCase(seg[0].name, "output")) || channel == 0 || n < 2)
        return std::string(key);
    const std::string where = channelName(input, channel);
    const std::string_view field = seg[1].name;
    if (equalsIgnoreCase(field, "route_input") && n == 3 && singleIndex(seg[1]))
        return "Matrix output " + std::to_string(channel) + " input " + inputName(singleIndex(seg[1]))
            + (equalsIgnoreCase(seg[2].name, "mute") ? " mute" : " level");
    if (equalsIgnoreCase(field, "peq") || equalsIgnoreCase(field, "HPF") || equalsIgnoreCase(field, "LPF"))
        return where + " " + bandWords(seg[1]) + (n == 3 ? " bypass" : "");
    if (equalsIgnoreCase(field, "comp") && n == 3) {
        if (const auto w = wordsOf(kCompFields, seg[2].name))
            return where + " compressor " + std::string(*w);
    }
    if (n == 2) {
        if (const auto w = wordsOf(kChannelFields, field))
            return where + " " + std::string(*w);
    }
    return std::string(key);
}

std::string keyChannel(std::string_view key)
{
    const auto cmd = parseKey(key);
    if (!cmd)
        return "Device";
    const auto& seg = cmd->segments;
    if (equalsIgnoreCase(seg[0].name, "master"))
        return "Master";
    const bool input = equalsIgnoreCase(seg[0].name, "input");
    if ((input || equalsIgnoreCase(seg[0].name, "output")) && singleIndex(seg[0]))
        return channelName(input, singleIndex(seg[0]));
    // The channel names shared by all presets belong to their channel.
    if (equalsIgnoreCase(seg[0].name, "config") && seg.size() == 3 && singleIndex(seg[1]))
        return channelName(equalsIgnoreCase(seg[1].name, "input"), singleIndex(seg[1]));
    return "Device";
}

} // namespace zax::changes
