/*
 * Turns one command text into writes on the parameter image or the global configuration, and
 * reports which image offsets changed. parseCommand strips the prefix, cuts the key at the first
 * "=" into dot-separated segments and expands each "<…>" index list. interpretCommand then picks
 * one branch by the segment count and the names of the first segments. The apply helpers parse the
 * value and write through a Writer that logs each offset. When a command writes nothing, readKey
 * on the images decides between a bad value and an unknown key; otherwise the logged offsets are
 * appended to the caller's list, newest first.
 */
#include "protocol/Interpreter.h"

#include "protocol/FilterTypes.h"
#include "protocol/Message.h"
#include "protocol/NumberFormat.h"
#include "protocol/ValueCodec.h"
#include "protocol/ValueReadback.h"

#include <algorithm>
#include <span>

namespace zax {
namespace {

// Splits on every separator and keeps empty pieces: "a,,b" gives "a", "", "b", and an empty text
// gives one empty piece, so callers meet empty items and refuse them in their own parsers.
std::vector<std::string_view> split(std::string_view s, char sep)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        auto at = s.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

// parseWholeNumber also accepts a sign and leading zeros, so "+3" and "03" both give 3, while "0",
// "17" and "" give nullopt.
std::optional<int> parseIndex(std::string_view t)
{
    auto n = parseWholeNumber(t);
    if (!n || *n < 1 || *n > 16)
        return std::nullopt;
    return static_cast<int>(*n);
}

// Parses "name" or "name<list>", where the list holds comma-separated single indices and ascending
// a-b ranges; "peq<1,3-5>" yields name "peq" and indices 1, 3, 4, 5, and duplicates are kept. A
// segment without "<" has hasList false and no indices, so loops over its channels do nothing.
std::optional<KeySegment> parseSegment(std::string_view seg)
{
    KeySegment out;
    const auto lt = seg.find('<');
    if (lt == std::string_view::npos) {
        out.name = std::string(seg);
    } else {
        // Text after ">" other than the end fails here; "<>" passes this check, but its single
        // empty item then fails parseIndex.
        if (seg.back() != '>')
            return std::nullopt;
        out.name = std::string(seg.substr(0, lt));
        out.hasList = true;
        // Takes the text between "<" and the final ">"; size - lt - 2 drops both brackets.
        const std::string_view list = seg.substr(lt + 1, seg.size() - lt - 2);
        for (std::string_view item : split(list, ',')) {
            const auto bounds = split(item, '-');
            if (bounds.size() == 1) {
                auto n = parseIndex(bounds[0]);
                if (!n)
                    return std::nullopt;
                out.indices.push_back(*n);
            } else if (bounds.size() == 2) {
                auto a = parseIndex(bounds[0]);
                auto b = parseIndex(bounds[1]);
                if (!a || !b || *b < *a)
                    return std::nullopt;
                // Checked before expanding, so a wide range never pushes past kMaxIndices;
                // "1-16,1" passes here for the range, and the single 1 making 17 is refused at the
                // count check below.
                if (out.indices.size() + static_cast<std::size_t>(*b - *a + 1) > kMaxIndices)
                    return std::nullopt;
                for (int i = *a; i <= *b; ++i)
                    out.indices.push_back(i);
            } else {
                return std::nullopt;
            }
            if (out.indices.size() > kMaxIndices)
                return std::nullopt;
        }
    }
    // The length limit applies to the name alone, after the list has been taken off.
    if (out.name.size() > kMaxSegmentName)
        return std::nullopt;
    return out;
}

bool is(const KeySegment& s, std::string_view name)
{
    return equalsIgnoreCase(s.name, name);
}

// Names of the segments that address filter bands, matched without regard to case.
bool isBand(const KeySegment& s)
{
    return is(s, "HPF") || is(s, "LPF") || is(s, "peq");
}

// Band slots addressed by a band segment; empty when the selector is invalid.
std::vector<int> bandSlots(const KeySegment& s)
{
    std::vector<int> slots;
    if (is(s, "HPF") || is(s, "LPF")) {
        const int slot = is(s, "HPF") ? kHpfSlot : kLpfSlot;
        // HPF and LPF own one slot each: every listed index maps to that same slot, and no list
        // still yields one, so "HPF" writes the slot once and "HPF<1,2>" writes it twice.
        slots.assign(std::max<std::size_t>(1, s.indices.size()), slot);
        return slots;
    }
    // peq without a list has no indices and so addresses no band at all.
    for (int k : s.indices) {
        if (k < 1 || k > 7)
            return {}; // peq<8> and above name no band: the selector is invalid as a whole
        slots.push_back(peqSlot(k));
    }
    return slots;
}

// Collects the offsets of one command in writing order; they are handed out newest first.
class Writer {
public:
    Writer(ConfigMap& image, GlobalConfig& config) : m_image(image), m_config(config) {}

    // A view of the whole parameter image; the Writer holds references, so writes through it land
    // in the caller's ConfigMap.
    std::span<std::uint8_t> img() { return m_image.bytes; }
    GlobalConfig& config() { return m_config; }
    // Offsets are kept in the order written; interpretCommand reverses them when it hands them
    // out.
    void wrote(std::int32_t offset) { m_offsets.push_back(offset); }
    const std::vector<std::int32_t>& offsets() const { return m_offsets; }

private:
    ConfigMap& m_image;
    GlobalConfig& m_config;
    std::vector<std::int32_t> m_offsets;
};

// Each helper writes one field and records only its first byte, so a 16-bit level or a 32-bit
// value appears once in the list, at its start offset.
void writeByte(Writer& w, std::size_t at, std::uint8_t v)
{
    w.img()[at] = v;
    w.wrote(static_cast<std::int32_t>(at));
}
void writeLevel16(Writer& w, std::size_t at, int v)
{
    writeI16(w.img(), at, static_cast<std::int16_t>(v));
    w.wrote(static_cast<std::int32_t>(at));
}
void writeInt32(Writer& w, std::size_t at, std::int32_t v)
{
    writeI32(w.img(), at, v);
    w.wrote(static_cast<std::int32_t>(at));
}

// A band key's filter text: the band's new 12 bytes, or nullopt when any part fails.
std::optional<BandRecord> applyFilterText(BandRecord band, std::string_view value, FilterClass selector)
{
    // The value is "type,frequency" or "type,frequency,Q,gain". The band arrives by value, so a
    // failure at any step leaves the stored record as it was.
    const auto fields = split(value, ',');
    if (fields.size() != 2 && fields.size() != 4)
        return std::nullopt;
    auto freq = parseFrequency(fields[1]);
    if (!freq)
        return std::nullopt;
    // The type name is looked up within the filter class of the slot, so a name from another class
    // fails.
    const FilterTypeRow* row = lookupFilterType(fields[0], selector);
    if (!row)
        return std::nullopt;
    band.type = row->code;
    band.frequency = *freq;
    band.reserved = 0;
    if (fields.size() == 2) {
        // In the short form gain is 0 and Q is 27, the same Q that is written for types that take
        // none.
        band.gain = 0;
        band.q = 27;
        return band;
    }
    if (row->hasGain) {
        auto g = parseLevel(fields[3], kBandGainOff);
        if (!g)
            return std::nullopt;
        int gain = *g;
        // For type codes 3 and 4, a gain above kShelfGainLimit is lowered to the limit instead of
        // refused; lower gains pass through unchanged.
        if ((row->code == 3 || row->code == 4) && gain > kShelfGainLimit)
            gain = kShelfGainLimit;
        band.gain = static_cast<std::int16_t>(gain);
    } else {
        // Types without gain or Q never parse those fields, so any text in them is accepted.
        band.gain = 0;
    }
    if (row->hasQ) {
        auto q = parseQ(fields[2]);
        if (!q)
            return std::nullopt;
        band.q = *q;
    } else {
        band.q = 27;
    }
    return band;
}

void applyConfigKey(Writer& w, const KeySegment& s1, std::string_view value)
{
    // Config fields are written straight into the configuration bytes without their offsets being
    // recorded. Whatever the name or value, the function ends by recording -1, so every config
    // command reports as applied and asks for a full refresh.
    GlobalConfig& c = w.config();
    // An unparsable switch value leaves the byte as it was.
    auto switchAt = [&](std::size_t at) {
        if (auto v = parseSwitch(value))
            c.bytes[at] = *v ? 1 : 0;
    };
    // cutText shortens the value to the field's character limit, so overlong text is cut, not
    // refused.
    auto textAt = [&](std::size_t at, std::size_t limit) {
        writeText(c.bytes, at, limit, cutText(value, limit));
    };
    // Returns 0, which is false in the callers' if, unless the list holds exactly one index no
    // greater than maxN; "preset_name<9>" and "preset_name<1,2>" write nothing.
    auto singleIndex = [&](int maxN) -> int {
        return s1.indices.size() == 1 && s1.indices[0] <= maxN ? s1.indices[0] : 0;
    };

    if (is(s1, "avaliable_preset")) {
        // Preset n's switch sits at base + n, not base + n - 1.
        if (int n = singleIndex(8))
            switchAt(gc::availablePresetBase + static_cast<std::size_t>(n));
    } else if (is(s1, "menu_key_function") || is(s1, "up_key_function") || is(s1, "down_key_function")) {
        const std::size_t at = is(s1, "menu_key_function") ? gc::menuKeyFunction
            : is(s1, "up_key_function")                    ? gc::upKeyFunction
                                                           : gc::downKeyFunction;
        if (auto v = parseKeyFunction(value))
            writeI32(c.bytes, at, *v);
    } else if (is(s1, "ip")) {
        if (auto v = parseIpv4(value))
            c.setIp(*v);
    } else if (is(s1, "mac_address")) {
        if (auto v = parseMac(value))
            c.setMac(*v);
    } else if (is(s1, "preset_name")) {
        // Each preset's name starts presetNameWidth bytes after the previous one's; preset 3's
        // name starts at presetNames + 2 × presetNameWidth.
        if (int n = singleIndex(8))
            textAt(gc::presetNames + gc::presetNameWidth * static_cast<std::size_t>(n - 1), gc::presetNameChars);
    } else if (is(s1, "name")) {
        textAt(gc::name, gc::nameChars);
    } else if (is(s1, "use_global_name")) {
        if (auto v = parseSwitch(value))
            c.setUseGlobalName(*v);
    } else if (is(s1, "auto_saved")) {
        switchAt(gc::autoSaved);
    } else if (is(s1, "lock_key")) {
        switchAt(gc::lockKey);
    } else if (is(s1, "filename")) {
        textAt(gc::filename, gc::filenameChars);
    } else if (is(s1, "test")) {
        switchAt(gc::test);
    } else if (is(s1, "usart1_ack")) {
        switchAt(gc::usart1Ack);
    } else if (is(s1, "usart3_ack")) {
        switchAt(gc::usart3Ack);
    } else if (is(s1, "lock_parameter")) {
        switchAt(gc::lockParameter);
    }
    // Every two-segment config key may change what the configuration pages show.
    w.wrote(-1);
}

// An on/off key name and its byte offset inside a channel record.
struct SwitchField {
    std::string_view name;
    std::size_t offset;
};

// Where the fields of one kind of channel record sit; inputs and outputs differ in offsets, in
// their switches and in the codes of their gain ranges.
struct ChannelLayout {
    std::span<const SwitchField> switches;
    std::size_t volume, insideVolume, gain, delay, name, nameChars;
    // Chosen per layout, so one applyChannelField serves both kinds of record.
    std::optional<std::uint8_t> (*parseGain)(std::string_view);
};

// Both tables have "eq", "invert" and "mute", at different offsets; only inputs have "noise" and
// "phantom", and only outputs have "comp" and "auto_comp".
constexpr SwitchField kInputSwitches[] = {
    {"eq", in::eq}, {"invert", in::invert}, {"noise", in::noise}, {"mute", in::mute}, {"phantom", in::phantom}};
constexpr SwitchField kOutputSwitches[] = {
    {"eq", out::eq}, {"comp", out::comp}, {"invert", out::invert}, {"mute", out::mute}, {"auto_comp", out::autoComp}};
constexpr ChannelLayout kInputLayout{kInputSwitches, in::volume, in::insideVolume, in::gain, in::delay, in::name,
                                     in::nameChars, parseInputGain};
constexpr ChannelLayout kOutputLayout{kOutputSwitches, out::volume, out::insideVolume, out::gain, out::delay, out::name,
                                      out::nameChars, parseOutputGain};

// Step "channel fields" for one field S1 of one record at image offset `base`.
void applyChannelField(Writer& w, const ChannelLayout& l, std::size_t base, const KeySegment& s1, std::string_view value)
{
    // Switch names are tried first and return whether or not the value parses, so a bad switch
    // value writes nothing and never reaches the other field names.
    for (const auto& f : l.switches) {
        if (is(s1, f.name)) {
            if (auto v = parseSwitch(value))
                writeByte(w, base + f.offset, *v);
            return;
        }
    }
    // volume and inside_volume share the level parser and differ only in their offset.
    if (is(s1, "volume") || is(s1, "inside_volume")) {
        if (auto v = parseLevel(value, kLevelOff))
            writeLevel16(w, base + (is(s1, "volume") ? l.volume : l.insideVolume), *v);
    } else if (is(s1, "gain")) {
        if (auto v = l.parseGain(value))
            writeByte(w, base + l.gain, *v);
    } else if (is(s1, "delay")) {
        if (auto v = parseTime(value, 1000.0))
            writeInt32(w, base + l.delay, *v);
    } else if (is(s1, "name")) {
        // A name is written whatever its text, cut to nameChars and recorded at its start, so a
        // name key is never refused.
        writeText(w.img(), base + l.name, l.nameChars, cutText(value, l.nameChars));
        w.wrote(static_cast<std::int32_t>(base + l.name));
    }
}

// Compressor fields live in the output record. threshold and gain pass 0 as parseLevel's second
// argument where channel levels pass kLevelOff, and the two times pass 10.0 to parseTime where
// delay passes 1000.0.
void applyCompField(Writer& w, int ch, const KeySegment& s2, std::string_view value)
{
    const std::size_t base = outputRecordOffset(ch);
    if (is(s2, "ratio")) {
        if (auto v = parseRatio(value))
            writeInt32(w, base + out::compRatio, *v);
    } else if (is(s2, "threshold") || is(s2, "gain")) {
        if (auto v = parseLevel(value, 0))
            writeInt32(w, base + (is(s2, "threshold") ? out::compThreshold : out::compGain), *v);
    } else if (is(s2, "attack_time") || is(s2, "release_time")) {
        if (auto v = parseTime(value, 10.0))
            writeInt32(w, base + (is(s2, "attack_time") ? out::compAttack : out::compRelease), *v);
    }
}

// Goes channel by channel and, within a channel, slot by slot, so the recorded offsets run in
// channel order.
void applyBands(Writer& w, const std::vector<int>& channels, bool outputs, const KeySegment& s1, std::string_view value,
                bool bypass)
{
    const auto slots = bandSlots(s1);
    std::optional<bool> bypassValue;
    // Parsed once. Only the bypassRow branch of interpretCommand passes bypass as true, and that
    // branch admits only values parseSwitch accepts, so the dereference below finds a value.
    if (bypass)
        bypassValue = parseSwitch(value);
    for (int ch : channels) {
        const std::size_t bandsBase = outputs ? outputRecordOffset(ch) + out::bands : inputRecordOffset(ch) + in::bands;
        for (int slot : slots) {
            // Slot s sits s × kBandRecordSize bytes after the channel's band base.
            const std::size_t at = bandsBase + kBandRecordSize * static_cast<std::size_t>(slot);
            if (bypass) {
                // Bypass changes byte 10 of the band record only, yet records the record's start,
                // the same offset a full band write records.
                w.img()[at + 10] = *bypassValue ? 1 : 0;
                w.wrote(static_cast<std::int32_t>(at));
                continue;
            }
            // The record is read first, so applyFilterText starts from the band as stored; only a
            // complete success is written back.
            auto band = applyFilterText(BandRecord::read(w.img(), at), value, classOfSlot(slot));
            if (band) {
                band->write(w.img(), at);
                w.wrote(static_cast<std::int32_t>(at));
            }
        }
    }
}

} // namespace

// Length is measured after the prefix is removed, and text with none of the three prefixes is
// parsed as it stands. The value is everything after the first "=", so it may contain "=" itself
// or be empty, as in "x=]".
std::optional<ParsedCommand> parseCommand(std::string_view text)
{
    text = stripPrefix(text);
    if (text.size() > kMaxCommandBody || text.empty() || text.back() != ']')
        return std::nullopt;
    text.remove_suffix(1);
    const auto eq = text.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    ParsedCommand cmd;
    cmd.value = std::string(text.substr(eq + 1));
    // The segment count is checked before any segment is parsed; an empty segment, as in "a..b",
    // parses as a name-only segment with an empty name.
    const auto segments = split(text.substr(0, eq), '.');
    if (segments.size() > kMaxSegments)
        return std::nullopt;
    for (std::string_view s : segments) {
        auto seg = parseSegment(s);
        if (!seg)
            return std::nullopt;
        cmd.segments.push_back(std::move(*seg));
    }
    return cmd;
}

std::string_view describe(Refusal r)
{
    switch (r) {
    case Refusal::None:
        return "applied";
    case Refusal::Malformed:
        return "not a well-formed command";
    case Refusal::UnknownKey:
        return "unknown key";
    case Refusal::BadValue:
        return "value out of range or of the wrong kind";
    }
    // Reached only for a value outside the four enumerators.
    return "refused";
}

int applyCommand(std::string_view text, ConfigMap& image, GlobalConfig& config, ChangedOffsets& changed)
{
    return interpretCommand(text, image, config, changed) == Refusal::None ? 0 : -1;
}

Refusal interpretCommand(std::string_view text, ConfigMap& image, GlobalConfig& config, ChangedOffsets& changed)
{
    auto cmd = parseCommand(text);
    if (!cmd)
        return Refusal::Malformed;
    const auto& seg = cmd->segments;
    const std::string_view value = cmd->value;
    const std::size_t n = seg.size();
    // Every image write goes through w, so its offset log is the one record of what changed.
    Writer w(image, config);

    // input and output need a second segment; the channel numbers come from seg[0]'s list.
    const bool input = n >= 2 && is(seg[0], "input");
    const bool output = n >= 2 && is(seg[0], "output");
    // A bypass row needs a value parseSwitch accepts; any other value matches no branch, writes
    // nothing and is classed at the end.
    const bool bypassRow = n == 3 && isBand(seg[1]) && is(seg[2], "bypass") && parseSwitch(value).has_value();

    if (n == 2 && is(seg[0], "config")) {
        applyConfigKey(w, seg[1], value);
    } else if (n == 2 && is(seg[0], "master")) {
        // volume and mute are the only master fields; any other name writes nothing.
        if (is(seg[1], "volume")) {
            if (auto v = parseLevel(value, kLevelOff))
                writeLevel16(w, kMasterVolumeOffset, *v);
        } else if (is(seg[1], "mute")) {
            if (auto v = parseSwitch(value))
                writeByte(w, kMasterMuteOffset, *v);
        }
    } else if ((input || output) && bypassRow) {
        applyBands(w, seg[0].indices, output, seg[1], value, true);
    } else if ((input || output) && n == 2 && isBand(seg[1])) {
        applyBands(w, seg[0].indices, output, seg[1], value, false);
    } else if (input && n == 2) {
        for (int ch : seg[0].indices)
            applyChannelField(w, kInputLayout, inputRecordOffset(ch), seg[1], value);
    } else if (output && n == 2) {
        for (int ch : seg[0].indices)
            applyChannelField(w, kOutputLayout, outputRecordOffset(ch), seg[1], value);
    } else if (output && n == 3 && is(seg[1], "comp")) {
        for (int ch : seg[0].indices)
            applyCompField(w, ch, seg[2], value);
    } else if (output && n == 3 && is(seg[1], "route_input")) {
        // Names other than mute and volume leave both parses empty, so nothing is written; the
        // value is parsed once, before the loops.
        const bool mute = is(seg[2], "mute");
        const bool volume = is(seg[2], "volume");
        const auto sw = mute ? parseSwitch(value) : std::nullopt;
        const auto level = volume ? parseLevel(value, kLevelOff) : std::nullopt;
        // seg[0] lists outputs and seg[1] lists inputs: output<2>.route_input<3>.volume writes at
        // outputRecordOffset(2) + routeVolume + 4, two bytes per input.
        for (int o : seg[0].indices) {
            for (int i : seg[1].indices) {
                const std::size_t base = outputRecordOffset(o);
                if (sw)
                    writeByte(w, base + out::routeMute + static_cast<std::size_t>(i - 1), *sw);
                else if (level)
                    writeLevel16(w, base + out::routeVolume + 2 * static_cast<std::size_t>(i - 1), *level);
            }
        }
    }

    const auto& written = w.offsets();
    if (written.empty()) {
        // A key the images hold refused its value; any other key is unknown.
        const std::string_view body = stripPrefix(text);
        // The key is the stripped text up to "=", index lists included, so readKey sees the same
        // key the parse used.
        const std::string_view key = body.substr(0, body.find('='));
        return readKey(image, config, key) ? Refusal::BadValue : Refusal::UnknownKey;
    }
    // Reverse iterators put the newest offset first; entries already in changed stay in front of
    // them.
    changed.insert(changed.end(), written.rbegin(), written.rend());
    return Refusal::None;
}

} // namespace zax
