/*
 * Converts between fader positions in tenths of a dB and their text, parses typed levels and steps
 * Page Up and Down on the 0.5 dB grid; every position it returns passes through clampFader.
 */
#include "console/LevelText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zax::console {

int clampFader(int p)
{
    return std::clamp(p, kFaderMin, kFaderMax);
}

std::optional<std::string> levelNumber(int p)
{
    if (p <= kFaderMin)
        return std::nullopt;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%1.1f", p / 10.0);
    return buf;
}

std::string levelValue(int p)
{
    // "Off" here is the device's word, not the console's.
    const auto number = levelNumber(p);
    return number ? *number + "dB" : std::string("Off");
}

std::optional<int> parseLevelEntry(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // "off", "OFF" or "Off" all mean the bottom position.
    if (text.size() == 3 && std::toupper(static_cast<unsigned char>(text[0])) == 'O'
        && std::toupper(static_cast<unsigned char>(text[1])) == 'F' && std::toupper(static_cast<unsigned char>(text[2])) == 'F')
        return kFaderMin;
    // A plain decimal number: optional sign, digits, one separator, digits; nothing else.
    std::string number;
    bool digits = false, separator = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A sign only counts first; "-" or "." alone has no digit and is refused below.
        if ((c == '-' || c == '+') && i == 0) {
            number += c;
        } else if (c >= '0' && c <= '9') {
            number += c;
            digits = true;
        } else if ((c == '.' || c == ',') && !separator) {
            number += '.';
            separator = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    const double v = std::strtod(number.c_str(), nullptr);
    const double tenths = std::trunc(v * 10.0 + (v >= 0 ? 1e-9 : -1e-9)); // 12.09 × 10 is 120.9, not 120.8999…
    // Clamping the double before the cast keeps a long digit string in int range: "99999999999"
    // becomes 1e6, then 120.
    return clampFader(static_cast<int>(std::clamp(tenths, -1e6, 1e6)));
}

int pageUpTarget(int p)
{
    int t = 0;
    // Integer division rounds toward zero, so negatives shift by 4 first: −7 gives (−11)/5×5+5 =
    // −5, and −5 gives 0.
    if (p >= 1)
        t = p / 5 * 5 + 5;
    else if (p <= -1)
        t = (p - 4) / 5 * 5 + 5;
    else
        t = 5;
    return clampFader(t);
}

int pageDownTarget(int p)
{
    int t = 0;
    // 7 gives 11/5×5−5 = 5 and −7 gives −7/5×5−5 = −10.
    if (p >= 1)
        t = (p + 4) / 5 * 5 - 5;
    else if (p <= -1)
        t = p / 5 * 5 - 5;
    else
        t = -5;
    return clampFader(t);
}

} // namespace zax::console
