/*
 * Maps flat parameter keys of a channel, such as "output<2>.peq<3>.bypass", to the linkable field
 * they belong to, and lists the keys each field covers. linkedKeyOf splits off the side and
 * channel and hands the rest to fieldOfRest, which matches case-insensitively. fieldRests goes the
 * other way: it builds the rests a field copies, which channelKey then prefixes with a channel.
 * The compressor and matrix routes exist only on outputs, so both directions give nothing for them
 * on an input.
 */
#include "changes/LinkedFields.h"

#include "protocol/Message.h"

#include <charconv>

namespace zax::changes {

namespace {

constexpr int kBands = 7;
constexpr int kRouteInputs = 16;

// `open` is the index of the '<'. The digits up to the next '>' must make up the whole number:
// "input<12>" with open 5 gives 12, while "input<>" or "input<1a>" give nullopt, as does a missing
// '>'.
std::optional<int> indexIn(std::string_view text, std::size_t open)
{
    const auto close = text.find('>', open);
    if (close == std::string_view::npos)
        return std::nullopt;
    int v = 0;
    const char* b = text.data() + open + 1;
    const char* e = text.data() + close;
    const auto [end, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || end != e)
        return std::nullopt;
    return v;
}

std::optional<LinkField> fieldOfRest(ChannelSide side, std::string_view r)
{
    struct Plain {
        std::string_view rest;
        LinkField field;
    };
    static constexpr Plain kPlain[] = {
        {"volume", LinkField::Fader},       {"mute", LinkField::Mute},         {"invert", LinkField::Polarity},
        {"gain", LinkField::GainRange},     {"delay", LinkField::Delay},       {"eq", LinkField::Equaliser},
        {"inside_volume", LinkField::Equaliser}, {"hpf", LinkField::Equaliser}, {"lpf", LinkField::Equaliser},
        {"hpf.bypass", LinkField::Equaliser}, {"lpf.bypass", LinkField::Equaliser},
    };
    for (const auto& p : kPlain)
        if (equalsIgnoreCase(r, p.rest))
            return p.field;
    // A band key is "peq<n>" or "peq<n>.bypass". Index 3 is the '<' of "peq<", and anything else
    // after the '>' rejects the key.
    if (startsWithIgnoreCase(r, "peq<")) {
        const auto close = r.find('>');
        const std::string_view tail = close == std::string_view::npos ? r : r.substr(close + 1);
        if (indexIn(r, 3) && (tail.empty() || equalsIgnoreCase(tail, ".bypass")))
            return LinkField::Equaliser;
        return std::nullopt;
    }
    // Both the compressor and route checks below apply only to outputs, so an input key naming
    // them falls through to nullopt.
    if (side != ChannelSide::Output)
        return std::nullopt;
    // Any "comp." subkey counts, not only the five values fieldRests lists.
    if (equalsIgnoreCase(r, "comp") || equalsIgnoreCase(r, "auto_comp") || startsWithIgnoreCase(r, "comp."))
        return LinkField::Compressor;
    if (startsWithIgnoreCase(r, "route_input<"))
        return LinkField::Routes;
    return std::nullopt;
}

} // namespace

std::optional<LinkedKey> linkedKeyOf(std::string_view key)
{
    ChannelSide side;
    std::size_t open;
    if (startsWithIgnoreCase(key, "input<")) {
        side = ChannelSide::Input;
        // 5 and 6 are the positions of the '<' in "input<" and "output<".
        open = 5;
    } else if (startsWithIgnoreCase(key, "output<")) {
        side = ChannelSide::Output;
        open = 6;
    } else {
        return std::nullopt;
    }
    const auto channel = indexIn(key, open);
    const auto close = key.find('>');
    // The '>' after the channel must be followed by a '.' and at least one more character. An
    // empty rest would still fail in fieldOfRest.
    if (!channel || *channel < 1 || *channel > 16 || close + 1 >= key.size() || key[close + 1] != '.')
        return std::nullopt;
    const std::string_view rest = key.substr(close + 2);
    const auto field = fieldOfRest(side, rest);
    if (!field)
        return std::nullopt;
    return LinkedKey{{side, *channel}, *field, std::string(rest)};
}

std::string channelKey(ChannelRef c, std::string_view rest)
{
    return std::string(sideName(c.side)) + "<" + std::to_string(c.channel) + ">." + std::string(rest);
}

std::vector<std::string> fieldRests(ChannelSide side, LinkField field)
{
    switch (field) {
    case LinkField::Fader: return {"volume"};
    case LinkField::Mute: return {"mute"};
    case LinkField::Polarity: return {"invert"};
    case LinkField::GainRange: return {"gain"};
    case LinkField::Delay: return {"delay"};
    case LinkField::Equaliser: {
        // The filter keys are written upper case here. fieldOfRest compares without case, so they
        // still map back to the equaliser. The full list is 6 fixed keys plus a key and its bypass
        // for each of the 7 bands, which makes 20.
        std::vector<std::string> r{"eq", "inside_volume", "HPF", "HPF.bypass", "LPF", "LPF.bypass"};
        for (int b = 1; b <= kBands; ++b) {
            r.push_back("peq<" + std::to_string(b) + ">");
            r.push_back("peq<" + std::to_string(b) + ">.bypass");
        }
        return r;
    }
    case LinkField::Compressor:
        if (side != ChannelSide::Output)
            return {};
        return {"comp", "auto_comp", "comp.ratio", "comp.threshold", "comp.attack_time", "comp.release_time",
                "comp.gain"};
    case LinkField::Routes: {
        if (side != ChannelSide::Output)
            return {};
        std::vector<std::string> r;
        // There are two keys per matrix input, its level and its mute, which gives 32 rests for an
        // output.
        for (int i = 1; i <= kRouteInputs; ++i) {
            r.push_back("route_input<" + std::to_string(i) + ">.volume");
            r.push_back("route_input<" + std::to_string(i) + ">.mute");
        }
        return r;
    }
    }
    // Reached only for a value outside the enumerators.
    return {};
}

} // namespace zax::changes
