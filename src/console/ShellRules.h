#pragma once
// The arithmetic of the application shell, kept free of Qt so that tables of cases cover it:
// build codes and build stamps, the hardware-code display, the developer-machine decision, the
// live lamp's pulse and the record-size lines written at start-up.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zax::console {

struct BuildDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool operator==(const BuildDateTime&) const = default;
};

// The compiler's "Mmm dd yyyy hh:mm:ss" (for example "Jul  8 2018 18:10:53"); nullopt for a text
// that does not parse, which includes the 18 spaces a device without a stamp sends.
std::optional<BuildDateTime> parseBuildStamp(std::string_view text);

// Year digits, month as one hex digit, two day digits, "-", "hhnnss": 8 July 2018 18:10:53 gives
// "8708-181053". No date gives "9999-000000".
std::string buildCode(const std::optional<BuildDateTime>& t);

// A 12-character hardware code shown as its 2nd character, characters 3–4 as a hexadecimal number,
// characters 5–6, "-" and characters 7–12; any other text unchanged.
std::string hardwareCodeDisplay(std::string_view code);

// "AA-BB-CC-DD-EE-FF," for each address, concatenated: the form the developer list is matched in.
std::string macListText(const std::vector<std::array<std::uint8_t, 6>>& macs);

// Developer mode: off when the first argument is exactly "nodebug"; otherwise on when one of the
// first six developer addresses occurs in the local address list. Entries are compared in the
// list's own form (upper case, "-" separated), so "aa:bb:…" in the settings file matches too;
// empty entries never match.
bool decideDeveloperMode(const std::vector<std::string>& arguments, std::string_view localMacList,
                         const std::vector<std::string>& developerMacs);

// The live lamp: the phase advances by 32 modulo 512 every 100 ms; the green intensity is
// |phase − 256|, with 256 shown as 255, so the lamp fades out and back in every 1.6 s.
int nextLampPhase(int phase);
int lampGreen(int phase);

// The right-hand part of the header bar: the device's name and firmware, the three lamps, the
// running time and versions, the logo, and the status line with the event-log button beneath it.
// A header as wide as the natural window keeps the places they were drawn at; a narrower one first
// narrows the name field (its text shrinks to fit), then the status line (its text wraps), then
// the logo, which goes before anything a user reads; what the logo leaves goes to the status line.
struct HeaderPlaces {
    int nameLeft = 0, nameWidth = 0;
    int lampsLeft = 0;
    int timesLeft = 0;
    int logoLeft = 0, logoWidth = 0, logoHeight = 0;
    int statusLeft = 0, statusWidth = 0;
    bool operator==(const HeaderPlaces&) const = default;
};
HeaderPlaces headerPlaces(int headerWidth, int logoWidth, int logoHeight);

// The record sizes the debug log shows at start-up, "InputConfigMap:160" …
std::vector<std::string> recordSizeLines();

// The longest run --quit-after can ask for: a timer counts at most 2^31 − 1 milliseconds.
inline constexpr double kMaxQuitAfterS = 2147483.0;

// --quit-after SECONDS: a positive decimal number (fractions allowed, "1e3" too) as milliseconds,
// at least 1; or why not, as the sentence after "--quit-after ".
struct QuitAfter {
    int ms = 0;
    std::string error;
};
QuitAfter parseQuitAfter(std::string_view text);

// --demo [N]: the number of simulated devices, taken out of the arguments ("--demo 8" and
// "--demo=8" both leave "--demo"), so that a plain --demo keeps working as a switch. `count` 0: no
// number was given; a number outside 1 … 16 is an error.
struct DemoCount {
    int count = 0;
    std::string error;
};
DemoCount takeDemoCount(std::vector<std::string>& arguments);

} // namespace zax::console
