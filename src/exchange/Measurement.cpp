#include "exchange/Measurement.h"

#include "exchange/EqText.h"

#include <cctype>
#include <cmath>

namespace zax::exchange {

namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool isGraphicEqLine(std::string_view line) { return startsWithNoCase(trimSpaces(line), "GraphicEQ:"); }

// Calls `f(lineNo, line)` for every line; LF, CR LF and a lone CR each end one, and a final line
// ending opens no further line. Stops early when `f` returns false.
template <typename F>
void forEachLine(std::string_view text, F&& f)
{
    std::size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end == text.size() ? end : end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        if (!f(++lineNo, line))
            return;
    }
}

struct Fields {
    std::vector<std::string_view> values;
    bool emptyValue = false; // two separators in a row, or one before the first value
};

// Values separated by runs of spaces and tabs holding at most one separator mark (";", and ","
// when commas separate); a mark at the very end is allowed, as spreadsheets write it.
Fields splitValues(std::string_view line, bool commaSeparates)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    const auto isMark = [&](char c) { return c == ';' || (commaSeparates && c == ','); };
    Fields out;
    int marks = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (isSpace(c)) {
            ++i;
        } else if (isMark(c)) {
            if (++marks > 1 || out.values.empty())
                out.emptyValue = true;
            ++i;
        } else {
            const std::size_t start = i;
            while (i < line.size() && !isSpace(line[i]) && !isMark(line[i]))
                ++i;
            out.values.push_back(line.substr(start, i - start));
            marks = 0;
        }
    }
    return out;
}

// What a comma is in the rows of a file: a decimal mark ("20,5 -3,2", "20,5;-3,2") or a separator
// ("20.5,-3.2", "20.5, -3.2"). The first row that holds a comma decides it for the whole file, so a
// row that reads differently from the rows above is refused rather than read the other way.
enum class CommaRole { Undecided, DecimalMark, Separator };

// The values of a row. While undecided, a comma is a separator when nothing else separates or when
// one sits at the edge of a value; otherwise it is a decimal mark.
Fields rowValues(std::string_view line, CommaRole& role)
{
    if (role == CommaRole::Undecided && line.find(',') != std::string_view::npos) {
        const Fields fields = splitValues(line, false);
        bool separates = fields.values.size() <= 1;
        for (std::string_view v : fields.values)
            separates = separates || v.front() == ',' || v.back() == ',';
        role = separates ? CommaRole::Separator : CommaRole::DecimalMark;
    }
    return splitValues(line, role == CommaRole::Separator);
}

bool namesNonFinite(std::string_view v)
{
    if (!v.empty() && (v.front() == '+' || v.front() == '-'))
        v.remove_prefix(1);
    for (std::string_view word : {"nan", "inf", "infinity"})
        if (v.size() == word.size() && startsWithNoCase(v, word))
            return true;
    return false;
}

enum class Number { Ok, NotANumber, NotFinite };

Number readNumber(std::string_view v, double& out)
{
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.substr(1, v.size() - 2); // spreadsheets may quote every value
    if (namesNonFinite(v))
        return Number::NotFinite;
    const auto x = parseLocaleNumber(v);
    if (!x)
        return Number::NotANumber;
    if (!std::isfinite(*x))
        return Number::NotFinite;
    out = *x;
    return Number::Ok;
}

class Reader {
public:
    MeasurementRead result;

    // Reads one row's or entry's values into a point; false after setting the error.
    bool addPoint(const std::vector<std::string_view>& values, int line, int entry, std::size_t maxValues)
    {
        if (values.size() < 2)
            return fail(line, entry, MeasurementErrorKind::MissingLevel, values.empty() ? std::string_view() : values[0]);
        if (values.size() > maxValues)
            return fail(line, entry, MeasurementErrorKind::TooManyValues, values[maxValues]);
        double numbers[3] = {};
        for (std::size_t i = 0; i < values.size(); ++i) {
            switch (readNumber(values[i], numbers[i])) {
            case Number::Ok:
                break;
            case Number::NotANumber:
                return fail(line, entry, MeasurementErrorKind::NotANumber, values[i]);
            case Number::NotFinite:
                return fail(line, entry, MeasurementErrorKind::NotFinite, values[i]);
            }
        }
        const double hz = numbers[0];
        if (hz <= 0.0)
            return fail(line, entry, MeasurementErrorKind::FrequencyNotPositive, values[0]);
        std::vector<ResponsePoint>& points = result.measurement.points;
        if (!points.empty() && hz <= points.back().hz)
            return fail(line, entry, MeasurementErrorKind::FrequencyNotIncreasing, values[0]);
        if (points.size() >= kMaxMeasurementPoints)
            return fail(line, entry, MeasurementErrorKind::TooManyPoints, {});
        points.push_back({hz, numbers[1]});
        return true;
    }

    bool fail(int line, int entry, MeasurementErrorKind kind, std::string_view text)
    {
        result.error = MeasurementError{line, entry, kind, printable(text)};
        result.measurement.points.clear();
        return false;
    }

    void readRows(std::string_view text)
    {
        bool headerAllowed = true;
        CommaRole comma = CommaRole::Undecided;
        forEachLine(text, [&](int lineNo, std::string_view raw) {
            if (raw.find('\0') != std::string_view::npos)
                return fail(lineNo, 0, MeasurementErrorKind::NotText, {});
            const std::string_view line = trimSpaces(raw);
            if (line.empty() || line.front() == '*' || line.front() == '#')
                return true;
            if (headerAllowed) {
                headerAllowed = false;
                CommaRole undecided = CommaRole::Undecided; // a header's commas decide nothing
                const Fields head = rowValues(line, undecided);
                double unused = 0.0;
                if (!head.values.empty() && readNumber(head.values[0], unused) == Number::NotANumber)
                    return true; // "Freq(Hz),SPL(dB)": one header, above the first row
            }
            const Fields fields = rowValues(line, comma);
            if (fields.emptyValue)
                return fail(lineNo, 0, MeasurementErrorKind::NotANumber, {});
            return addPoint(fields.values, lineNo, 0, 3);
        });
        if (!result.error && result.measurement.points.empty())
            result.error = MeasurementError{0, 0, MeasurementErrorKind::NoPoints, {}};
    }

    void readGraphicEq(std::string_view text)
    {
        int graphicEqLine = 0;
        forEachLine(text, [&](int lineNo, std::string_view line) {
            if (!isGraphicEqLine(line))
                return true;
            if (graphicEqLine != 0)
                return fail(lineNo, 0, MeasurementErrorKind::SecondGraphicEq, {});
            graphicEqLine = lineNo;
            std::string_view body = trimSpaces(line);
            body.remove_prefix(body.find(':') + 1);
            int entry = 0;
            while (!body.empty()) {
                const std::size_t semi = body.find(';');
                const std::string_view item = trimSpaces(body.substr(0, semi));
                body = semi == std::string_view::npos ? std::string_view() : body.substr(semi + 1);
                ++entry;
                if (item.empty()) {
                    if (trimSpaces(body).empty())
                        break; // a closing ";"
                    return fail(lineNo, entry, MeasurementErrorKind::NotANumber, {});
                }
                if (!addPoint(splitValues(item, false).values, lineNo, entry, 2))
                    return false;
            }
            return true;
        });
        if (!result.error && result.measurement.points.empty())
            result.error = MeasurementError{graphicEqLine, 0, MeasurementErrorKind::NoPoints, {}};
    }
};

} // namespace

MeasurementRead parseMeasurement(std::string_view text)
{
    Reader reader;
    if (text.size() > kMaxMeasurementBytes) {
        reader.result.error = MeasurementError{0, 0, MeasurementErrorKind::TooLarge, {}};
        return reader.result;
    }
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3); // the UTF-8 byte-order mark
    bool graphicEq = false;
    forEachLine(text, [&](int, std::string_view line) {
        graphicEq = isGraphicEqLine(line);
        return !graphicEq;
    });
    if (graphicEq) {
        reader.result.format = MeasurementFormat::GraphicEq;
        reader.readGraphicEq(text);
    } else {
        reader.readRows(text);
    }
    return std::move(reader.result);
}

} // namespace zax::exchange
