#include "exchange/EqText.h"

#include "protocol/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace zax::exchange {

namespace {

constexpr double kButterworthQ = 0.70710678118654752;
constexpr double kNotchQ = 30.0;

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::vector<std::string> words(std::string_view s)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        const std::size_t start = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        if (i > start)
            out.emplace_back(s.substr(start, i - start));
    }
    return out;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && upper(s.substr(0, prefix.size())) == upper(prefix);
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && upper(a) == upper(b);
}

// Channel texts compare without case and with runs of spaces as one.
std::string channelName(std::string_view s)
{
    std::string out;
    for (const std::string& w : words(s))
        out += (out.empty() ? "" : " ") + upper(w);
    return out;
}

// Whether `s` holds the start of a filter line ("Filter 3: ON …", "Filter: OFF …") anywhere.
bool holdsFilterLine(std::string_view s)
{
    const std::string u = upper(s);
    for (std::size_t at = u.find("FILTER"); at != std::string::npos; at = u.find("FILTER", at + 1)) {
        std::size_t i = at + 6;
        while (i < u.size() && (u[i] == ' ' || u[i] == '\t' || std::isdigit(static_cast<unsigned char>(u[i]))))
            ++i;
        if (i >= u.size() || u[i] != ':')
            continue;
        const std::vector<std::string> w = words(std::string_view(u).substr(i + 1));
        if (!w.empty() && (w.front() == "ON" || w.front() == "OFF"))
            return true;
    }
    return false;
}

// A filter line that lost its colon ("Filter 3 ON PK …", "Filter3 OFF …"): refused even among
// the header lines, where free text is otherwise skipped, so that no filter goes unread.
bool looksLikeFilter(std::string_view line)
{
    const std::vector<std::string> w = words(line);
    if (w.empty())
        return false;
    const std::string first = upper(w[0]);
    if (first.rfind("FILTER", 0) != 0
        || !std::all_of(first.begin() + 6, first.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return false;
    for (std::size_t i = 1; i < w.size() && i < 3; ++i) {
        const std::string u = upper(w[i]);
        if (u == "ON" || u == "OFF" || std::isdigit(static_cast<unsigned char>(u.front())))
            return true;
    }
    return false;
}

// Text a person wrote: UTF-8 characters and tabs only. Bytes of no character, control bytes and
// NUL are no name of a measurement; such a line is refused even above the filters.
bool isPlainText(std::string_view line)
{
    std::string escaped;
    for (char c : line)
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c == '\t' ? ' ' : c);
    std::string spaced(line);
    std::replace(spaced.begin(), spaced.end(), '\t', ' ');
    return printable(spaced, spaced.size() + 1) == escaped;
}

struct TypeToken {
    std::string_view token;
    FilterShape shape;
    bool shelfAtCorner;
    bool takesGain;
    bool takesQ;
};

// Every type token of both formats, and what it reads.
constexpr TypeToken kTypes[] = {
    {"PK", FilterShape::Peak, false, true, true},         {"PEQ", FilterShape::Peak, false, true, true},
    {"LS", FilterShape::LowShelf, true, true, true},      {"HS", FilterShape::HighShelf, true, true, true},
    {"LSC", FilterShape::LowShelf, false, true, true},    {"HSC", FilterShape::HighShelf, false, true, true},
    {"HP", FilterShape::HighPass, false, false, false},   {"LP", FilterShape::LowPass, false, false, false},
    {"HPQ", FilterShape::HighPass, false, false, true},   {"LPQ", FilterShape::LowPass, false, false, true},
    {"NO", FilterShape::Notch, false, false, true},       {"BP", FilterShape::BandPass, false, false, true},
    {"NONE", FilterShape::None, false, false, false},
};

const TypeToken* findType(const std::string& token)
{
    for (const TypeToken& t : kTypes)
        if (t.token == token)
            return &t;
    return nullptr;
}

// Lines a measurement program writes above its filters: a title, its version, a date, notes and the
// equaliser's name. They carry no filter, and are matched whole: a title with more after it is not
// a title, and a note that holds a filter line would lose that filter.
enum class HeaderLine { No, Yes, HoldsAFilter };

HeaderLine exportHeader(std::string_view line)
{
    if (equalsNoCase(line, "Filter Settings file"))
        return HeaderLine::Yes;
    if (startsWithNoCase(line, "Room EQ V")) {
        const std::string_view version = line.substr(9);
        const bool whole = !version.empty() && std::isdigit(static_cast<unsigned char>(version.front()))
                           && std::all_of(version.begin(), version.end(),
                                          [](char c) { return c == '.' || std::isdigit(static_cast<unsigned char>(c)); });
        return whole ? HeaderLine::Yes : HeaderLine::No;
    }
    for (std::string_view h : {"Dated:", "Notes:", "Equaliser:", "Equalizer:"})
        if (startsWithNoCase(line, h))
            return holdsFilterLine(line.substr(h.size())) ? HeaderLine::HoldsAFilter : HeaderLine::Yes;
    return HeaderLine::No;
}

// The wider encoding a text is in, by its byte-order mark or by the zero bytes of its first
// characters; nothing for a text of single bytes.
std::optional<TextEncoding> wideEncoding(std::string_view text)
{
    if (text.starts_with(std::string_view("\xFF\xFE\0\0", 4)))
        return TextEncoding::Utf32LittleEndian;
    if (text.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
        return TextEncoding::Utf32BigEndian;
    if (text.starts_with("\xFF\xFE"))
        return TextEncoding::Utf16LittleEndian;
    if (text.starts_with("\xFE\xFF"))
        return TextEncoding::Utf16BigEndian;
    // Without a mark: Latin text in UTF-16 has a zero byte in (nearly) every character.
    const std::size_t pairs = std::min<std::size_t>(text.size(), 64) / 2;
    std::size_t zeroLow = 0, zeroHigh = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        zeroLow += text[2 * i] == '\0';
        zeroHigh += text[2 * i + 1] == '\0';
    }
    if (pairs >= 2 && zeroLow == 0 && zeroHigh * 4 >= pairs * 3)
        return TextEncoding::Utf16LittleEndian;
    if (pairs >= 2 && zeroHigh == 0 && zeroLow * 4 >= pairs * 3)
        return TextEncoding::Utf16BigEndian;
    return std::nullopt;
}

// Reads the part of a filter line after its colon; on failure `problem` says why (its line is
// the caller's to set).
std::optional<FileFilter> parseFilter(std::string_view body, int line, ParseProblem& problem)
{
    auto fail = [&](ProblemKind kind) -> std::nullopt_t {
        problem.kind = kind;
        return std::nullopt;
    };
    const std::vector<std::string> w = words(body);
    FileFilter f;
    f.line = line;
    std::size_t i = 0;
    if (i < w.size() && (upper(w[i]) == "ON" || upper(w[i]) == "OFF")) {
        f.enabled = upper(w[i]) == "ON";
        ++i;
    } else {
        return fail(ProblemKind::NoOnOrOff);
    }
    if (i >= w.size())
        return fail(ProblemKind::NoType);
    f.token = upper(w[i]);
    const TypeToken* type = findType(f.token);
    if (!type) {
        problem.text = printable(w[i]);
        return fail(ProblemKind::UnknownType);
    }
    f.shape = type->shape;
    f.shelfAtCorner = type->shelfAtCorner;
    ++i;
    bool haveFreq = false, haveGain = false;
    auto number = [&](FilterParameter what) -> std::optional<double> {
        problem.parameter = what;
        if (i >= w.size())
            return fail(ProblemKind::NoValue);
        const auto v = parseLocaleNumber(w[i]);
        if (!v || !std::isfinite(*v)) {
            problem.text = printable(w[i]);
            return fail(ProblemKind::NotANumber);
        }
        ++i;
        return v;
    };
    auto unit = [&](std::string_view u) {
        if (i < w.size() && upper(w[i]) == upper(u))
            ++i;
    };
    while (i < w.size()) {
        const std::string key = upper(w[i++]);
        if (key == "FC") {
            const auto v = number(FilterParameter::Fc);
            if (!v)
                return std::nullopt;
            f.freq = *v;
            haveFreq = true;
            unit("Hz");
        } else if (key == "GAIN" && type->takesGain) {
            const auto v = number(FilterParameter::Gain);
            if (!v)
                return std::nullopt;
            f.gain = *v;
            haveGain = true;
            unit("dB");
        } else if (key == "Q" && type->takesQ) {
            const auto v = number(FilterParameter::Q);
            if (!v)
                return std::nullopt;
            f.q = *v;
        } else if (key == "BW" && f.shape == FilterShape::Peak) {
            if (i < w.size() && upper(w[i]) == "OCT")
                ++i;
            const auto v = number(FilterParameter::BandwidthOct);
            if (!v)
                return std::nullopt;
            f.bandwidthOct = *v;
        } else {
            problem.text = printable(w[i - 1]);
            problem.token = f.token;
            return fail(ProblemKind::NotAParameter);
        }
    }
    if (f.shape == FilterShape::None)
        return f;
    if (!haveFreq)
        return fail(ProblemKind::NoFc);
    if (f.freq <= 0.0)
        return fail(ProblemKind::FcNotAboveZero);
    if (type->takesGain && !haveGain)
        return fail(ProblemKind::NoGain);
    if ((f.q && *f.q <= 0.0) || (f.bandwidthOct && *f.bandwidthOct <= 0.0))
        return fail(ProblemKind::QOrBandwidthNotAboveZero);
    if (f.q && f.bandwidthOct)
        return fail(ProblemKind::BothQAndBandwidth);
    return f;
}

// The shortest text that reads back to exactly the same double, in C-locale notation.
std::string number(double x)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, r.ptr);
}

} // namespace

double FileFilter::effectiveQ() const
{
    if (q)
        return *q;
    if (bandwidthOct)
        return 1.0 / (2.0 * std::sinh(std::log(2.0) / 2.0 * *bandwidthOct));
    return shape == FilterShape::Notch ? kNotchQ : kButterworthQ;
}

bool FileFilter::hasGain() const
{
    return shape == FilterShape::Peak || shape == FilterShape::LowShelf || shape == FilterShape::HighShelf;
}

std::string_view keyword(FilterParameter p)
{
    switch (p) {
    case FilterParameter::Fc:
        return "Fc";
    case FilterParameter::Gain:
        return "Gain";
    case FilterParameter::Q:
        return "Q";
    case FilterParameter::BandwidthOct:
        return "BW Oct";
    }
    return {};
}

const FilterBlock* EqFile::block(std::string_view name, std::optional<BlockClash>* clash) const
{
    if (name.empty())
        return blocks.size() == 1 ? &blocks.front() : nullptr;
    const FilterBlock* found = nullptr;
    for (const FilterBlock& b : blocks) {
        if (channelName(b.channels) != channelName(name))
            continue;
        if (found) {
            // Which of the two was meant cannot be told; taking one would drop the other's filters.
            if (clash)
                *clash = BlockClash{printable(b.channels), found->line, b.line};
            return nullptr;
        }
        found = &b;
    }
    return found;
}

std::optional<double> parseLocaleNumber(std::string_view text)
{
    std::string s(trimSpaces(text));
    const auto comma = std::count(s.begin(), s.end(), ',');
    const auto dot = std::count(s.begin(), s.end(), '.');
    if (comma > 1 || (comma == 1 && dot > 0))
        return std::nullopt;
    std::replace(s.begin(), s.end(), ',', '.');
    if (s.empty())
        return std::nullopt;
    return parseDecimal(s);
}

EqFile parseEqText(std::string_view text)
{
    EqFile file;
    file.blocks.emplace_back();
    if (const auto wide = wideEncoding(text)) {
        ParseProblem p;
        p.kind = ProblemKind::WideEncoding;
        p.encoding = *wide;
        file.problems.push_back(p);
        return file;
    }
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3); // the UTF-8 byte-order mark
    int lineNo = 0;
    bool seenFilter = false;
    auto problem = [&](ProblemKind kind) {
        ParseProblem p;
        p.line = lineNo;
        p.kind = kind;
        file.problems.push_back(std::move(p));
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        // LF, CR LF and a lone CR each end a line; a final line ending opens no further line.
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view raw = text.substr(pos, end - pos);
        pos = end == text.size() ? end : end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        ++lineNo;
        const std::string_view line = trimSpaces(raw);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (const HeaderLine h = exportHeader(line); h != HeaderLine::No) {
            if (h == HeaderLine::HoldsAFilter)
                problem(ProblemKind::HeaderHoldsFilter);
            continue;
        }
        const std::size_t colon = line.find(':');
        const std::string command = colon == std::string_view::npos ? std::string() : upper(trimSpaces(line.substr(0, colon)));
        const std::string_view rest = colon == std::string_view::npos ? std::string_view() : trimSpaces(line.substr(colon + 1));
        FilterBlock& current = file.blocks.back();
        if (command == "PREAMP") {
            std::vector<std::string> w = words(rest);
            const auto v = w.empty() ? std::nullopt : parseLocaleNumber(w[0]);
            if (!v || !std::isfinite(*v) || w.size() > 2 || (w.size() == 2 && upper(w[1]) != "DB")) {
                problem(ProblemKind::BadPreamp);
            } else {
                // Several preamps of one block add up, as the equaliser applies each of them.
                current.preampDb += *v;
                current.hasPreamp = true;
            }
        } else if (command == "CHANNEL") {
            if (rest.empty()) {
                problem(ProblemKind::ChannelWithoutName);
            } else {
                if (file.blocks.size() == 1 && current.filters.empty() && !current.hasPreamp)
                    file.blocks.pop_back(); // nothing came before the first Channel: line
                FilterBlock b;
                b.channels = std::string(rest);
                b.line = lineNo;
                file.blocks.push_back(std::move(b));
            }
        } else if (command == "FILTER"
                   || (command.rfind("FILTER", 0) == 0 && command.size() > 6
                       && std::all_of(command.begin() + 6, command.end(),
                                      [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == ' '; }))) {
            ParseProblem p;
            seenFilter = true;
            if (auto f = parseFilter(rest, lineNo, p)) {
                current.filters.push_back(std::move(*f));
            } else {
                p.line = lineNo;
                file.problems.push_back(std::move(p));
            }
        } else if (!seenFilter && isPlainText(line) && !looksLikeFilter(line)) {
            // A measurement program writes the measurement's name ("Average 1", a loudspeaker's
            // name) on a line of its own above the filters: free text before the first filter is
            // header. A line that holds a filter is still refused, as it would lose that filter.
            if (holdsFilterLine(line))
                problem(ProblemKind::HeaderHoldsFilter);
        } else {
            problem(ProblemKind::NotALine);
        }
    }
    const bool anything = std::any_of(file.blocks.begin(), file.blocks.end(),
                                      [](const FilterBlock& b) { return !b.filters.empty() || b.hasPreamp; });
    if (!anything && file.problems.empty()) {
        lineNo = 0;
        problem(ProblemKind::NothingToImport);
    }
    return file;
}

std::string printable(std::string_view text, std::size_t maxChars)
{
    std::string out;
    std::size_t chars = 0, i = 0;
    while (i < text.size()) {
        if (chars == maxChars) {
            out += "…";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        // The length of a well-formed UTF-8 character starting here, or 0.
        std::size_t n = c >= 0x20 && c < 0x7F ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (n > 1) {
            if (i + n > text.size())
                n = 0;
            for (std::size_t k = 1; k < n; ++k)
                if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                    n = 0;
            // Overlong forms, surrogates and code points beyond U+10FFFF are no characters.
            if (n == 3) {
                const auto c1 = static_cast<unsigned char>(text[i + 1]);
                if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0))
                    n = 0;
            } else if (n == 4) {
                const auto c1 = static_cast<unsigned char>(text[i + 1]);
                if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))
                    n = 0;
            }
        }
        if (n == 0) {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
            ++i;
        } else if (c == '\\') {
            out += "\\\\";
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
        ++chars;
    }
    return out;
}

std::string writeEqText(const std::vector<FileFilter>& filters, std::optional<double> preampDb, EqFormat format)
{
    std::string out;
    if (preampDb)
        out += "Preamp: " + number(*preampDb) + " dB\n";
    int n = 0;
    for (const FileFilter& f : filters) {
        ++n;
        out += format == EqFormat::Generic ? "Filter " + std::to_string(n) + ": " : std::string("Filter: ");
        out += f.enabled ? "ON " : "OFF ";
        out += f.token;
        if (f.shape != FilterShape::None) {
            out += " Fc " + number(f.freq) + " Hz";
            if (f.hasGain())
                out += " Gain " + number(f.gain) + " dB";
            if (f.q)
                out += " Q " + number(*f.q);
            else if (f.bandwidthOct)
                out += " BW Oct " + number(*f.bandwidthOct);
        }
        out += "\n";
    }
    return out;
}

std::string_view trimSpaces(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

} // namespace zax::exchange
