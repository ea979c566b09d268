/*
 * Converts between stored device values and the texts of the command vocabulary. Formatters turn
 * integers in fixed units (tenths of a dB, microseconds, hundredths of a Hz) into text with a unit
 * suffix. Parsers read such text back into the same units, rounding half away from zero and
 * clamping to each field's range. The scaled-unit parsers share parseScaled, which accepts a plain
 * "<n><unit>" form and a form where a prefix letter takes the place of the decimal point. Gain and
 * key-function names come from code tables that the matching parsers search.
 */
#include "protocol/ValueCodec.h"

#include "protocol/Message.h"
#include "protocol/NumberFormat.h"

#include <cmath>
#include <limits>

namespace zax {

// ---- formatters -------------------------------------------------------------------------

std::string formatSwitch(bool on)
{
    return on ? "on" : "off";
}

std::string formatLevel(int tenths)
{
    // −720 tenths (−72.0 dB) is the level shown as "Off"; parseLevel maps "Off" back to whatever
    // offValue its caller passes.
    if (tenths == -720)
        return "Off";
    return formatFixed1(tenths / 10.0) + "dB";
}

std::string formatCompLevel(int tenths)
{
    return CompDisplay(tenths / 10.0, 3) + "dB";
}

std::string formatTimeMs(double ms)
{
    return formatGeneral(ms) + "ms";
}

std::string formatDelayUs(std::int32_t us)
{
    return formatTimeMs(us / 1000.0);
}

std::string formatCompTime(std::int32_t tenthsMs)
{
    return CompDisplay(tenthsMs / 10.0, 3) + "ms";
}

std::string formatFrequencyHz(double hz)
{
    return format0_0(hz) + "Hz";
}

std::string formatFrequency(std::uint32_t hundredths)
{
    return formatFrequencyHz(hundredths / 100.0);
}

std::string formatQ(std::uint16_t hundredths)
{
    return format0_00(hundredths / 100.0);
}

std::string formatRatio(std::int32_t stored)
{
    if (stored == 0)
        return std::string(kInfinity);
    // The stored value is 100 / ratio, so 25 reads back as ratio 4, and 0 stands for an unbounded
    // ratio.
    return CompDisplay(100.0 / stored, 3);
}

std::string formatIpv4(std::uint32_t p)
{
    return std::to_string(p & 0xFF) + "." + std::to_string((p >> 8) & 0xFF) + "." + std::to_string((p >> 16) & 0xFF)
        + "." + std::to_string(p >> 24);
}

std::string formatMac(const std::array<std::uint8_t, 6>& mac)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        if (i)
            s += ':';
        s += kHex[mac[i] >> 4];
        s += kHex[mac[i] & 0xF];
    }
    return s;
}

std::string_view inputGainName(int code)
{
    switch (code) {
    case 3: return "MIC";
    case 5: return "10dBv";
    case 6: return "22dBu";
    case 7: return "24dBu";
    default: return "";
    }
}

std::string_view outputGainName(int code)
{
    // Output codes differ from input codes: 5 and 6 name other gains here, and 3 has no name.
    switch (code) {
    case 7: return "10dBv";
    case 5: return "22dBu";
    case 6: return "24dBu";
    default: return "";
    }
}

std::string_view keyFunctionName(int code)
{
    switch (code) {
    case 1: return "next_preset";
    case 2: return "volume_up";
    case 3: return "volume_down";
    default: return "";
    }
}

std::string formatVersion(std::uint32_t v)
{
    return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF) + "." + std::to_string((v >> 8) & 0xFF)
        + "." + std::to_string(v & 0xFF);
}

// ---- parsers ----------------------------------------------------------------------------

namespace {

bool endsWithIgnoreCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && equalsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

// "<n>[<prefix><digits>]<unit>" with one prefix letter (milli/micro or kilo) whose following
// digits are a decimal fraction of n. `prefixes` are tried in order; the first one present in
// the text decides the form. Returns the value in the base unit.
std::optional<double> parseScaled(std::string_view v, std::string_view unit,
                                  std::initializer_list<std::pair<char, double>> prefixes)
{
    for (const auto& [letter, scale] : prefixes) {
        std::size_t at = std::string_view::npos;
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Prefix letters are given in lower case; subtracting 'a' and adding 'A' also matches
            // the upper-case letter. Only the first occurrence in the text counts.
            if (v[i] == letter || v[i] == static_cast<char>(letter - 'a' + 'A')) {
                at = i;
                break;
            }
        }
        if (at == std::string_view::npos)
            continue;
        // The text before the letter is the whole part, and the digits after it are a fraction:
        // "1m5s" gives 1 + 0.5, times 0.001, so 0.0015 s.
        auto n = parseDecimal(v.substr(0, at));
        if (!n)
            return std::nullopt;
        std::string_view rest = v.substr(at + 1);
        std::size_t d = 0;
        double fraction = 0, place = 0.1;
        while (d < rest.size() && rest[d] >= '0' && rest[d] <= '9') {
            fraction += (rest[d] - '0') * place;
            place /= 10;
            ++d;
        }
        // After the fraction digits only the unit may remain; otherwise the text is rejected
        // rather than tried with the next prefix.
        if (!equalsIgnoreCase(rest.substr(d), unit))
            return std::nullopt;
        return (*n + fraction) * scale;
    }
    // With no prefix letter anywhere, the text must be a number followed directly by the unit, as
    // in "2s" or "1000Hz".
    if (!endsWithIgnoreCase(v, unit))
        return std::nullopt;
    return parseDecimal(v.substr(0, v.size() - unit.size()));
}

int parseHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<bool> parseSwitch(std::string_view v)
{
    if (equalsIgnoreCase(v, "on"))
        return true;
    if (equalsIgnoreCase(v, "off"))
        return false;
    return std::nullopt;
}

std::optional<int> parseLevel(std::string_view v, int offValue)
{
    if (equalsIgnoreCase(v, "Off"))
        return offValue;
    if (!endsWithIgnoreCase(v, "dB"))
        return std::nullopt;
    auto n = parseDecimal(v.substr(0, v.size() - 2));
    if (!n)
        return std::nullopt;
    // Tenths of a dB: "-10.5dB" gives −105.
    return static_cast<int>(roundHalfAwayClamped(*n * 10.0, -32768, 32767));
}

std::optional<double> parseTimeMs(std::string_view v)
{
    // Prefixes are tried in order, milli then micro: "250us" has no 'm', so the 'u' form gives
    // 0.00025 s, returned as 0.25 ms.
    auto seconds = parseScaled(v, "s", {{'m', 0.001}, {'u', 0.000001}});
    if (!seconds)
        return std::nullopt;
    return *seconds * 1000.0;
}

std::optional<std::int32_t> parseTime(std::string_view v, double factor)
{
    auto ms = parseTimeMs(v);
    if (!ms)
        return std::nullopt;
    // "1.5ms" with factor 1000 gives 1500 µs; with factor 10 it gives 15 tenths.
    return static_cast<std::int32_t>(roundHalfAwayClamped(*ms * factor, std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max()));
}

std::optional<std::uint32_t> parseFrequency(std::string_view v)
{
    auto hz = parseScaled(v, "hz", {{'k', 1000.0}});
    if (!hz)
        return std::nullopt;
    // Hundredths of a Hz: "1k2hz" is 1200 Hz, stored as 120000; the clamp keeps results within 20
    // Hz…20 kHz.
    double h = *hz * 100.0;
    if (h < 0 || std::isnan(h)) // a negative frequency counts as too large
        return 2000000u;
    return static_cast<std::uint32_t>(roundHalfAwayClamped(h, 2000, 2000000));
}

std::optional<std::uint16_t> parseQ(std::string_view v)
{
    auto q = parseDecimal(v);
    if (!q)
        return std::nullopt;
    double h = *q * 100.0;
    // A negative or NaN Q is stored as the maximum, 10000, rather than the minimum.
    if (h < 0 || std::isnan(h))
        return static_cast<std::uint16_t>(10000);
    return static_cast<std::uint16_t>(roundHalfAwayClamped(h, 27, 10000));
}

std::optional<std::int32_t> parseRatio(std::string_view v)
{
    // The limit keyword is matched byte for byte, with case not ignored.
    if (v == kInfinity)
        return 0;
    auto x = parseDecimal(v);
    if (!x)
        return std::nullopt;
    // Ratios below 1, and NaN, count as 1 and give 100; "3" gives trunc(33.33) = 33.
    double r = *x < 1.0 || std::isnan(*x) ? 1.0 : *x;
    return static_cast<std::int32_t>(std::trunc(100.0 / r));
}

std::optional<std::uint32_t> parseIpv4(std::string_view v)
{
    if (equalsIgnoreCase(v, "auto"))
        return 0u;
    std::uint32_t packed = 0;
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        auto dot = v.find('.', start);
        auto part = v.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        auto n = parseWholeNumber(part);
        // A fifth part is rejected here before it is packed, so "1.2.3.4.5" fails.
        if (!n || *n < 0 || *n > 255 || parts == 4)
            return std::nullopt;
        // Part k goes into byte k, lowest first, matching formatIpv4.
        packed |= static_cast<std::uint32_t>(*n) << (8 * parts);
        ++parts;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (parts != 4 || packed == 0xFFFFFFFFu)
        return std::nullopt;
    return packed;
}

std::optional<std::array<std::uint8_t, 6>> parseMac(std::string_view v)
{
    // exactly "hh:hh:hh:hh:hh:hh"
    if (v.size() != 17)
        return std::nullopt;
    std::array<std::uint8_t, 6> mac{};
    for (std::size_t i = 0; i < 6; ++i) {
        // Each byte takes three characters, two hex digits and a ':'. The last byte has no
        // separator, which gives the fixed length of 17.
        const std::size_t at = i * 3;
        int hi = parseHexDigit(v[at]), lo = parseHexDigit(v[at + 1]);
        if (hi < 0 || lo < 0 || (i < 5 && v[at + 2] != ':'))
            return std::nullopt;
        mac[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return mac;
}

std::optional<std::int32_t> parseKeyFunction(std::string_view v)
{
    for (int code = 1; code <= 3; ++code)
        if (equalsIgnoreCase(v, keyFunctionName(code)))
            return code;
    return std::nullopt;
}

std::optional<std::uint8_t> parseInputGain(std::string_view v)
{
    for (int code : {3, 5, 6, 7})
        if (equalsIgnoreCase(v, inputGainName(code)))
            return static_cast<std::uint8_t>(code);
    return std::nullopt;
}

std::optional<std::uint8_t> parseOutputGain(std::string_view v)
{
    // Only the codes outputGainName names are tried, so only 5, 6 or 7 can come back.
    for (int code : {7, 5, 6})
        if (equalsIgnoreCase(v, outputGainName(code)))
            return static_cast<std::uint8_t>(code);
    return std::nullopt;
}

std::string_view cutText(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t i = 0;
    while (i < maxBytes) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A byte from 0x81 to 0xFE starts a two-byte character unless it is the text's last byte.
        // With maxBytes 2 and a text of "a" followed by a two-byte character, that character would
        // end at byte 3, so only "a" is returned.
        const std::size_t len = (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) ? 2 : 1;
        if (i + len > maxBytes)
            break;
        i += len;
    }
    return text.substr(0, i);
}

} // namespace zax
