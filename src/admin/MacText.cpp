/*
 * Reads the text of the MAC address field. splitMacText cuts fixed character positions on either
 * side of the separator, and joinMacHalves puts them back with a colon. macBytesOf parses
 * colon-separated hex parts, and macTextAccepted rejects any text whose bytes come out all zero.
 */
#include "admin/MacText.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace zax::admin {

namespace {
std::optional<std::uint32_t> hexNumber(std::string_view part)
{
    // Nine or more digits could overflow 32 bits, so such a part, like an empty one, has no value.
    if (part.empty() || part.size() > 8)
        return std::nullopt;
    std::uint32_t v = 0;
    for (const char c : part) {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            return std::nullopt;
        // "1FF" steps through 1, 31 and 511 (0x1FF); the caller keeps only the low byte, FF.
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return v;
}
} // namespace

MacHalves splitMacText(std::string_view text)
{
    MacHalves h;
    // substr clamps at the end, so a short text gives a short half. Position 8 is the separator
    // and is skipped.
    h.fixed = std::string(text.substr(0, 8));
    // The guard keeps substr(9) from throwing out_of_range on a text shorter than nine characters.
    if (text.size() > 9)
        h.variable = std::string(text.substr(9, 8));
    return h;
}

std::string joinMacHalves(std::string_view fixed, std::string_view variable)
{
    std::string s(fixed);
    s += ':';
    s += variable;
    return s;
}

std::array<std::uint8_t, 6> macBytesOf(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto colon = text.find(':', start);
        // A trailing colon adds an empty last part, so "a:b:c:d:e:f:" has seven parts and yields
        // six zero bytes.
        parts.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos)
            break;
        start = colon + 1;
    }
    std::array<std::uint8_t, 6> mac{};
    if (parts.size() != mac.size())
        return mac;
    for (std::size_t i = 0; i < mac.size(); ++i)
        mac[i] = static_cast<std::uint8_t>(hexNumber(parts[i]).value_or(0) & 0xFF);
    return mac;
}

bool macTextAccepted(std::string_view text)
{
    const auto mac = macBytesOf(text);
    return std::any_of(mac.begin(), mac.end(), [](std::uint8_t b) { return b != 0; });
}

} // namespace zax::admin
