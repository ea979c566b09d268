/*
 * Reads and writes the text forms of the link model and keeps LinkGroups consistent. Small helpers
 * parse integers and split and trim text. On them sit channel references such as input.3 or in A,
 * field names with their aliases, scopes like fader/mute, and whole group lists. LinkGroups::add
 * checks each group and stores its members sorted, and fromText builds every group it reads
 * through add, so text and calls meet the same rules.
 */
#include "changes/LinkGroups.h"

#include "protocol/Message.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <utility>

namespace zax::changes {

namespace {

constexpr int kMaxChannel = 16;

struct FieldName {
    LinkField field;
    std::string_view name;
};
constexpr FieldName kFieldNames[] = {
    {LinkField::Fader, "fader"},         {LinkField::Mute, "mute"},    {LinkField::Polarity, "polarity"},
    {LinkField::GainRange, "gain"},      {LinkField::Delay, "delay"},  {LinkField::Equaliser, "eq"},
    {LinkField::Compressor, "comp"},     {LinkField::Routes, "routes"},
};

// The whole text must be a decimal int. Empty text, trailing characters, a leading plus or a value
// beyond int give nullopt; a leading minus is accepted.
std::optional<int> parseInt(std::string_view s)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return v;
}

// Empty pieces are kept: "1||2" gives 1, an empty piece and 2, a trailing separator gives a
// trailing empty piece, and empty text gives one empty piece. Callers skip or reject these pieces.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find(separator, start);
        out.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return out;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Splits on runs of whitespace and, unlike split, never returns an empty word.
std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i > start)
            out.push_back(text.substr(start, i - start));
    }
    return out;
}

} // namespace

std::string_view sideName(ChannelSide s)
{
    return s == ChannelSide::Input ? "input" : "output";
}

std::string channelText(ChannelRef c)
{
    return std::string(sideName(c.side)) + "." + std::to_string(c.channel);
}

// Accepts input or in, or output or out, then at most one dot or space. After that comes a number
// from 1 to 16 or, for inputs, a single letter.
std::optional<ChannelRef> parseChannel(std::string_view text)
{
    text = trim(text);
    ChannelRef c;
    std::size_t skip = 0;
    // The long words come before their short forms. If in were matched first, input.3 would leave
    // put.3 as its number and fail.
    for (const auto& [word, side] : {std::pair<std::string_view, ChannelSide>{"input", ChannelSide::Input},
                                     {"output", ChannelSide::Output},
                                     {"in", ChannelSide::Input},
                                     {"out", ChannelSide::Output}}) {
        if (startsWithIgnoreCase(text, word)) {
            c.side = side;
            skip = word.size();
            break;
        }
    }
    if (skip == 0)
        return std::nullopt;
    std::string_view number = text.substr(skip);
    if (!number.empty() && (number.front() == '.' || number.front() == ' '))
        number.remove_prefix(1);
    // Inputs also go by their letters, as on their strips: input.A … input.P.
    if (c.side == ChannelSide::Input && number.size() == 1 && std::isalpha(static_cast<unsigned char>(number[0]))) {
        // A gives 1 and P gives 16; letters from Q on fall outside and are refused.
        const int letter = std::toupper(static_cast<unsigned char>(number[0])) - 'A' + 1;
        if (letter < 1 || letter > kMaxChannel)
            return std::nullopt;
        c.channel = letter;
        return c;
    }
    const auto n = parseInt(number);
    if (!n || *n < 1 || *n > kMaxChannel)
        return std::nullopt;
    c.channel = *n;
    return c;
}

std::string_view linkFieldName(LinkField f)
{
    for (const auto& row : kFieldNames)
        if (row.field == f)
            return row.name;
    // A field missing from kFieldNames is written as fader.
    return "fader";
}

// The table names are tried before the aliases, so text written by linkFieldName reads back as the
// same field; "gain" here means the gain range.
std::optional<LinkField> parseLinkField(std::string_view name)
{
    name = trim(name);
    for (const auto& row : kFieldNames)
        if (equalsIgnoreCase(row.name, name))
            return row.field;
    // the words of the key vocabulary and the long forms
    struct Alias {
        std::string_view word;
        LinkField field;
    };
    static constexpr Alias kAliases[] = {{"volume", LinkField::Fader},       {"invert", LinkField::Polarity},
                                         {"gain_range", LinkField::GainRange}, {"equaliser", LinkField::Equaliser},
                                         {"equalizer", LinkField::Equaliser}, {"compressor", LinkField::Compressor},
                                         {"matrix", LinkField::Routes}};
    for (const auto& a : kAliases)
        if (equalsIgnoreCase(a.word, name))
            return a.field;
    return std::nullopt;
}

// Fields come out in kLinkFields order whatever order they were added in, each under its short
// name.
std::string LinkScope::text(char separator) const
{
    std::string out;
    for (LinkField f : kLinkFields) {
        if (!has(f))
            continue;
        if (!out.empty())
            out += separator;
        out += linkFieldName(f);
    }
    return out;
}

// Empty pieces are skipped, so empty text gives an empty scope. "all" adds every field and may be
// mixed with names. The first unknown word stops the parse and is handed back through bad when bad
// is given.
std::optional<LinkScope> LinkScope::parse(std::string_view text, char separator, std::string* bad)
{
    LinkScope s;
    for (std::string_view w : split(text, separator)) {
        w = trim(w);
        if (w.empty())
            continue;
        if (equalsIgnoreCase(w, "all")) {
            for (LinkField f : kLinkFields)
                s.add(f);
            continue;
        }
        const auto f = parseLinkField(w);
        if (!f) {
            if (bad)
                *bad = std::string(w);
            return std::nullopt;
        }
        s.add(*f);
    }
    return s;
}

LinkScope LinkScope::standard()
{
    LinkScope s;
    for (LinkField f : kLinkFields)
        if (f != LinkField::Routes)
            s.add(f);
    return s;
}

std::string_view faderModeName(FaderMode m)
{
    return m == FaderMode::Relative ? "relative" : "absolute";
}

bool LinkGroup::has(int channel) const
{
    return std::find(channels.begin(), channels.end(), channel) != channels.end();
}

// Returns 0 for a channel outside the group, or one past the end of a short offsets list, so a
// group without offsets reads as all zero.
int LinkGroup::offsetOf(int channel) const
{
    const auto it = std::find(channels.begin(), channels.end(), channel);
    const auto i = static_cast<std::size_t>(it - channels.begin());
    return it == channels.end() || i >= offsets.size() ? 0 : offsets[i];
}

// Pads offsets with zeros up to one per channel before writing; a channel outside the group is
// ignored.
void LinkGroup::setOffset(int channel, int offset)
{
    const auto it = std::find(channels.begin(), channels.end(), channel);
    if (it == channels.end())
        return;
    offsets.resize(channels.size(), 0);
    offsets[static_cast<std::size_t>(it - channels.begin())] = offset;
}

// Returns the reason for refusal, or empty once stored, and nothing is stored on refusal. Offsets
// may be left out and then count as 0, but otherwise there must be one per channel.
std::string LinkGroups::add(LinkGroup g)
{
    if (g.channels.size() < 2)
        return "a link needs two or more channels";
    if (!g.offsets.empty() && g.offsets.size() != g.channels.size())
        return "a link needs one fader offset per channel";
    g.offsets.resize(g.channels.size(), 0);
    // sorted together with their offsets
    std::vector<std::pair<int, int>> members;
    for (std::size_t i = 0; i < g.channels.size(); ++i)
        members.emplace_back(g.channels[i], g.offsets[i]);
    // Sorting pairs keeps each offset with its channel: channels 3/1 with offsets -2/0 become 1/3
    // with 0/-2. Sorting also puts equal channels side by side for the duplicate check.
    std::sort(members.begin(), members.end());
    for (std::size_t i = 0; i < members.size(); ++i) {
        const int ch = members[i].first;
        if (ch < 1 || ch > kMaxChannel)
            return "channel " + std::to_string(ch) + " is not a channel (1 to 16)";
        if (i > 0 && members[i - 1].first == ch)
            return channelText({g.side, ch}) + " is named twice";
        // A channel already in a group of its side is refused, so each channel sits in at most one
        // group; groupOf and unlink rely on this when they stop at the first match.
        if (groupOf({g.side, ch}))
            return channelText({g.side, ch}) + " is already linked";
        if (std::abs(members[i].second) > kLinkedFaderTop - kLinkedFaderOff)
            return "the fader offset of " + channelText({g.side, ch}) + " is outside the fader's range";
    }
    if (g.side == ChannelSide::Input)
        g.scope.remove(LinkField::Routes); // the matrix routes belong to the outputs
    // This is checked after Routes is dropped, so an input group that links only routes is
    // refused.
    if (g.scope.empty())
        return "a link needs at least one field to follow";
    g.channels.clear();
    g.offsets.clear();
    for (const auto& [ch, off] : members) {
        g.channels.push_back(ch);
        g.offsets.push_back(off);
    }
    m_groups.push_back(std::move(g));
    return {};
}

// Removes the channel from the group of its side that holds it, and a group left with one member
// is dropped whole, so unlinking one channel of a pair frees both. The loop returns right after
// erasing because the iterator is no longer valid.
bool LinkGroups::unlink(ChannelRef c)
{
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
        if (it->side != c.side || !it->has(c.channel))
            continue;
        const auto pos = std::find(it->channels.begin(), it->channels.end(), c.channel) - it->channels.begin();
        it->channels.erase(it->channels.begin() + pos);
        if (static_cast<std::size_t>(pos) < it->offsets.size())
            it->offsets.erase(it->offsets.begin() + pos);
        if (it->channels.size() < 2)
            m_groups.erase(it);
        return true;
    }
    return false;
}

const LinkGroup* LinkGroups::groupOf(ChannelRef c) const
{
    for (const LinkGroup& g : m_groups)
        if (g.side == c.side && g.has(c.channel))
            return &g;
    return nullptr;
}

LinkGroup* LinkGroups::groupOf(ChannelRef c)
{
    // Reuses the const search and casts the result back for this non-const object.
    return const_cast<LinkGroup*>(std::as_const(*this).groupOf(c));
}

// Returns the position of the channel's group in the list, or -1 when the channel is not linked.
// The number shifts when an earlier group is removed.
int LinkGroups::indexOf(ChannelRef c) const
{
    const LinkGroup* g = groupOf(c);
    return g ? static_cast<int>(g - m_groups.data()) : -1;
}

// Writes one part per group, joined by |. Each part holds side, channels, scope and fader mode,
// plus offsets for a relative group, e.g. output 1/2 fader/mute relative 0/-6. An absolute group's
// offsets are not written, so reading it back gives zeros.
std::string LinkGroups::toText() const
{
    std::string out;
    for (const LinkGroup& g : m_groups) {
        if (!out.empty())
            out += '|';
        out += sideName(g.side);
        out += ' ';
        for (std::size_t i = 0; i < g.channels.size(); ++i)
            out += (i ? "/" : "") + std::to_string(g.channels[i]);
        out += ' ';
        out += g.scope.text('/');
        out += ' ';
        out += faderModeName(g.fader);
        if (g.fader == FaderMode::Relative) {
            out += ' ';
            for (std::size_t i = 0; i < g.offsets.size(); ++i)
                out += (i ? "/" : "") + std::to_string(g.offsets[i]);
        }
    }
    return out;
}

// Stops at the first bad group and returns the error along with the groups read before it. Empty
// parts are skipped but still counted, so "group n" in an error is the nth part of the text.
LinkGroups::Parsed LinkGroups::fromText(std::string_view text)
{
    Parsed p;
    int n = 0;
    for (std::string_view part : split(text, '|')) {
        ++n;
        const auto w = words(part);
        if (w.empty())
            continue;
        const std::string where = "group " + std::to_string(n) + ": ";
        if (w.size() < 4 || w.size() > 5) {
            p.error = where + "expected side, channels, scope, fader mode and offsets";
            return p;
        }
        LinkGroup g;
        if (equalsIgnoreCase(w[0], "input"))
            g.side = ChannelSide::Input;
        else if (equalsIgnoreCase(w[0], "output"))
            g.side = ChannelSide::Output;
        else {
            p.error = where + "'" + std::string(w[0]) + "' is neither input nor output";
            return p;
        }
        for (std::string_view c : split(w[1], '/')) {
            const auto v = parseInt(c);
            if (!v) {
                p.error = where + "'" + std::string(w[1]) + "' is not a list of channels";
                return p;
            }
            g.channels.push_back(*v);
        }
        std::string bad;
        const auto scope = LinkScope::parse(w[2], '/', &bad);
        if (!scope) {
            p.error = where + "unknown field '" + bad + "'";
            return p;
        }
        g.scope = *scope;
        if (equalsIgnoreCase(w[3], "relative"))
            g.fader = FaderMode::Relative;
        else if (equalsIgnoreCase(w[3], "absolute"))
            g.fader = FaderMode::Absolute;
        else {
            p.error = where + "'" + std::string(w[3]) + "' is no fader mode";
            return p;
        }
        if (w.size() == 5) {
            for (std::string_view o : split(w[4], '/')) {
                const auto v = parseInt(o);
                if (!v) {
                    p.error = where + "'" + std::string(w[4]) + "' is not a list of fader offsets";
                    return p;
                }
                g.offsets.push_back(*v);
            }
        }
        // add checks channel range, duplicates, offset count and range, and channels already
        // linked, here against the groups read so far.
        if (std::string why = p.groups.add(std::move(g)); !why.empty()) {
            p.error = where + why;
            return p;
        }
    }
    return p;
}

// Keeps the hex digits, upper-cased, and drops colon, dash and dot as separators. It gives empty
// for any other character or when the digits kept are not twelve.
std::string deviceKey(std::string_view mac)
{
    std::string out;
    for (char ch : mac) {
        if (std::isxdigit(static_cast<unsigned char>(ch)))
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        else if (ch != ':' && ch != '-' && ch != '.')
            return {};
    }
    return out.size() == 12 && out != "000000000000" ? out : std::string();
}

} // namespace zax::changes
