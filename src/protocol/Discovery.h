#pragma once
// Texts of device discovery: the search broadcast and the device's answer of name/value pairs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Bytes.h"

namespace zax {

// Local date and time as the search message writes it ("yyyy/mm/dd hh:nn:ss.zzz").
struct LocalTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
    bool operator==(const LocalTime&) const = default;
};
std::string formatAppTime(const LocalTime& t);
std::optional<LocalTime> parseAppTime(std::string_view text);

// A developer check box with a third, undecided state that leaves its item out of the search.
enum class TriState { Off, On, Undecided };

struct SearchRequest {
    bool developerMode = false; // "M_Search" instead of "Search"
    bool dhcp = false;          // the sending adapter gets its address by DHCP
    TriState ledDebug = TriState::Undecided;
    TriState oledDebug = TriState::Undecided;
    LocalTime time;
};
std::string buildSearchMessage(const SearchRequest& r);

// One name/value pair of an answer.
struct T_slp_pack_Str {
    std::string name;
    std::string value;
    bool operator==(const T_slp_pack_Str&) const = default;
};

inline constexpr std::size_t kMaxSlpPairs = 20;
inline constexpr std::size_t kMaxSearchAnswer = 1499; // bytes read from one answer datagram

// Body after the prefix: must end with "]"; split at ";" into at most 20 items; items that split
// at "=" into exactly two parts give a pair.
std::vector<T_slp_pack_Str> parseSlpBody(std::string_view body);

// A whole answer datagram: at most 1,499 bytes are read and the text ends at the first zero byte;
// the prefix "[TAVO_ZAX|Search|" or "[TAVO_ZAX|M_Search|" is compared without regard to case.
// nullopt when the datagram is not a search message.
std::optional<std::vector<T_slp_pack_Str>> parseSearchAnswer(ByteSpan datagram);

// Value of a name (case-insensitive); empty when absent.
std::string slpValue(const std::vector<T_slp_pack_Str>& pairs, std::string_view name);

// Builds an answer as the device sends it: prefix, "name=value;" pairs, "]".
std::string buildSearchAnswer(bool developer, const std::vector<T_slp_pack_Str>& pairs);

// Firmware version "a.b.c.d" → a·2^24 + b·2^16 + c·2^8 + d; nullopt unless exactly four numbers.
std::optional<std::uint32_t> parseVersionText(std::string_view text);

// Compatibility mark of a device version against ours: "YES", "YELLOW", or the version as eight
// upper-case hexadecimal digits.
std::string compatibilityMark(std::uint32_t deviceVersion, std::uint32_t appVersion);

} // namespace zax
