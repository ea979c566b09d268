/*
 * Builds and parses the discovery texts. Requests and answers are wrapped and unwrapped with
 * buildMessage and prefixOf from Message.h, and Category::MSearch marks developer mode on both
 * sides. An answer body becomes name/value pairs through parseSlpBody, and slpValue then searches
 * those pairs. The time stamp and version helpers convert between text and numbers with fixed
 * field layouts.
 */
#include "protocol/Discovery.h"

#include "protocol/Message.h"
#include "protocol/NumberFormat.h"

#include <cstdio>

namespace zax {

namespace {
// Zeros are added on the left up to the width; longer numbers stay whole: pad(7, 3) gives "007"
// and pad(2024, 2) gives "2024".
std::string pad(int v, int width)
{
    std::string s = std::to_string(v);
    while (static_cast<int>(s.size()) < width)
        s.insert(s.begin(), '0');
    return s;
}
} // namespace

std::string formatAppTime(const LocalTime& t)
{
    return pad(t.year, 4) + "/" + pad(t.month, 2) + "/" + pad(t.day, 2) + " " + pad(t.hour, 2) + ":" + pad(t.minute, 2)
        + ":" + pad(t.second, 2) + "." + pad(t.millisecond, 3);
}

std::optional<LocalTime> parseAppTime(std::string_view s)
{
    // yyyy/mm/dd hh:nn:ss.zzz
    if (s.size() != 23 || s[4] != '/' || s[7] != '/' || s[10] != ' ' || s[13] != ':' || s[16] != ':' || s[19] != '.')
        return std::nullopt;
    // Returns −1 on any non-digit; the range checks below reject −1 for every field.
    auto num = [&](std::size_t at, std::size_t len) -> int {
        int v = 0;
        for (std::size_t i = at; i < at + len; ++i) {
            if (s[i] < '0' || s[i] > '9')
                return -1;
            v = v * 10 + (s[i] - '0');
        }
        return v;
    };
    LocalTime t{num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2), num(20, 3)};
    // Day is checked only against 1…31, not against the month's length; millisecond needs no upper
    // bound because three digits cannot exceed 999.
    if (t.year < 0 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23
        || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59 || t.millisecond < 0)
        return std::nullopt;
    return t;
}

std::string buildSearchMessage(const SearchRequest& r)
{
    // DHCP always comes first and APP_Time last, without a trailing ";". Undecided items are left
    // out. For example, DHCP on, LED on and OLED undecided give
    // "DHCP=On;LED_Debug=On;APP_Time=2000/01/01 00:00:00.000".
    std::string body = r.dhcp ? "DHCP=On;" : "DHCP=Off;";
    if (r.ledDebug != TriState::Undecided)
        body += r.ledDebug == TriState::On ? "LED_Debug=On;" : "LED_Debug=Off;";
    if (r.oledDebug != TriState::Undecided)
        body += r.oledDebug == TriState::On ? "OLED_Debug=On;" : "OLED_Debug=Off;";
    body += "APP_Time=" + formatAppTime(r.time);
    return buildMessage(r.developerMode ? Category::MSearch : Category::Search, body);
}

std::vector<T_slp_pack_Str> parseSlpBody(std::string_view body)
{
    std::vector<T_slp_pack_Str> pairs;
    // A body without the closing "]" gives no pairs rather than a failure.
    if (body.empty() || body.back() != ']')
        return pairs;
    body.remove_suffix(1);
    std::size_t start = 0;
    // Only the first 20 items are looked at. Items with no "=" or with two are skipped but still
    // count toward the 20. For example, "a=1;b;c=2=3;d=" gives the pairs a=1 and d with an empty
    // value.
    for (std::size_t item = 0; item < kMaxSlpPairs; ++item) {
        const auto semi = body.find(';', start);
        const std::string_view text = body.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
        const auto eq = text.find('=');
        if (eq != std::string_view::npos && text.find('=', eq + 1) == std::string_view::npos)
            pairs.push_back({std::string(text.substr(0, eq)), std::string(text.substr(eq + 1))});
        if (semi == std::string_view::npos)
            break;
        start = semi + 1;
    }
    return pairs;
}

std::optional<std::vector<T_slp_pack_Str>> parseSearchAnswer(ByteSpan d)
{
    // The text is cut first to 1,499 bytes, then at the first zero byte.
    std::string_view text(reinterpret_cast<const char*>(d.data()), std::min(d.size(), kMaxSearchAnswer));
    if (auto nul = text.find('\0'); nul != std::string_view::npos)
        text = text.substr(0, nul);
    // The plain Search prefix is tried before M_Search; either way the pairs come from the text
    // after the prefix.
    for (Category c : {Category::Search, Category::MSearch}) {
        const std::string prefix = prefixOf(c);
        if (startsWithIgnoreCase(text, prefix))
            return parseSlpBody(text.substr(prefix.size()));
    }
    return std::nullopt;
}

// With duplicate names the first pair wins; an absent name and an empty value both give "".
std::string slpValue(const std::vector<T_slp_pack_Str>& pairs, std::string_view name)
{
    for (const auto& p : pairs)
        if (equalsIgnoreCase(p.name, name))
            return p.value;
    return {};
}

std::string buildSearchAnswer(bool developer, const std::vector<T_slp_pack_Str>& pairs)
{
    std::string body;
    // Pairs are joined with ";" and there is no separator after the last pair.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i)
            body += ";";
        body += pairs[i].name + "=" + pairs[i].value;
    }
    return buildMessage(developer ? Category::MSearch : Category::Search, body);
}

std::optional<std::uint32_t> parseVersionText(std::string_view text)
{
    std::uint32_t v = 0;
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const auto dot = text.find('.', start);
        const auto part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        auto n = parseWholeNumber(part);
        if (!n || *n < 0 || *n > 255 || parts == 4)
            return std::nullopt;
        v = (v << 8) | static_cast<std::uint32_t>(*n);
        ++parts;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (parts != 4)
        return std::nullopt;
    return v;
}

std::string compatibilityMark(std::uint32_t v, std::uint32_t app)
{
    // A matching top byte with a matching top 16 bits gives "YES"; a matching top byte alone gives
    // "YELLOW". For example, 0x01020304 against 0x01030000 gives "YELLOW".
    if ((v >> 24) == (app >> 24))
        return (v >> 16) == (app >> 16) ? "YES" : "YELLOW";
    // The buffer holds eight hexadecimal digits plus the terminating zero.
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

} // namespace zax
