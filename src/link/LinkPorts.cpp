/*
 * Converts local times to milliseconds for interval measurement and builds the debug log's lines.
 * Each writer first asks the sink whether it records, so that no prefix, redaction or decoding is
 * done for a line that would be dropped.
 */
#include "link/LinkPorts.h"

#include "protocol/Commands.h"

namespace zax::link {

namespace {
// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(int y, int m, int d)
{
    // Trace for 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080. The era term plus
    // doe gives 719468, so the result is 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = static_cast<unsigned>((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::int64_t toMs(const LocalTime& t)
{
    return ((daysFromCivil(t.year, t.month, t.day) * 24 + t.hour) * 60 + t.minute) * 60000LL + t.second * 1000LL
        + t.millisecond;
}

std::string two(int v, int width)
{
    // Pads with leading zeros up to `width` and never truncates: two(7, 3) gives "007".
    std::string s = std::to_string(v);
    while (static_cast<int>(s.size()) < width)
        s.insert(s.begin(), '0');
    return s;
}
} // namespace

std::int64_t millisecondsBetween(const LocalTime& a, const LocalTime& b)
{
    return toMs(b) - toMs(a);
}

std::string DebugLog::timePrefix(const LocalTime& t)
{
    return two(t.minute, 2) + ":" + two(t.second, 2) + "." + two(t.millisecond, 3) + " ";
}

void DebugLog::line(std::string_view text)
{
    if (m_sink.recording())
        m_sink.append(std::string(text));
}

void DebugLog::timed(std::string_view text)
{
    if (m_sink.recording())
        m_sink.append(timePrefix(m_clock.now()) + std::string(text));
}

std::string DebugLog::device(std::string_view bytes) const
{
    if (!m_sink.recording())
        return {};
    // Secrets are redacted before decoding, so the decoder only ever sees the redacted bytes.
    const std::string safe = redactSecrets(bytes);
    return m_decoder ? m_decoder(safe) : safe;
}

} // namespace zax::link
