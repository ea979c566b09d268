#pragma once
// Text framing of the control protocol: "[" tag "|" category "|" body "]" with the fixed tag
// TAVO_ZAX, one message per datagram and no terminator byte. Wire texts are std::string of
// single bytes in the device's code page (GB2312 inside names).

#include <cstdint>
#include <string>
#include <string_view>

namespace zax {

inline constexpr std::string_view kTag = "TAVO_ZAX";

// Device ports (the device answers from the port a request went to).
inline constexpr std::uint16_t kControlPort = 2305;
inline constexpr std::uint16_t kDiscoveryPort = 886;
inline constexpr std::uint16_t kLedTestPort = 910;
inline constexpr std::uint16_t kLinkPort = 905; // link and preset reads
inline constexpr std::uint16_t kStorePort = 906;
inline constexpr std::uint16_t kLogPort = 903;
inline constexpr std::uint16_t kDebugRecordPort = 904;
inline constexpr std::uint16_t kRestorePort = 907;
inline constexpr std::uint16_t kBackupPort = 908;
inline constexpr std::uint16_t kProbeTextPort = 912; // source port of device debug text

// The version this application announces in its packages, shown as 4.0.0.1.
inline constexpr std::uint32_t kAppVersion = 0x04000001;

enum class Category {
    Parameter,
    Control,
    KeepLive,
    Reply,
    Debug,
    Test,
    Link,
    Search,
    MSearch,
    ReadLog,
    Load,
    Save,
    Preset,
    Unknown,
};

// Category name as spelled on the wire ("parameter", "keep_live", "M_Search", …).
std::string_view categoryName(Category c);

// "[TAVO_ZAX|<category>|"
std::string prefixOf(Category c);

// "[TAVO_ZAX|<category>|" + body + "]"
std::string buildMessage(Category c, std::string_view body);

// Category recognised by the byte-exact prefix; discovery answers are recognised without regard
// to case by their own parser. Unknown when no prefix matches.
Category categoryOf(std::string_view datagram);

// Removes the prefix of the parameter, control and keep_live categories; other texts are
// returned unchanged.
std::string_view stripPrefix(std::string_view text);

// Text up to and including the first "=", or empty when there is none. Equal command keys set
// the same parameter.
std::string_view commandKey(std::string_view text);

// Case-insensitive ASCII comparison and prefix test (bytes above 0x7F compare exactly).
bool equalsIgnoreCase(std::string_view a, std::string_view b);
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);
std::string toLowerAscii(std::string_view s);

} // namespace zax
