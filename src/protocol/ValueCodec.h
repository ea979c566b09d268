#pragma once
// The value encodings of the command vocabulary: how the application writes each kind of value
// and how the interpreter reads it back. Parsers return std::nullopt for a text that does not
// match the encoding; keywords and units are compared without regard to case.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zax {

// "∞" in GB2312, the ratio of a limiter.
inline constexpr std::string_view kInfinity = "\xA1\xDE";
inline constexpr std::string_view kNotApplicable = "NA";

// ---- formatters -------------------------------------------------------------------------

std::string formatSwitch(bool on);                  // "on" / "off"
std::string formatLevel(int tenths);                // "Off" at −720, else "-10.5dB"
std::string formatCompLevel(int tenths);            // compressor threshold/gain: "-10dB", "3.33dB"
std::string formatTimeMs(double ms);                // "12.5ms"
std::string formatDelayUs(std::int32_t us);         // µs as milliseconds: 1500 → "1.5ms"
std::string formatCompTime(std::int32_t tenthsMs);  // compressor times: 640 → "64ms"
std::string formatFrequencyHz(double hz);           // "1000.0Hz"
std::string formatFrequency(std::uint32_t hundredths);
std::string formatQ(std::uint16_t hundredths);      // "4.09"
std::string formatRatio(std::int32_t stored);       // stored = 100 / ratio; 0 → "∞"
std::string formatIpv4(std::uint32_t packed);       // "a.b.c.d" (0 → "0.0.0.0"; the caller decides "auto")
std::string formatMac(const std::array<std::uint8_t, 6>& mac); // "00:1A:2B:3C:4D:5E"
std::string_view inputGainName(int code);           // 3 MIC, 5 10dBv, 6 22dBu, 7 24dBu; "" otherwise
std::string_view outputGainName(int code);          // 7 10dBv, 5 22dBu, 6 24dBu; "" otherwise
std::string_view keyFunctionName(int code);         // 1 next_preset, 2 volume_up, 3 volume_down

// "%d.%d.%d.%d" of a version word, most significant byte first.
std::string formatVersion(std::uint32_t v);

// ---- parsers ----------------------------------------------------------------------------

std::optional<bool> parseSwitch(std::string_view v);
// Tenths of a dB, clamped to the int16 range; "Off" gives offValue.
std::optional<int> parseLevel(std::string_view v, int offValue);
// Milliseconds: "12.5ms", "2s", "250us", "1m5s" (= 1.5 ms), "1u5s".
std::optional<double> parseTimeMs(std::string_view v);
// Stored integer: round(ms × factor), factor 1000 for µs and 10 for tenths of a ms.
std::optional<std::int32_t> parseTime(std::string_view v, double factor);
// Hundredths of a Hz clamped to 2,000…2,000,000: "1000Hz", "1k2hz" (= 1,200 Hz).
std::optional<std::uint32_t> parseFrequency(std::string_view v);
// Hundredths clamped to 27…10,000.
std::optional<std::uint16_t> parseQ(std::string_view v);
// trunc(100 / ratio), ratios below 1 taken as 1; "∞" gives 0.
std::optional<std::int32_t> parseRatio(std::string_view v);
// 0 for "auto"; a + 256·b + 65536·c + 16777216·d; 255.255.255.255 is invalid.
std::optional<std::uint32_t> parseIpv4(std::string_view v);
std::optional<std::array<std::uint8_t, 6>> parseMac(std::string_view v);
std::optional<std::int32_t> parseKeyFunction(std::string_view v);
std::optional<std::uint8_t> parseInputGain(std::string_view v);
std::optional<std::uint8_t> parseOutputGain(std::string_view v);

// The longest prefix of `text` of at most `maxBytes` bytes that does not end inside a two-byte
// GB2312 character (the cut moves back one byte rather than leave half a character).
std::string_view cutText(std::string_view text, std::size_t maxBytes);

} // namespace zax
