/*
 * Stateless rules for the application shell: display text for build stamps, hardware codes and MAC
 * addresses, the developer-machine decision, a lamp's blink, two command-line options and the
 * fitting of the header's fields into its width. Only takeDemoCount changes its argument, the
 * argument list itself.
 */
#include "console/ShellRules.h"

#include "protocol/DeviceBlocks.h"
#include "protocol/ParameterImage.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zax::console {

namespace {

bool digits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Callers pass only text digits() has accepted, one to four characters long here.
int number(std::string_view s)
{
    int v = 0;
    for (char c : s)
        v = v * 10 + (c - '0');
    return v;
}

bool leapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m is 1 to 12 here: parseBuildStamp derives it from the month name's position.
    return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

std::string normalisedMac(std::string_view text)
{
    std::string s;
    for (char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        s += c == ':' ? '-' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

} // namespace

std::optional<BuildDateTime> parseBuildStamp(std::string_view text)
{
    // Fixed columns: month 1–3, day 5–6, year 8–11, time 13–20 (1-based).
    if (text.size() < 20)
        return std::nullopt;
    static constexpr std::string_view months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const auto at = months.find(text.substr(0, 3));
    // The position must fall on a name boundary: "anF" is found at 1 inside "JanFeb" and is
    // refused.
    if (at == std::string_view::npos || at % 3 != 0)
        return std::nullopt;
    std::string_view day = text.substr(4, 2);
    // Days below 10 are padded with a space, as in "Mar  7 2015 09:05:03".
    if (day.front() == ' ')
        day.remove_prefix(1);
    const std::string_view year = text.substr(7, 4);
    const std::string_view time = text.substr(12, 8);
    if (!digits(day) || !digits(year) || time[2] != ':' || time[5] != ':' || !digits(time.substr(0, 2))
        || !digits(time.substr(3, 2)) || !digits(time.substr(6, 2)))
        return std::nullopt;
    BuildDateTime t{number(year), static_cast<int>(at / 3) + 1, number(day),
                    number(time.substr(0, 2)), number(time.substr(3, 2)), number(time.substr(6, 2))};
    // Rejects days past the month's end, such as February 29 outside leap years, and year 0.
    if (t.year < 1 || t.day < 1 || t.day > daysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

std::string buildCode(const std::optional<BuildDateTime>& t)
{
    if (!t)
        return "9999-000000";
    // 7 March 2015 at 09:05:03 gives "5307-090503"; 7 December 2024 gives "24C07-090503", the
    // month written in hex.
    const int yearDigits = t->year >= 2011 && t->year <= 2019 ? t->year - 2010 : t->year % 100;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%d%X%02d-%02d%02d%02d", yearDigits, static_cast<unsigned>(t->month), t->day, t->hour,
                  t->minute, t->second);
    return buf;
}

std::string hardwareCodeDisplay(std::string_view code)
{
    // A 12-character code with digits at positions 2–3: "A115XY123456" shows as "1FXY-123456";
    // anything else is shown as it is.
    if (code.size() != 12 || !digits(code.substr(2, 2)))
        return std::string(code);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(number(code.substr(2, 2))));
    return std::string(code.substr(1, 1)) + hex + std::string(code.substr(4, 2)) + "-" + std::string(code.substr(6, 6));
}

std::string macListText(const std::vector<std::array<std::uint8_t, 6>>& macs)
{
    std::string out;
    for (const auto& m : macs) {
        char buf[24];
        // Every address ends with a comma, the last one too.
        std::snprintf(buf, sizeof buf, "%02X-%02X-%02X-%02X-%02X-%02X,", m[0], m[1], m[2], m[3], m[4], m[5]);
        out += buf;
    }
    return out;
}

bool decideDeveloperMode(const std::vector<std::string>& arguments, std::string_view localMacList,
                         const std::vector<std::string>& developerMacs)
{
    if (!arguments.empty() && arguments.front() == "nodebug")
        return false;
    // Only the first six developer addresses count; an empty one is skipped because an empty
    // string is found in any text.
    const std::size_t n = std::min<std::size_t>(developerMacs.size(), 6);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string mac = normalisedMac(developerMacs[i]);
        if (!mac.empty() && localMacList.find(mac) != std::string_view::npos)
            return true;
    }
    return false;
}

int nextLampPhase(int phase)
{
    // Steps of 32 run through 16 phases, 0 to 480, then wrap to 0.
    return (phase + 32) % 512;
}

int lampGreen(int phase)
{
    // A triangle wave: phase 0 gives 256, held to 255, phase 256 gives 0 and 480 gives 224.
    const int g = std::abs(phase - 256);
    return g == 256 ? 255 : g;
}

std::vector<std::string> recordSizeLines()
{
    return {
        "InputConfigMap:" + std::to_string(kInputRecordSize),
        "OutputConfigMap:" + std::to_string(kOutputRecordSize),
        "ConfigMap:" + std::to_string(sizeof(ConfigMap)),
        "NotStorageCmd:" + std::to_string(sizeof(NotStorageCmd)),
        "GlobalConfig:" + std::to_string(sizeof(GlobalConfig)),
    };
}

QuitAfter parseQuitAfter(std::string_view text)
{
    QuitAfter r;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    // std::from_chars reads neither leading blanks nor a '+', hence both are stripped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double s = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), s);
    const bool whole = !text.empty() && end == text.data() + text.size();
    // On a range error from_chars leaves s untouched, so it is set here: "-1e999" becomes −1,
    // "1e-999" a tiny positive value, "1e999" infinity.
    if (whole && ec == std::errc::result_out_of_range) {
        // Beyond a double: huge, or too small to tell from zero when its exponent is negative.
        const auto e = text.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
        s = text.front() == '-' ? -1.0 : tiny ? 0.0005 : INFINITY;
    } else if (!whole || ec != std::errc() || std::isnan(s)) {
        s = -1.0;
    }
    if (s <= 0.0) {
        r.error = "needs a positive number of seconds";
        return r;
    }
    if (s > kMaxQuitAfterS) {
        r.error = "can wait at most 2147483 seconds (about 24 days)";
        return r;
    }
    // At least 1 ms: 0.0001 s rounds to 0 and is raised to 1.
    r.ms = std::max(1, static_cast<int>(std::lround(s * 1000.0)));
    return r;
}

HeaderPlaces headerPlaces(int headerWidth, int logoWidth, int logoHeight)
{
    constexpr int kNameLeft = 667, kNameWidth = 329, kNarrowestName = 170;
    constexpr int kNameToLamps = 20, kLampsToTimes = 56, kTimesToLogo = 237, kLogoToStatus = 8, kRightMargin = 4;
    constexpr int kStatusWidth = 190, kNarrowestStatus = 100, kSmallestLogo = 40;
    HeaderPlaces h;
    h.nameLeft = kNameLeft;
    const int fixed = kNameLeft + kNameToLamps + kLampsToTimes + kTimesToLogo + kLogoToStatus + kRightMargin;
    // The fixed gaps add up to 992, so a 1600-wide header leaves 608 here.
    const int room = headerWidth - fixed; // for the name field, the logo and the status line
    int name = kNameWidth, logo = std::max(0, logoWidth), status = kStatusWidth;
    // With a 120-wide logo, 329 + 120 + 190 − 608 = 31 short: the name gives way first, down to
    // 170, so it becomes 298; then the status line, down to 100, then the logo.
    int shortage = std::max(0, name + logo + status - room);
    const auto giveWay = [&shortage](int& width, int narrowest) {
        const int taken = std::min(shortage, std::max(0, width - narrowest));
        width -= taken;
        shortage -= taken;
    };
    giveWay(name, kNarrowestName);
    giveWay(status, kNarrowestStatus);
    giveWay(logo, 0);
    if (logo < kSmallestLogo) {
        // A logo too small to recognise is left out, and the status line takes its room.
        logo = 0;
        // The status line may grow back toward 190 into what the name leaves, never narrower than
        // it already is.
        status = std::max(status, std::min(kStatusWidth, room - name));
    }
    h.nameWidth = name;
    h.logoWidth = logo;
    // The height scales with the width: a 120 × 60 logo shrunk to 80 becomes 40 high.
    h.logoHeight = logoWidth > 0 ? logoHeight * logo / logoWidth : 0;
    h.lampsLeft = h.nameLeft + h.nameWidth + kNameToLamps;
    h.timesLeft = h.lampsLeft + kLampsToTimes;
    h.logoLeft = h.timesLeft + kTimesToLogo;
    h.statusLeft = h.logoLeft + h.logoWidth + (logo > 0 ? kLogoToStatus : 0);
    h.statusWidth = status;
    return h;
}

DemoCount takeDemoCount(std::vector<std::string>& arguments)
{
    constexpr int kMostDemoDevices = 16;
    DemoCount d;
    // Only the first --demo argument that carries a number is read; a bare --demo followed by no
    // number is left as it is and the search goes on.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string number;
        if (arguments[i].starts_with("--demo=")) {
            number = arguments[i].substr(7);
            arguments[i] = "--demo";
        } else if (arguments[i] == "--demo" && i + 1 < arguments.size() && !arguments[i + 1].empty()
                   && std::all_of(arguments[i + 1].begin(), arguments[i + 1].end(),
                                  [](unsigned char c) { return std::isdigit(c) != 0; })) {
            number = arguments[i + 1];
            arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        } else {
            continue;
        }
        int n = 0;
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
        // "--demo=0", "--demo=17" and "--demo=" are all refused; the message quotes what was
        // given.
        if (ec != std::errc() || end != number.data() + number.size() || n < 1 || n > kMostDemoDevices) {
            d.error = "--demo takes 1 to 16 devices, not '" + number + "'";
            return d;
        }
        d.count = n;
        return d;
    }
    return d;
}

} // namespace zax::console
