/*
 * Translates the readable key form into the wire form, tests whether a key falls under a prefix,
 * spots password keys, and compares secrets. wireKey walks the dot-separated words. When a word in
 * the indexed list is followed by another part, indexText checks that part and folds it into the
 * word as <index>. keyUnder and isPasswordKey work on wire keys such as those parametersObject
 * produces, and sameSecret serves the token checks of the HTTP and OSC sides.
 */
#include "remote/RemoteKeys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace zax::remote {
namespace {

// The words of the key vocabulary that take an index, and whether inputs' letters stand for it.
struct IndexedWord {
    std::string_view word;
    bool letters;
};
// letters is set only for input and route_input, so "route_input.C" gives "route_input<3>" while
// "output.C" is refused.
constexpr std::array<IndexedWord, 6> kIndexed{{{"input", true},
                                               {"route_input", true},
                                               {"output", false},
                                               {"peq", false},
                                               {"preset_name", false},
                                               {"avaliable_preset", false}}};

bool allDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "3", "1-4", or a letter A…P for inputs → the index text of the wire form; empty when invalid.
std::string indexText(std::string_view s, bool letters)
{
    // A single letter is taken in either case and counts from A=1: "c" gives 3 and "P" gives 16,
    // while "Q" gives 17, which is out of range and refused.
    if (letters && s.size() == 1 && std::isalpha(static_cast<unsigned char>(s[0]))) {
        const int n = std::toupper(static_cast<unsigned char>(s[0])) - 'A' + 1;
        return n >= 1 && n <= 16 ? std::to_string(n) : std::string();
    }
    // Otherwise the index is one or two digits of at least 1, optionally followed by -M with M not
    // below the first number. "7" and "1-4" pass as written; "0", "123" and "4-1" give an empty
    // string.
    const auto dash = s.find('-');
    const std::string_view first = s.substr(0, dash);
    if (!allDigits(first) || first.size() > 2 || std::stoi(std::string(first)) < 1)
        return {};
    if (dash == std::string_view::npos)
        return std::string(s);
    const std::string_view last = s.substr(dash + 1);
    if (!allDigits(last) || last.size() > 2 || std::stoi(std::string(last)) < std::stoi(std::string(first)))
        return {};
    return std::string(s);
}

// Like commaParts, but splits on dots; empty parts are kept.
std::vector<std::string_view> split(std::string_view s)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto dot = s.find('.', start);
        parts.push_back(s.substr(start, dot - start));
        if (dot == std::string_view::npos)
            return parts;
        start = dot + 1;
    }
}

} // namespace

std::optional<std::string> wireKey(std::string_view key)
{
    // A key already holding '<' is passed through untouched and is not checked here.
    if (key.find('<') != std::string_view::npos)
        return std::string(key); // already the wire form; the vocabulary judges it
    const auto parts = split(key);
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!out.empty())
            out += '.';
        out += parts[i];
        const auto word = std::find_if(kIndexed.begin(), kIndexed.end(), [&](const IndexedWord& w) { return w.word == parts[i]; });
        // Only an indexed word that has a following part takes an index, so a bare "input" prefix
        // stays "input". "output.3.peq.2" gives "output<3>.peq<2>".
        if (word == kIndexed.end() || i + 1 >= parts.size())
            continue;
        const std::string index = indexText(parts[i + 1], word->letters);
        if (index.empty())
            return std::nullopt;
        out += '<' + index + '>';
        // Skips the index part, which has already been folded into the word.
        ++i;
    }
    return out;
}

bool isPasswordKey(std::string_view key)
{
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Matches case-insensitively anywhere in the key, so a key containing "ADMIN" or "Password"
    // anywhere counts as a password key.
    return lower.find("admin") != std::string::npos || lower.find("password") != std::string::npos;
}

bool keyUnder(std::string_view key, std::string_view prefix)
{
    if (prefix.empty())
        return true;
    if (!key.starts_with(prefix))
        return false;
    if (key.size() == prefix.size())
        return true;
    // A prefix that ends at a separator covers anything after it. Otherwise the key must go on
    // with '.' or '<', so "input<1" does not cover "input<10>.mute", where the next character is
    // '0', and "input" does not cover "input_gain".
    const char last = prefix.back();
    const char next = key[prefix.size()];
    return last == '.' || last == '>' ? true : next == '.' || next == '<';
}

bool sameSecret(std::string_view a, std::string_view b)
{
    // Every byte of the longer text is looked at whatever the texts hold.
    const std::size_t n = std::max(a.size(), b.size());
    // A length mismatch alone already marks the texts as different. The loop still runs over the
    // longer length, padding the shorter text with zeros.
    unsigned diff = a.size() == b.size() ? 0U : 1U;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned>(x ^ y);
    }
    // Two empty texts never count as the same secret.
    return diff == 0 && !a.empty();
}

} // namespace zax::remote
