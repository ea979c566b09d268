/*
 * Translates between OSC traffic under /zax and the key vocabulary. `parseOscRequest` sorts each
 * incoming address into a control request (auth, subscribe, recall, preset query) or a channel
 * target. `oscKey` names the key a target edits, and `oscEditValue` turns the OSC argument into
 * that key's value text. `oscFeedback` goes the other way: `oscTargetOfKey` finds the target for a
 * changed key, and the value text is turned back into OSC messages. The two `ControlName` tables
 * drive both parsing and printing, so an address that is parsed prints back in canonical form:
 * inputs by letter, outputs by number.
 */
#include "remote/OscAddress.h"

#include "protocol/FilterTypes.h"
#include "protocol/Message.h"
#include "protocol/NumberFormat.h"
#include "protocol/ParameterImage.h"
#include "protocol/ValueCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zax::remote {

namespace {

constexpr std::string_view kRoot = "/zax";
// A band whose type had no Q or gain keeps these when it becomes a type that has them.
constexpr double kDefaultQ = 1.0;
constexpr double kDefaultGain = 0.0;

// Splits at every '/' and keeps empty pieces. "/zax/input/A/fader" gives "", "zax", "input", "A",
// "fader", and a trailing slash adds an empty last piece. The `<=` bound lets that last piece be
// pushed.
std::vector<std::string_view> segmentsOf(std::string_view path)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const auto end = slash == std::string_view::npos ? path.size() : slash;
        out.push_back(path.substr(start, end - start));
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return out;
}

// An address as quoted in an error: cut, so that an answer is never much longer than the question.
std::string quoted(std::string_view address)
{
    constexpr std::size_t kMax = 100;
    return address.size() <= kMax ? std::string(address) : std::string(address.substr(0, kMax)) + "...";
}

std::string_view stripTrailingSlashes(std::string_view s)
{
    while (!s.empty() && s.back() == '/')
        s.remove_suffix(1);
    return s;
}

// Accepts only one or two decimal digits, with no sign. "7" and "07" both give 7, "123" fails, and
// "0" gives 0, so callers must check the range.
std::optional<int> smallNumber(std::string_view s)
{
    if (s.empty() || s.size() > 2)
        return std::nullopt;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Inputs go by letter A…P (either case) or by number; outputs by number only.
std::optional<int> channelOf(OscStrip strip, std::string_view s)
{
    // A single letter maps to its position in the alphabet ("C" or "c" gives 3). Any other text,
    // including digits for inputs, must be a number from 1 to kOscChannels.
    if (strip == OscStrip::Input && s.size() == 1) {
        const char c = s[0];
        if (c >= 'A' && c <= 'P')
            return c - 'A' + 1;
        if (c >= 'a' && c <= 'p')
            return c - 'a' + 1;
    }
    auto n = smallNumber(s);
    if (n && *n >= 1 && *n <= kOscChannels)
        return n;
    return std::nullopt;
}

std::string channelName(OscStrip strip, int channel)
{
    // The reverse of the letter mapping: input 3 prints as "C". Printing always uses the upper
    // case, which makes it the canonical spelling.
    if (strip == OscStrip::Input)
        return std::string(1, static_cast<char>('A' + channel - 1));
    return std::to_string(channel);
}

std::string_view stripName(OscStrip s)
{
    switch (s) {
    case OscStrip::Input:
        return "input";
    case OscStrip::Output:
        return "output";
    case OscStrip::Master:
        return "master";
    }
    // Reached only for a value outside the enumerators listed in the switch.
    return "master";
}

// The last segment of an address and, for the channel controls, the field of the key
// ("fader" edits "volume").
struct ControlName {
    OscControl control;
    std::string_view address;
    std::string_view field;
};
// The middle column is the address segment and the last column is the key field.
// "/zax/input/A/fader" therefore edits "input<1>.volume".
constexpr ControlName kChannelControls[] = {{OscControl::Fader, "fader", "volume"},
                                            {OscControl::Mute, "mute", "mute"},
                                            {OscControl::Invert, "invert", "invert"},
                                            {OscControl::Delay, "delay", "delay"},
                                            {OscControl::Eq, "eq", "eq"}};
// Band parts have no field of their own: `oscKey` names the whole "peq<n>" key, plus ".bypass" for
// bypass.
constexpr ControlName kBandControls[] = {{OscControl::BandFreq, "freq", ""},
                                         {OscControl::BandGain, "gain", ""},
                                         {OscControl::BandQ, "q", ""},
                                         {OscControl::BandType, "type", ""},
                                         {OscControl::BandBypass, "bypass", ""}};

template <std::size_t N>
std::optional<OscControl> controlOf(const ControlName (&table)[N], std::string_view address)
{
    for (const auto& c : table)
        if (c.address == address)
            return c.control;
    return std::nullopt;
}

const ControlName* nameOf(OscControl control)
{
    for (const auto& c : kChannelControls)
        if (c.control == control)
            return &c;
    for (const auto& c : kBandControls)
        if (c.control == control)
            return &c;
    // `OscControl::Band` stands for a whole band and has no last segment of its own, so
    // `oscAddress` stops at ".../eq/<n>".
    return nullptr; // OscControl::Band
}

bool isBandPart(OscControl c)
{
    return c == OscControl::Band || c == OscControl::BandFreq || c == OscControl::BandGain || c == OscControl::BandQ
        || c == OscControl::BandType || c == OscControl::BandBypass;
}

// "input<12>" → 12 when the segment is `name<n>` with one channel in range.
std::optional<int> indexedSegment(std::string_view seg, std::string_view name, int maxIndex)
{
    // The segment needs at least the name, '<', one digit and '>'. For "input<12>" the digits are
    // taken from after the '<' up to before the '>', giving "12". The name is matched without
    // regard to case, and a range such as "1-2" fails `smallNumber`.
    if (seg.size() < name.size() + 3 || !startsWithIgnoreCase(seg, name) || seg[name.size()] != '<'
        || seg.back() != '>')
        return std::nullopt;
    auto n = smallNumber(seg.substr(name.size() + 1, seg.size() - name.size() - 2));
    if (n && *n >= 1 && *n <= maxIndex)
        return n;
    return std::nullopt;
}

// A band's filter text read into its parts: "PARAMETRIC,200.0Hz,4.09,0.0dB", "PINK,1000.0Hz",
// "NOTCH,1000.0Hz,2.00,NA".
struct BandText {
    std::string type;
    double freq = 0;
    std::optional<double> q;
    std::optional<double> gain;
};

// The unit is matched without regard to case, so "100.0hz" reads as 100. A bare "Hz" with no
// number in front is refused.
std::optional<double> numberWithUnit(std::string_view field, std::string_view unit)
{
    if (field.size() < unit.size() || !equalsIgnoreCase(field.substr(field.size() - unit.size()), unit))
        return std::nullopt;
    auto n = parseDecimal(field.substr(0, field.size() - unit.size()));
    if (!n || !std::isfinite(*n) || field.size() == unit.size())
        return std::nullopt;
    return n;
}

// Splits at commas and keeps empty pieces. Only two fields (type, frequency) or four (type,
// frequency, Q, gain) are accepted. In four-field text, the not-applicable marker leaves Q or gain
// empty: "NOTCH,1000.0Hz,2.00,NA" gives Q 2.0 and no gain.
std::optional<BandText> parseBandText(std::string_view text)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if ((fields.size() != 2 && fields.size() != 4) || fields[0].empty())
        return std::nullopt;
    BandText b;
    b.type = std::string(fields[0]);
    auto freq = numberWithUnit(fields[1], "Hz");
    if (!freq)
        return std::nullopt;
    b.freq = *freq;
    if (fields.size() == 4) {
        if (!equalsIgnoreCase(fields[2], kNotApplicable)) {
            auto q = parseDecimal(fields[2]);
            if (!q || fields[2].empty() || !std::isfinite(*q))
                return std::nullopt;
            b.q = *q;
        }
        if (!equalsIgnoreCase(fields[3], kNotApplicable)) {
            auto gain = numberWithUnit(fields[3], "dB");
            if (!gain)
                return std::nullopt;
            b.gain = *gain;
        }
    }
    return b;
}

// The types a parametric band offers (the pass-filter rows belong to the HPF and LPF).
const FilterTypeRow* bandType(std::string_view name)
{
    for (const auto& row : filterTypeTable())
        if (row.cls == FilterClass::Peq && equalsIgnoreCase(row.name, name))
            return &row;
    return nullptr;
}

std::optional<bool> switchOf(const OscArg& arg)
{
    // Any nonzero number is on; text goes through the same switch parser as key values.
    if (arg.isNumber())
        return arg.number != 0;
    if (arg.isString())
        return parseSwitch(arg.text);
    return std::nullopt;
}

std::optional<double> finiteNumberOf(const OscArg& arg)
{
    if (!arg.isNumber() || !std::isfinite(arg.number))
        return std::nullopt;
    return arg.number;
}

// An OSC message changes one part of a band, but the key holds the whole filter text. So the
// current text is read, one part is replaced, and the whole text is formatted again. Frequency is
// taken for any type. Gain and Q are refused when the current type lacks them or its name matches
// no parametric row.
std::optional<std::string> bandEditValue(const OscTarget& t, const OscArg& arg, const std::optional<std::string>& current,
                                         const std::string& address, std::string& why)
{
    if (!current) {
        why = "no band at " + address;
        return std::nullopt;
    }
    auto band = parseBandText(*current);
    if (!band) {
        why = "cannot read the band's value " + *current;
        return std::nullopt;
    }
    const FilterTypeRow* row = bandType(band->type);
    if (t.control == OscControl::BandType) {
        if (!arg.isString()) {
            why = address + " takes a type name";
            return std::nullopt;
        }
        // A type change keeps the band's frequency and any Q and gain it had; the defaults fill in
        // whichever was absent.
        row = bandType(arg.text);
        if (!row) {
            why = "unknown band type " + quoted(arg.text);
            return std::nullopt;
        }
        band->type = std::string(row->name);
    } else {
        auto x = finiteNumberOf(arg);
        if (!x) {
            why = address + " takes a number";
            return std::nullopt;
        }
        if (t.control == OscControl::BandFreq) {
            band->freq = *x;
        } else if (t.control == OscControl::BandGain) {
            if (!row || !row->hasGain) {
                why = band->type + " has no gain";
                return std::nullopt;
            }
            band->gain = *x;
        } else {
            if (!row || !row->hasQ) {
                why = band->type + " has no Q";
                return std::nullopt;
            }
            band->q = *x;
        }
    }
    return formatBandFilterText(peqSlot(t.band) + 1, band->type, band->freq, band->q.value_or(kDefaultQ),
                                band->gain.value_or(kDefaultGain));
}

OscRequest requestError(std::string reason)
{
    OscRequest r;
    r.kind = OscRequest::Kind::Error;
    r.text = std::move(reason);
    return r;
}

// The optional prefix argument of /zax/subscribe and /zax/unsubscribe.
OscRequest prefixRequest(OscRequest::Kind kind, std::string_view address, const std::vector<OscArg>& args)
{
    // An empty prefix is allowed and covers every address (see `oscPrefixCovers`). A non-empty one
    // must start with '/' and be at most 128 characters.
    constexpr std::size_t kMaxPrefix = 128;
    if (args.size() > 1 || (args.size() == 1 && !args[0].isString()))
        return requestError(std::string(address) + " takes an address prefix as a string, or nothing");
    const std::string prefix = args.empty() ? std::string() : args[0].text;
    if (!prefix.empty() && (prefix[0] != '/' || prefix.size() > kMaxPrefix))
        return requestError("not an address prefix: " + quoted(prefix));
    OscRequest r;
    r.kind = kind;
    // Stored in canonical form, so "/zax/input/3" and "/zax/input/c" subscribe to the same
    // addresses that `oscAddress` produces.
    r.text = canonicalOscPrefix(prefix);
    return r;
}

} // namespace

bool OscArg::isNumber() const
{
    // OSC type tags for 32- and 64-bit integers, 32- and 64-bit floats, and true and false.
    return type == 'i' || type == 'h' || type == 'f' || type == 'd' || type == 'T' || type == 'F';
}

// Three shapes are accepted: "/zax/master/fader|mute" (4 segments), "/zax/<strip>/<ch>/<control>"
// (5), and "/zax/<strip>/<ch>/eq/<band>/<part>" (7). Every segment except the channel must match
// exactly. `why` starts as the generic message, is narrowed when only the channel or band is
// wrong, and is cleared on success.
std::optional<OscTarget> parseOscTarget(std::string_view address, std::string& why)
{
    const auto seg = segmentsOf(address);
    why = "unknown address " + quoted(address);
    // seg[0] is the empty text before the leading slash.
    if (seg.size() < 4 || !seg[0].empty() || seg[1] != kRoot.substr(1))
        return std::nullopt;
    OscTarget t;
    if (seg[2] == "master") {
        if (seg.size() != 4 || (seg[3] != "fader" && seg[3] != "mute"))
            return std::nullopt;
        t.strip = OscStrip::Master;
        t.control = seg[3] == "fader" ? OscControl::Fader : OscControl::Mute;
        return t;
    }
    if (seg[2] == "input")
        t.strip = OscStrip::Input;
    else if (seg[2] == "output")
        t.strip = OscStrip::Output;
    else
        return std::nullopt;
    // Six segments, such as "/zax/input/A/eq/3", name no control and are refused.
    if (seg.size() != 5 && seg.size() != 7)
        return std::nullopt;
    // The rest of the address must be known before a channel is called missing.
    std::optional<OscControl> control;
    if (seg.size() == 5)
        control = controlOf(kChannelControls, seg[4]);
    else if (seg[4] == "eq")
        control = controlOf(kBandControls, seg[6]);
    if (!control)
        return std::nullopt;
    // Because the control is checked first, "/zax/input/Z/fader" reports "no input Z", while
    // "/zax/input/Z/bogus" stays an unknown address.
    auto channel = channelOf(t.strip, seg[3]);
    if (!channel) {
        why = "no " + std::string(stripName(t.strip)) + " " + quoted(seg[3]);
        return std::nullopt;
    }
    t.channel = *channel;
    t.control = *control;
    if (seg.size() == 7) {
        auto band = smallNumber(seg[5]);
        if (!band || *band < 1 || *band > kOscBands) {
            why = "no band " + quoted(seg[5]) + " (bands are 1 to 7)";
            return std::nullopt;
        }
        t.band = *band;
    }
    why.clear();
    return t;
}

// Channels are numbered in keys even where the address uses a letter. For example, input C with
// the fader gives "input<3>.volume", and output 1 with the frequency of band 3 gives
// "output<1>.peq<3>".
std::string oscKey(const OscTarget& t)
{
    std::string key(stripName(t.strip));
    if (t.strip != OscStrip::Master)
        key += "<" + std::to_string(t.channel) + ">";
    key += '.';
    if (!isBandPart(t.control))
        return key + std::string(nameOf(t.control)->field);
    key += "peq<" + std::to_string(t.band) + ">";
    return t.control == OscControl::BandBypass ? key + ".bypass" : key;
}

// Input 3 with mute gives "/zax/input/C/mute". The whole-band control gives "/zax/output/1/eq/3",
// to which `oscFeedback` appends each part.
std::string oscAddress(const OscTarget& t)
{
    std::string a = std::string(kRoot) + "/" + std::string(stripName(t.strip));
    if (t.strip != OscStrip::Master)
        a += "/" + channelName(t.strip, t.channel);
    if (isBandPart(t.control))
        a += "/eq/" + std::to_string(t.band);
    if (const ControlName* name = nameOf(t.control))
        a += "/" + std::string(name->address);
    return a;
}

// Inverts `oscKey` without regard to case and accepts only keys with a single in-range index. A
// bare "peq<n>" becomes the whole band, and "peq<n>.bypass" becomes its bypass.
std::optional<OscTarget> oscTargetOfKey(std::string_view key)
{
    const auto dot = key.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const std::string_view head = key.substr(0, dot);
    std::string_view rest = key.substr(dot + 1);
    OscTarget t;
    if (equalsIgnoreCase(head, "master")) {
        t.strip = OscStrip::Master;
        if (equalsIgnoreCase(rest, "volume"))
            t.control = OscControl::Fader;
        else if (equalsIgnoreCase(rest, "mute"))
            t.control = OscControl::Mute;
        else
            return std::nullopt;
        return t;
    }
    if (auto n = indexedSegment(head, "input", kOscChannels)) {
        t.strip = OscStrip::Input;
        t.channel = *n;
    } else if (auto m = indexedSegment(head, "output", kOscChannels)) {
        t.strip = OscStrip::Output;
        t.channel = *m;
    } else {
        return std::nullopt;
    }
    const auto dot2 = rest.find('.');
    const std::string_view field = rest.substr(0, dot2);
    if (auto band = indexedSegment(field, "peq", kOscBands)) {
        t.band = *band;
        if (dot2 == std::string_view::npos)
            t.control = OscControl::Band;
        else if (equalsIgnoreCase(rest.substr(dot2 + 1), "bypass"))
            t.control = OscControl::BandBypass;
        else
            return std::nullopt;
        return t;
    }
    // Any other dotted field, such as a compressor or route part, has no OSC control.
    if (dot2 != std::string_view::npos)
        return std::nullopt;
    const auto* named = std::find_if(std::begin(kChannelControls), std::end(kChannelControls),
                                     [&](const ControlName& c) { return equalsIgnoreCase(c.field, field); });
    if (named == std::end(kChannelControls))
        return std::nullopt;
    t.control = named->control;
    return t;
}

// `current` is the key's present value text and is read only for band parts.
std::optional<std::string> oscEditValue(const OscTarget& t, const OscArg& arg, const std::optional<std::string>& current,
                                        std::string& why)
{
    const std::string address = oscAddress(t);
    switch (t.control) {
    case OscControl::Fader:
        // As the wire writes levels: tenths of a dB, and "Off" at the bottom of the fader.
        if (auto x = finiteNumberOf(arg))
            return formatLevel(static_cast<int>(roundHalfAwayClamped(*x * 10.0, -32768, 32767)));
        why = address + " takes a number (dB)";
        return std::nullopt;
    case OscControl::Delay: {
        auto x = finiteNumberOf(arg);
        if (!x) {
            why = address + " takes a number (ms)";
            return std::nullopt;
        }
        if (*x < 0) {
            why = "a delay cannot be negative";
            return std::nullopt;
        }
        // The device keeps delays in microseconds.
        const auto us = roundHalfAwayClamped(*x * 1000.0, 0, std::numeric_limits<std::int32_t>::max());
        return formatDelayUs(static_cast<std::int32_t>(us));
    }
    case OscControl::Mute:
    case OscControl::Invert:
    case OscControl::Eq:
    case OscControl::BandBypass:
        if (auto on = switchOf(arg))
            return formatSwitch(*on);
        why = address + " takes 0 or 1";
        return std::nullopt;
    case OscControl::BandFreq:
    case OscControl::BandGain:
    case OscControl::BandQ:
    case OscControl::BandType:
        return bandEditValue(t, arg, current, address, why);
    // Parsing never yields the whole-band control, because `kBandControls` lacks it, so it ends up
    // with the error below.
    case OscControl::Band:
        break;
    }
    why = "unknown address " + address;
    return std::nullopt;
}

// Keys that no OSC address covers, and value texts that cannot be read, produce no messages.
// Levels go out in dB (tenths divided by 10), delays in ms, and switches as 0 or 1.
std::vector<OscMessage> oscFeedback(std::string_view key, std::string_view value)
{
    auto t = oscTargetOfKey(key);
    if (!t)
        return {};
    const std::string address = oscAddress(*t);
    switch (t->control) {
    case OscControl::Fader:
        if (auto tenths = parseLevel(value, kLevelOff))
            return {{address, {OscArg::real(*tenths / 10.0)}}};
        return {};
    case OscControl::Delay:
        if (auto ms = parseTimeMs(value))
            return {{address, {OscArg::real(*ms)}}};
        return {};
    case OscControl::Mute:
    case OscControl::Invert:
    case OscControl::Eq:
    case OscControl::BandBypass:
        if (auto on = parseSwitch(value))
            return {{address, {OscArg::int32(*on ? 1 : 0)}}};
        return {};
    // One message per part present. "NOTCH,1000.0Hz,2.00,NA" on output 1 band 3 sends
    // ".../eq/3/freq" 1000, ".../eq/3/q" 2 and ".../eq/3/type" "NOTCH", but no gain.
    case OscControl::Band: {
        auto band = parseBandText(value);
        if (!band)
            return {};
        std::vector<OscMessage> out;
        out.push_back({address + "/freq", {OscArg::real(band->freq)}});
        if (band->gain)
            out.push_back({address + "/gain", {OscArg::real(*band->gain)}});
        if (band->q)
            out.push_back({address + "/q", {OscArg::real(*band->q)}});
        out.push_back({address + "/type", {OscArg::string(band->type)}});
        return out;
    }
    // Band parts other than bypass are never produced by `oscTargetOfKey`.
    default:
        return {};
    }
}

// Matches on whole segments: "/zax/output/1" covers "/zax/output/1/mute" but not
// "/zax/output/12/mute". Trailing slashes are ignored, and an empty prefix or "/zax" covers
// everything.
bool oscPrefixCovers(std::string_view prefix, std::string_view address)
{
    prefix = stripTrailingSlashes(prefix);
    if (prefix.empty() || prefix == kRoot)
        return true;
    return address.starts_with(prefix) && (address.size() == prefix.size() || address[prefix.size()] == '/');
}

// Only an input channel segment is rewritten, to its letter: "/zax/input/3/eq/" becomes
// "/zax/input/C/eq". Any other prefix just loses its trailing slashes.
std::string canonicalOscPrefix(std::string_view prefix)
{
    prefix = stripTrailingSlashes(prefix);
    auto seg = segmentsOf(prefix);
    if (seg.size() >= 4 && seg[0].empty() && seg[1] == kRoot.substr(1) && seg[2] == "input") {
        if (auto n = channelOf(OscStrip::Input, seg[3])) {
            const std::string letter = channelName(OscStrip::Input, *n);
            std::string out;
            // `seg[0]` is the empty text before the leading slash, so the rebuild starts at index
            // 1 and puts a '/' before each segment.
            for (std::size_t i = 1; i < seg.size(); ++i)
                out += "/" + (i == 3 ? letter : std::string(seg[i]));
            return out;
        }
    }
    return std::string(prefix);
}

// The fixed control addresses are tried first, and anything else must be a channel target. For a
// target, no argument means a query and one argument means an edit.
OscRequest parseOscRequest(std::string_view address, const std::vector<OscArg>& args)
{
    if (address == "/zax/auth") {
        if (args.size() != 1 || !args[0].isString())
            return requestError("/zax/auth takes the token as a string");
        OscRequest r;
        r.kind = OscRequest::Kind::Auth;
        r.text = args[0].text;
        return r;
    }
    if (address == "/zax/subscribe")
        return prefixRequest(OscRequest::Kind::Subscribe, address, args);
    if (address == "/zax/unsubscribe")
        return prefixRequest(OscRequest::Kind::Unsubscribe, address, args);
    if (address == "/zax/preset/recall") {
        // A preset number must be whole and within one million either way, so the cast to int
        // cannot overflow.
        if (args.size() != 1 || !args[0].isNumber() || args[0].number != std::floor(args[0].number)
            || std::abs(args[0].number) > 1e6)
            return requestError("/zax/preset/recall takes a preset number");
        OscRequest r;
        r.kind = OscRequest::Kind::Recall;
        r.number = static_cast<int>(args[0].number);
        return r;
    }
    // The preset address takes no arguments and is answered as a query; with arguments it is
    // refused.
    if (address == kOscPresetAddress) {
        if (!args.empty())
            return requestError(std::string(kOscPresetAddress) + " is only sent; /zax/preset/recall recalls");
        OscRequest r;
        r.kind = OscRequest::Kind::PresetQuery;
        return r;
    }
    std::string why;
    auto target = parseOscTarget(address, why);
    if (!target)
        return requestError(why);
    if (args.size() > 1)
        return requestError(oscAddress(*target) + " takes one argument");
    OscRequest r;
    r.kind = args.empty() ? OscRequest::Kind::Query : OscRequest::Kind::Edit;
    r.target = *target;
    if (!args.empty())
        r.arg = args[0];
    return r;
}

} // namespace zax::remote
