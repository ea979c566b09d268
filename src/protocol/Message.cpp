/*
 * Builds and recognises the bracketed wire framing and supplies the ASCII case helpers the command
 * parser uses. A single table pairs each category with its wire name. categoryName looks names up
 * there, prefixOf and buildMessage assemble texts from them, and categoryOf and stripPrefix test
 * texts against prefixes rebuilt from the same names.
 */
#include "protocol/Message.h"

#include <array>

namespace zax {
namespace {

struct CategoryRow {
    Category category;
    std::string_view name;
};

// Names are compared byte for byte by categoryOf, so "Search" and "M_Search" must keep their
// capitals.
constexpr std::array kCategories{
    CategoryRow{Category::Parameter, "parameter"}, CategoryRow{Category::Control, "control"},
    CategoryRow{Category::KeepLive, "keep_live"},  CategoryRow{Category::Reply, "reply"},
    CategoryRow{Category::Debug, "debug"},         CategoryRow{Category::Test, "test"},
    CategoryRow{Category::Link, "link"},           CategoryRow{Category::Search, "Search"},
    CategoryRow{Category::MSearch, "M_Search"},    CategoryRow{Category::ReadLog, "read_LOG"},
    CategoryRow{Category::Load, "load"},           CategoryRow{Category::Save, "save"},
    CategoryRow{Category::Preset, "preset"},
};

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// Linear search; Unknown has no row and gets an empty name, so prefixOf(Unknown) yields a prefix
// with an empty category.
std::string_view categoryName(Category c)
{
    for (const auto& row : kCategories)
        if (row.category == c)
            return row.name;
    return {};
}

std::string prefixOf(Category c)
{
    std::string p = "[";
    p += kTag;
    p += "|";
    p += categoryName(c);
    p += "|";
    return p;
}

// For example, Category::Control with body "x=1" gives "[" + kTag + "|control|x=1]".
std::string buildMessage(Category c, std::string_view body)
{
    std::string m = prefixOf(c);
    m += body;
    m += "]";
    return m;
}

// Every prefix ends in "|" and no wire name contains "|", so at most one row can match and table
// order does not matter.
Category categoryOf(std::string_view datagram)
{
    for (const auto& row : kCategories) {
        const std::string p = prefixOf(row.category);
        if (datagram.substr(0, p.size()) == p)
            return row.category;
    }
    return Category::Unknown;
}

// Only the three command categories are stripped; a text of another category comes back whole, and
// its prefix then becomes part of the first key.
std::string_view stripPrefix(std::string_view text)
{
    for (Category c : {Category::Parameter, Category::Control, Category::KeepLive}) {
        const std::string p = prefixOf(c);
        if (text.substr(0, p.size()) == p)
            return text.substr(p.size());
    }
    return text;
}

// "a.b=1]" gives "a.b=", the "=" included.
std::string_view commandKey(std::string_view text)
{
    const auto eq = text.find('=');
    if (eq == std::string_view::npos)
        return {};
    return text.substr(0, eq + 1);
}

// Lengths are compared first, so a text never equals a longer name that merely starts with it.
bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

std::string toLowerAscii(std::string_view s)
{
    std::string out(s);
    for (auto& c : out)
        c = lowerAscii(c);
    return out;
}

} // namespace zax
