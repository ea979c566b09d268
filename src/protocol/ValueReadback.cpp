/*
 * Turns a parameter image and a global config into key/value text pairs in the vocabulary the
 * interpreter accepts, and maps between keys and image fields. readKey parses a key, which may
 * name several channels or bands, and formats one pair per addressed value with the ValueCodec
 * formatters. allKeys lists the single-valued keys for given channel counts. differingFields reads
 * each such key from two images and reports those whose texts differ. fieldOfKey and keyOfOffset
 * tie keys to image byte offsets through fieldAt, and fieldOfKey's table is built once from
 * keyOfOffset.
 */
#include "protocol/ValueReadback.h"

#include "protocol/FilterTypes.h"
#include "protocol/Interpreter.h"
#include "protocol/Message.h"
#include "protocol/NumberFormat.h"
#include "protocol/ValueCodec.h"

#include <algorithm>
#include <map>

namespace zax {

namespace {

// allKeys lists these names for each input channel; a name inputValue does not answer makes
// readKey fail, and differingFields then skips that key.
constexpr std::string_view kInputFields[] = {"eq", "invert", "noise", "mute", "phantom", "volume",
                                             "inside_volume", "gain", "delay", "name"};
constexpr std::string_view kOutputFields[] = {"eq", "comp", "invert", "mute", "volume", "inside_volume",
                                              "gain", "delay", "name", "auto_comp"};
constexpr std::string_view kCompFields[] = {"ratio", "threshold", "attack_time", "release_time", "gain"};
constexpr std::string_view kConfigSwitches[] = {"lock_key", "use_global_name", "auto_saved", "test",
                                                "usart1_ack", "usart3_ack", "lock_parameter"};
// Slots 7 and 8 (band numbers 8 and 9) are left out, the same slots for which keyOfOffset gives no
// key.
constexpr int kBandNumbers[] = {1, 2, 3, 4, 5, 6, 7, 10, 11}; // b = slot + 1 of the addressable bands

std::string bandFilterText(const BandRecord& b)
{
    // An unknown filter type code reads as an empty text.
    const FilterTypeRow* row = filterTypeByCode(b.type);
    if (!row)
        return "";
    return formatFilterText(row->name, b.frequency, b.q, b.gain);
}

// Field names match without regard to case; an unknown name gives nullopt, which makes readKey
// reject the whole key.
std::optional<std::string> inputValue(const ConfigMap& m, int c, std::string_view f)
{
    const auto r = m.input(c);
    if (equalsIgnoreCase(f, "eq")) return formatSwitch(r.eq());
    if (equalsIgnoreCase(f, "invert")) return formatSwitch(r.invert());
    if (equalsIgnoreCase(f, "noise")) return formatSwitch(r.noise());
    if (equalsIgnoreCase(f, "mute")) return formatSwitch(r.mute());
    if (equalsIgnoreCase(f, "phantom")) return formatSwitch(r.phantom());
    if (equalsIgnoreCase(f, "volume")) return formatLevel(r.volume());
    if (equalsIgnoreCase(f, "inside_volume")) return formatLevel(r.insideVolume());
    if (equalsIgnoreCase(f, "gain")) return std::string(inputGainName(r.gain()));
    if (equalsIgnoreCase(f, "delay")) return formatDelayUs(r.delay());
    if (equalsIgnoreCase(f, "name")) return r.name();
    return std::nullopt;
}

std::optional<std::string> outputValue(const ConfigMap& m, int c, std::string_view f)
{
    const auto r = m.output(c);
    if (equalsIgnoreCase(f, "eq")) return formatSwitch(r.eq());
    if (equalsIgnoreCase(f, "comp")) return formatSwitch(r.comp());
    if (equalsIgnoreCase(f, "invert")) return formatSwitch(r.invert());
    if (equalsIgnoreCase(f, "mute")) return formatSwitch(r.mute());
    if (equalsIgnoreCase(f, "volume")) return formatLevel(r.volume());
    if (equalsIgnoreCase(f, "inside_volume")) return formatLevel(r.insideVolume());
    if (equalsIgnoreCase(f, "gain")) return std::string(outputGainName(r.gain()));
    if (equalsIgnoreCase(f, "delay")) return formatDelayUs(r.delay());
    if (equalsIgnoreCase(f, "name")) return r.name();
    if (equalsIgnoreCase(f, "auto_comp")) return formatSwitch(r.autoComp());
    return std::nullopt;
}

std::optional<std::string> compValue(const ConfigMap& m, int c, std::string_view f)
{
    // Compressor settings are read from the output channel record, through the same accessor as
    // the other output fields.
    const auto r = m.output(c);
    if (equalsIgnoreCase(f, "ratio")) return formatRatio(r.compRatio());
    if (equalsIgnoreCase(f, "threshold")) return formatCompLevel(r.compThreshold());
    if (equalsIgnoreCase(f, "gain")) return formatCompLevel(r.compGain());
    if (equalsIgnoreCase(f, "attack_time")) return formatCompTime(r.compAttack());
    if (equalsIgnoreCase(f, "release_time")) return formatCompTime(r.compRelease());
    return std::nullopt;
}

std::optional<std::string> configValue(const GlobalConfig& g, const KeySegment& s)
{
    const std::string_view f = s.name;
    // The list only tests membership. Once a switch name matches, the chain below picks its
    // accessor, and lock_parameter is the one left when all the others fail.
    for (auto sw : kConfigSwitches) {
        if (!equalsIgnoreCase(f, sw))
            continue;
        if (equalsIgnoreCase(f, "use_global_name")) return formatSwitch(g.useGlobalName());
        if (equalsIgnoreCase(f, "auto_saved")) return formatSwitch(g.autoSaved());
        if (equalsIgnoreCase(f, "lock_key")) return formatSwitch(g.lockKey());
        if (equalsIgnoreCase(f, "test")) return formatSwitch(g.test());
        if (equalsIgnoreCase(f, "usart1_ack")) return formatSwitch(g.usart1Ack());
        if (equalsIgnoreCase(f, "usart3_ack")) return formatSwitch(g.usart3Ack());
        return formatSwitch(g.lockParameter());
    }
    if (equalsIgnoreCase(f, "name")) return g.name();
    if (equalsIgnoreCase(f, "filename")) return g.filename();
    // A stored address of 0 reads as "auto", the inverse of parseIpv4.
    if (equalsIgnoreCase(f, "ip")) return g.ip() == 0 ? std::string("auto") : formatIpv4(g.ip());
    if (equalsIgnoreCase(f, "mac_address")) return formatMac(g.mac());
    if (equalsIgnoreCase(f, "menu_key_function")) return std::string(keyFunctionName(g.menuKeyFunction()));
    if (equalsIgnoreCase(f, "up_key_function")) return std::string(keyFunctionName(g.upKeyFunction()));
    if (equalsIgnoreCase(f, "down_key_function")) return std::string(keyFunctionName(g.downKeyFunction()));
    // Preset keys need exactly one index no greater than kPresetCount; otherwise they fall through
    // to nullopt.
    if (s.indices.size() == 1 && s.indices[0] <= kPresetCount) {
        if (equalsIgnoreCase(f, "preset_name")) return g.presetName(s.indices[0]);
        if (equalsIgnoreCase(f, "avaliable_preset")) return formatSwitch(g.availablePreset(s.indices[0]));
    }
    return std::nullopt;
}

// indexed("input", 3) gives "input<3>".
std::string indexed(std::string_view name, int i)
{
    return std::string(name) + "<" + std::to_string(i) + ">";
}

} // namespace

std::vector<std::string> allKeys(int inputs, int outputs)
{
    std::vector<std::string> keys;
    // Each input channel gets 10 fields plus a key and a bypass key for each of the 9 bands, 28
    // keys in all. Each output gets 10 fields and the same 18 band keys, plus the 5 compressor
    // fields and a volume and a mute per input.
    for (int c = 1; c <= inputs; ++c) {
        const std::string ch = indexed("input", c) + ".";
        for (auto f : kInputFields)
            keys.push_back(ch + std::string(f));
        for (int b : kBandNumbers) {
            keys.push_back(ch + std::string(bandSelector(b)));
            keys.push_back(ch + std::string(bandSelector(b)) + ".bypass");
        }
    }
    for (int c = 1; c <= outputs; ++c) {
        const std::string ch = indexed("output", c) + ".";
        for (auto f : kOutputFields)
            keys.push_back(ch + std::string(f));
        for (int b : kBandNumbers) {
            keys.push_back(ch + std::string(bandSelector(b)));
            keys.push_back(ch + std::string(bandSelector(b)) + ".bypass");
        }
        for (auto f : kCompFields)
            keys.push_back(ch + "comp." + std::string(f));
        for (int i = 1; i <= inputs; ++i) {
            keys.push_back(ch + indexed("route_input", i) + ".volume");
            keys.push_back(ch + indexed("route_input", i) + ".mute");
        }
    }
    // With 2 inputs and 2 outputs there are 56 input keys and 2 × 37 = 74 output keys before
    // these; the master and config keys below do not depend on channel counts.
    keys.push_back("master.volume");
    keys.push_back("master.mute");
    for (auto k : {"name", "ip", "mac_address", "menu_key_function", "up_key_function", "down_key_function", "filename"})
        keys.push_back(std::string("config.") + k);
    for (auto sw : kConfigSwitches)
        keys.push_back("config." + std::string(sw));
    for (int n = 1; n <= kPresetCount; ++n) {
        keys.push_back("config." + indexed("preset_name", n));
        keys.push_back("config." + indexed("avaliable_preset", n));
    }
    return keys;
}

std::optional<std::vector<std::pair<std::string, std::string>>> readKey(const ConfigMap& image,
                                                                        const GlobalConfig& config,
                                                                        std::string_view key)
{
    // The key is given an empty value and a closing "]" so that parseCommand can split it into
    // segments as it would a received command.
    auto cmd = parseCommand(std::string(key) + "=]");
    if (!cmd || cmd->segments.empty())
        return std::nullopt;
    const auto& seg = cmd->segments;
    std::vector<std::pair<std::string, std::string>> out;
    const std::size_t n = seg.size();

    // Three segments, config.<side>.name, address the names shared by all presets; each listed
    // channel gives its own pair.
    if (n == 3 && equalsIgnoreCase(seg[0].name, "config") && equalsIgnoreCase(seg[2].name, "name")) {
        // the channel names shared by all presets
        const bool in = equalsIgnoreCase(seg[1].name, "input");
        if ((!in && !equalsIgnoreCase(seg[1].name, "output")) || seg[1].indices.empty())
            return std::nullopt;
        for (int c : seg[1].indices)
            out.emplace_back("config." + indexed(in ? "input" : "output", c) + ".name",
                             in ? config.globalInputName(c) : config.globalOutputName(c));
        return out;
    }
    if (n == 2 && equalsIgnoreCase(seg[0].name, "config")) {
        auto v = configValue(config, seg[1]);
        if (!v)
            return std::nullopt;
        // The pair key is the requested key in lower case, not a rebuilt spelling.
        out.emplace_back(toLowerAscii(key), *v);
        return out;
    }
    if (n == 2 && equalsIgnoreCase(seg[0].name, "master")) {
        if (equalsIgnoreCase(seg[1].name, "volume"))
            out.emplace_back("master.volume", formatLevel(image.masterVolume()));
        else if (equalsIgnoreCase(seg[1].name, "mute"))
            out.emplace_back("master.mute", formatSwitch(image.masterMute()));
        else
            return std::nullopt;
        return out;
    }
    const bool input = equalsIgnoreCase(seg[0].name, "input");
    const bool output = equalsIgnoreCase(seg[0].name, "output");
    // Channel keys need at least one channel index and two or three segments.
    if ((!input && !output) || seg[0].indices.empty() || n < 2 || n > 3)
        return std::nullopt;
    const std::string side = input ? "input" : "output";

    // bands: HPF, LPF, peq<k> with an optional ".bypass"
    const bool band = equalsIgnoreCase(seg[1].name, "HPF") || equalsIgnoreCase(seg[1].name, "LPF")
        || equalsIgnoreCase(seg[1].name, "peq");
    if (band) {
        std::vector<int> slots;
        if (equalsIgnoreCase(seg[1].name, "peq")) {
            if (seg[1].indices.empty())
                return std::nullopt;
            // Only peq bands 1 to 7 can be read; a larger index rejects the key.
            for (int k : seg[1].indices) {
                if (k > 7)
                    return std::nullopt;
                slots.push_back(peqSlot(k));
            }
        } else {
            slots.push_back(equalsIgnoreCase(seg[1].name, "HPF") ? kHpfSlot : kLpfSlot);
        }
        const bool bypass = n == 3 && equalsIgnoreCase(seg[2].name, "bypass");
        if (n == 3 && !bypass)
            return std::nullopt;
        // Pairs come channel by channel, each with all requested bands, so two channels and two
        // peq bands give four pairs. Keys are respelled through bandSelector(slot + 1).
        for (int c : seg[0].indices) {
            for (int slot : slots) {
                const BandRecord b = input ? image.input(c).band(slot) : image.output(c).band(slot);
                const std::string k = indexed(side, c) + "." + std::string(bandSelector(slot + 1)) + (bypass ? ".bypass" : "");
                out.emplace_back(k, bypass ? formatSwitch(b.bypass != 0) : bandFilterText(b));
            }
        }
        return out;
    }
    // An unknown field name rejects the whole key, not just one pair.
    if (n == 2) {
        for (int c : seg[0].indices) {
            auto v = input ? inputValue(image, c, seg[1].name) : outputValue(image, c, seg[1].name);
            if (!v)
                return std::nullopt;
            out.emplace_back(indexed(side, c) + "." + toLowerAscii(seg[1].name), *v);
        }
        return out;
    }
    // Past the two-segment case n is 3, so seg[2] exists here.
    if (output && equalsIgnoreCase(seg[1].name, "comp")) {
        for (int c : seg[0].indices) {
            auto v = compValue(image, c, seg[2].name);
            if (!v)
                return std::nullopt;
            out.emplace_back(indexed(side, c) + ".comp." + toLowerAscii(seg[2].name), *v);
        }
        return out;
    }
    if (output && equalsIgnoreCase(seg[1].name, "route_input") && !seg[1].indices.empty()) {
        const bool mute = equalsIgnoreCase(seg[2].name, "mute");
        if (!mute && !equalsIgnoreCase(seg[2].name, "volume"))
            return std::nullopt;
        // One pair per output and routed input, with outputs outermost.
        for (int o : seg[0].indices)
            for (int i : seg[1].indices)
                out.emplace_back(indexed("output", o) + "." + indexed("route_input", i) + (mute ? ".mute" : ".volume"),
                                 mute ? formatSwitch(image.output(o).routeMute(i))
                                      : formatLevel(image.output(o).routeVolume(i)));
        return out;
    }
    return std::nullopt;
}

std::vector<FieldDifference> differingFields(const ConfigMap& imageA, const GlobalConfig& configA,
                                            const ConfigMap& imageB, const GlobalConfig& configB)
{
    // Built once, on the first call, and covers kMaxChannels inputs and outputs whatever the
    // images use.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k = allKeys(kMaxChannels, kMaxChannels);
        // The channel names shared by all presets: the edit path writes them, the interpreter
        // has no such key.
        for (const char* side : {"input", "output"})
            for (int c = 1; c <= kMaxChannels; ++c)
                k.push_back("config." + indexed(side, c) + ".name");
        return k;
    }();
    std::vector<FieldDifference> out;
    // When neither part differs, no key is read. Otherwise config keys are read only if the
    // configs differ, and the other keys only if the images differ.
    const bool imagesDiffer = !(imageA == imageB);
    const bool configsDiffer = configA.bytes != configB.bytes;
    if (!imagesDiffer && !configsDiffer)
        return out;
    for (const std::string& key : keys) {
        // The shared channel-name keys also start with "config.", so they follow the config
        // comparison.
        const bool config = key.starts_with("config.");
        if (config ? !configsDiffer : !imagesDiffer)
            continue;
        const auto a = readKey(imageA, configA, key);
        const auto b = readKey(imageB, configB, key);
        // Only keys that read as exactly one pair on both sides are compared, and they are
        // compared as formatted text, so two raw values that format alike count as equal.
        if (!a || !b || a->size() != 1 || b->size() != 1)
            continue;
        if (a->front().second != b->front().second)
            out.push_back({key, a->front().second, b->front().second});
    }
    return out;
}

KeyChannels highestChannels(std::string_view key)
{
    KeyChannels k;
    const auto cmd = parseCommand(std::string(key) + "=]");
    if (!cmd)
        return k;
    // "output<3>.route_input<5>.mute" gives output 3 and input 5; route_input counts toward inputs
    // because it names an input channel. A key that fails to parse returns k as constructed.
    for (const KeySegment& seg : cmd->segments) {
        int* highest = nullptr;
        if (equalsIgnoreCase(seg.name, "output"))
            highest = &k.output;
        else if (equalsIgnoreCase(seg.name, "input") || equalsIgnoreCase(seg.name, "route_input"))
            highest = &k.input;
        if (highest && !seg.indices.empty())
            *highest = std::max(*highest, *std::ranges::max_element(seg.indices));
    }
    return k;
}

std::optional<ImageField> fieldOfKey(std::string_view key)
{
    // Every field's key, as keyOfOffset spells it, once.
    static const std::map<std::string, ImageField, std::less<>> fields = [] {
        std::map<std::string, ImageField, std::less<>> m;
        // Offsets are scanned in order, and emplace leaves an existing entry alone, so each key
        // maps to the field of the first offset that spells it.
        for (long offset = 0; offset < static_cast<long>(kConfigMapSize); ++offset) {
            if (const auto k = keyOfOffset(offset); k && !m.count(*k))
                m.emplace(toLowerAscii(*k), *fieldAt(offset));
        }
        return m;
    }();
    std::string k = toLowerAscii(key);
    if (k.ends_with(".bypass"))
        k.resize(k.size() - 7); // a band's bypass flag lies in its record
    const auto it = fields.find(k);
    if (it == fields.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> keyOfOffset(long offset)
{
    const auto f = fieldAt(offset);
    if (!f)
        return std::nullopt;
    // Master fields belong to no channel, so they are named before the channel prefix is built.
    if (f->id == FieldId::MasterMute)
        return std::string("master.mute");
    if (f->id == FieldId::MasterVolume)
        return std::string("master.volume");
    const std::string ch = indexed(f->side == ChannelSide::Input ? "input" : "output", f->channel) + ".";
    switch (f->id) {
    case FieldId::Band:
        // Band slots 7 and 8 have no key, matching the band numbers allKeys leaves out.
        if (f->bandSlot == 7 || f->bandSlot == 8)
            return std::nullopt;
        return ch + std::string(bandSelector(f->bandSlot + 1));
    case FieldId::RouteVolume:
    case FieldId::RouteMute:
        // Route entries past kMaxChannels inputs have no key.
        if (f->routeInput > kMaxChannels)
            return std::nullopt;
        return ch + indexed("route_input", f->routeInput) + (f->id == FieldId::RouteMute ? ".mute" : ".volume");
    case FieldId::Reserved:
        return std::nullopt;
    default:
        // Every other field is its fieldName after the channel prefix, such as "input<2>."
        // followed by that name.
        return ch + std::string(fieldName(f->id));
    }
}

} // namespace zax
