/*
 * Turns a parameter key into codes. keyMeaning gives the setting a key names, with its channel and
 * an index or bypass flag. keyChannel gives only the channel, for filtering. Both hand the key to
 * parseCommand and then match segment names, ignoring case, against fixed tables and spelled-out
 * names. A key no rule fits gives nullopt from keyMeaning and the device from keyChannel.
 */
#include "changes/KeyCaption.h"

#include "protocol/Interpreter.h"
#include "protocol/Message.h"

#include <array>
#include <string>

namespace zax::changes {

namespace {

// A segment name and the field it stands for. The same word can differ by table: "gain" is
// GainRange among channel fields but CompGain among compressor fields.
struct FieldName {
    std::string_view key;
    KeyField field;
};
constexpr std::array kChannelFields{
    FieldName{"volume", KeyField::Fader},       FieldName{"mute", KeyField::Mute},
    FieldName{"invert", KeyField::Invert},      FieldName{"noise", KeyField::NoiseGate},
    FieldName{"eq", KeyField::Eq},              FieldName{"comp", KeyField::Compressor},
    FieldName{"gain", KeyField::GainRange},     FieldName{"name", KeyField::Name},
    FieldName{"phantom", KeyField::Phantom},    FieldName{"inside_volume", KeyField::DspGain},
    FieldName{"delay", KeyField::Delay},        FieldName{"auto_comp", KeyField::AutoTime},
};
constexpr std::array kCompFields{
    FieldName{"ratio", KeyField::CompRatio},         FieldName{"threshold", KeyField::CompThreshold},
    FieldName{"gain", KeyField::CompGain},           FieldName{"attack_time", KeyField::CompAttack},
    FieldName{"release_time", KeyField::CompRelease},
};
constexpr std::array kConfigFields{
    FieldName{"name", KeyField::DeviceName},
    FieldName{"ip", KeyField::DeviceIp},
    FieldName{"mac_address", KeyField::DeviceMac},
    FieldName{"filename", KeyField::DeviceFileName},
    FieldName{"menu_key_function", KeyField::RightKeyFunction},
    FieldName{"up_key_function", KeyField::UpKeyFunction},
    FieldName{"down_key_function", KeyField::DownKeyFunction},
    FieldName{"lock_key", KeyField::KeyLock},
    FieldName{"use_global_name", KeyField::GlobalNames},
    FieldName{"auto_saved", KeyField::AutoSaved},
    FieldName{"lock_parameter", KeyField::ParameterLock},
    FieldName{"test", KeyField::TestMode},
    FieldName{"usart1_ack", KeyField::Serial1Ack},
    FieldName{"usart3_ack", KeyField::Serial3Ack},
    FieldName{"admin_password", KeyField::AdminPassword},
};

// A linear search where the first name equal to the key, case aside, wins; nullopt when none is.
template <std::size_t N>
std::optional<KeyField> fieldOf(const std::array<FieldName, N>& table, std::string_view key)
{
    for (const auto& f : table)
        if (equalsIgnoreCase(f.key, key))
            return f.field;
    return std::nullopt;
}

// The key is handed to parseCommand with "=]" appended, and only the segments of the result are
// read afterwards. A parse that fails or yields no segment counts as no key.
std::optional<ParsedCommand> parseKey(std::string_view key)
{
    auto cmd = parseCommand(std::string(key) + "=]");
    if (!cmd || cmd->segments.empty())
        return std::nullopt;
    return cmd;
}

// Returns 0 when the segment carries no index or several. Callers take 0 as no index, so such a
// segment fails their checks.
int singleIndex(const KeySegment& s)
{
    return s.indices.size() == 1 ? s.indices.front() : 0;
}

KeyChannel channelOf(bool input, int k)
{
    return {input ? KeyChannel::Kind::Input : KeyChannel::Kind::Output, k};
}

} // namespace

std::optional<KeyMeaning> keyMeaning(std::string_view key)
{
    const auto cmd = parseKey(key);
    if (!cmd)
        return std::nullopt;
    const auto& seg = cmd->segments;
    const std::size_t n = seg.size();
    const KeyChannel master{KeyChannel::Kind::Master, 0};
    // Only two-segment master keys count, and any second name other than volume gives MasterMute.
    if (equalsIgnoreCase(seg[0].name, "master") && n == 2)
        return KeyMeaning{equalsIgnoreCase(seg[1].name, "volume") ? KeyField::MasterFader : KeyField::MasterMute, master};
    // Config keys never fall through to the channel rules below. For example, config.input<2>.name
    // gives Name of input 2, and config.preset_name<4> gives PresetName with index 4 and no
    // channel.
    if (equalsIgnoreCase(seg[0].name, "config") && n >= 2) {
        const int index = singleIndex(seg[1]);
        if (n == 3 && equalsIgnoreCase(seg[2].name, "name") && index)
            return KeyMeaning{KeyField::Name, channelOf(equalsIgnoreCase(seg[1].name, "input"), index)};
        if (equalsIgnoreCase(seg[1].name, "preset_name") && index)
            return KeyMeaning{KeyField::PresetName, {}, index};
        if (equalsIgnoreCase(seg[1].name, "avaliable_preset") && index)
            return KeyMeaning{KeyField::PresetAvailable, {}, index};
        if (const auto f = fieldOf(kConfigFields, seg[1].name))
            return KeyMeaning{*f, {}};
        return std::nullopt;
    }
    const bool input = equalsIgnoreCase(seg[0].name, "input");
    const int channel = singleIndex(seg[0]);
    // A channel key needs an input or output segment with one nonzero index, followed by at least
    // one more segment.
    if ((!input && !equalsIgnoreCase(seg[0].name, "output")) || channel == 0 || n < 2)
        return std::nullopt;
    const KeyChannel where = channelOf(input, channel);
    const std::string_view field = seg[1].name;
    // For example, output<3>.route_input<5>.mute gives MatrixMute of output 3 with index 5; any
    // third name other than mute gives MatrixLevel.
    if (equalsIgnoreCase(field, "route_input") && n == 3 && singleIndex(seg[1]))
        return KeyMeaning{equalsIgnoreCase(seg[2].name, "mute") ? KeyField::MatrixMute : KeyField::MatrixLevel, where,
                          singleIndex(seg[1])};
    // A third segment after a filter marks its bypass switch rather than the filter itself.
    if (equalsIgnoreCase(field, "HPF"))
        return KeyMeaning{KeyField::HighPass, where, 0, n == 3};
    if (equalsIgnoreCase(field, "LPF"))
        return KeyMeaning{KeyField::LowPass, where, 0, n == 3};
    // A peq segment with one index is that band; without one, or with several, it means all bands.
    if (equalsIgnoreCase(field, "peq")) {
        if (seg[1].indices.size() == 1)
            return KeyMeaning{KeyField::Band, where, seg[1].indices.front(), n == 3};
        return KeyMeaning{KeyField::Bands, where, 0, n == 3};
    }
    // A comp subfield outside the table falls through and, having three segments, ends as nullopt.
    // Plain comp is matched by the channel table below.
    if (equalsIgnoreCase(field, "comp") && n == 3) {
        if (const auto f = fieldOf(kCompFields, seg[2].name))
            return KeyMeaning{*f, where};
    }
    if (n == 2) {
        if (const auto f = fieldOf(kChannelFields, field))
            return KeyMeaning{*f, where};
    }
    return std::nullopt;
}

// Looser than keyMeaning, since it reads only the leading segments. A master or channel key counts
// whatever field it names, and a key fitting no rule belongs to the device. For example,
// config.preset_name<4> has two segments and stays with the device.
KeyChannel keyChannel(std::string_view key)
{
    const auto cmd = parseKey(key);
    if (!cmd)
        return {};
    const auto& seg = cmd->segments;
    if (equalsIgnoreCase(seg[0].name, "master"))
        return {KeyChannel::Kind::Master, 0};
    const bool input = equalsIgnoreCase(seg[0].name, "input");
    if ((input || equalsIgnoreCase(seg[0].name, "output")) && singleIndex(seg[0]))
        return channelOf(input, singleIndex(seg[0]));
    // The channel names shared by all presets belong to their channel.
    if (equalsIgnoreCase(seg[0].name, "config") && seg.size() == 3 && singleIndex(seg[1]))
        return channelOf(equalsIgnoreCase(seg[1].name, "input"), singleIndex(seg[1]));
    return {};
}

} // namespace zax::changes
