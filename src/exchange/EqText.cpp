#include "exchange/EqText.h"

#include "protocol/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>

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

std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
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
// equaliser's name. They carry no filter.
bool isExportHeader(std::string_view line)
{
    for (std::string_view h : {"Filter Settings file", "Room EQ V", "Dated:", "Notes:", "Equaliser:", "Equalizer:"})
        if (startsWithNoCase(line, h))
            return true;
    return false;
}

std::optional<FileFilter> parseFilter(std::string_view body, int line, std::string& error)
{
    const std::vector<std::string> w = words(body);
    FileFilter f;
    f.line = line;
    std::size_t i = 0;
    if (i < w.size() && (upper(w[i]) == "ON" || upper(w[i]) == "OFF")) {
        f.enabled = upper(w[i]) == "ON";
        ++i;
    } else {
        error = "a filter starts with ON or OFF";
        return std::nullopt;
    }
    if (i >= w.size()) {
        error = "the filter has no type";
        return std::nullopt;
    }
    f.token = upper(w[i]);
    const TypeToken* type = findType(f.token);
    if (!type) {
        error = "unknown filter type \"" + w[i] + "\"";
        return std::nullopt;
    }
    f.shape = type->shape;
    f.shelfAtCorner = type->shelfAtCorner;
    ++i;
    bool haveFreq = false, haveGain = false;
    auto number = [&](const std::string& what) -> std::optional<double> {
        if (i >= w.size()) {
            error = what + " has no value";
            return std::nullopt;
        }
        const auto v = parseLocaleNumber(w[i]);
        if (!v || !std::isfinite(*v)) {
            error = what + " is not a number: \"" + w[i] + "\"";
            return std::nullopt;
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
            const auto v = number("Fc");
            if (!v)
                return std::nullopt;
            f.freq = *v;
            haveFreq = true;
            unit("Hz");
        } else if (key == "GAIN" && type->takesGain) {
            const auto v = number("Gain");
            if (!v)
                return std::nullopt;
            f.gain = *v;
            haveGain = true;
            unit("dB");
        } else if (key == "Q" && type->takesQ) {
            const auto v = number("Q");
            if (!v)
                return std::nullopt;
            f.q = *v;
        } else if (key == "BW" && f.shape == FilterShape::Peak) {
            if (i < w.size() && upper(w[i]) == "OCT")
                ++i;
            const auto v = number("BW Oct");
            if (!v)
                return std::nullopt;
            f.bandwidthOct = *v;
        } else {
            error = "\"" + w[i - 1] + "\" is not a parameter of a " + f.token + " filter";
            return std::nullopt;
        }
    }
    if (f.shape == FilterShape::None)
        return f;
    if (!haveFreq) {
        error = "the filter has no Fc";
        return std::nullopt;
    }
    if (f.freq <= 0.0) {
        error = "Fc must be above 0 Hz";
        return std::nullopt;
    }
    if (type->takesGain && !haveGain) {
        error = "the filter has no Gain";
        return std::nullopt;
    }
    if ((f.q && *f.q <= 0.0) || (f.bandwidthOct && *f.bandwidthOct <= 0.0)) {
        error = "Q and bandwidth must be above 0";
        return std::nullopt;
    }
    if (f.q && f.bandwidthOct) {
        error = "the filter gives both Q and BW";
        return std::nullopt;
    }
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

const FilterBlock* EqFile::block(std::string_view name) const
{
    if (name.empty())
        return blocks.size() == 1 ? &blocks.front() : nullptr;
    for (const FilterBlock& b : blocks)
        if (upper(b.channels) == upper(name))
            return &b;
    return nullptr;
}

std::optional<double> parseLocaleNumber(std::string_view text)
{
    std::string s(trim(text));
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
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#' || line.front() == ';' || isExportHeader(line)) {
            if (end == text.size())
                break;
            continue;
        }
        const std::size_t colon = line.find(':');
        const std::string command = colon == std::string_view::npos ? std::string() : upper(trim(line.substr(0, colon)));
        const std::string_view rest = colon == std::string_view::npos ? std::string_view() : trim(line.substr(colon + 1));
        FilterBlock& current = file.blocks.back();
        if (command == "PREAMP") {
            std::vector<std::string> w = words(rest);
            const auto v = w.empty() ? std::nullopt : parseLocaleNumber(w[0]);
            if (!v || w.size() > 2 || (w.size() == 2 && upper(w[1]) != "DB")) {
                file.problems.push_back({lineNo, "Preamp wants a level in dB"});
            } else {
                // Several preamps of one block add up, as the equaliser applies each of them.
                current.preampDb += *v;
                current.hasPreamp = true;
            }
        } else if (command == "CHANNEL") {
            if (rest.empty()) {
                file.problems.push_back({lineNo, "Channel names no channel"});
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
            std::string error;
            if (auto f = parseFilter(rest, lineNo, error))
                current.filters.push_back(std::move(*f));
            else
                file.problems.push_back({lineNo, error});
        } else {
            file.problems.push_back({lineNo, "not a filter, preamp, channel or comment line"});
        }
        if (end == text.size())
            break;
    }
    return file;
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

} // namespace zax::exchange
