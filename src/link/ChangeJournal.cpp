/*
 * Turns changes and actions from the feed into CSV journal lines and reads such lines back.
 * formatRecord joins time, origin, group, key and the two values, quoting the text fields only
 * where needed; parseRecord splits a line by the matching rules and checks the time and the group.
 * ChangeJournal subscribes on construction and writes each publication or action to the store
 * under the current journal name. It switches that name whenever the whole state is replaced.
 */
#include "link/ChangeJournal.h"

#include "protocol/Commands.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <tuple>

namespace zax::link {

namespace {

// Written in place of both values of any secret key.
constexpr std::string_view kMasked = "***";

std::string quoted(std::string_view field)
{
    // Only fields with a comma, quote, CR or LF are quoted, and inside them each quote is doubled:
    // a"b becomes "a""b".
    if (field.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(field);
    std::string out = "\"";
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Splits one CSV line; nullopt when a quote is left open.
std::optional<std::vector<std::string>> splitCsv(std::string_view line)
{
    // Starts with one empty field, so an empty line gives one field and "a," gives two.
    std::vector<std::string> fields(1);
    bool inQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            // Inside quotes a doubled quote stands for one quote character.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            // A quote opens quoting even in the middle of a field, and is itself not kept.
            inQuotes = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c != '\r') {
            // A CR outside quotes is dropped, so lines ending in CRLF read the same as lines
            // ending in LF.
            fields.back() += c;
        }
    }
    if (inQuotes)
        return std::nullopt;
    return fields;
}

bool readInt(std::string_view text, int& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be one int: from_chars stops at the first other character, and such a
    // stop is refused here, so "1a" fails.
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

bool isBefore(const LocalTime& a, const LocalTime& b)
{
    // Compares field by field from year down to millisecond, in the order std::tie lists them.
    return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second, a.millisecond)
        < std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second, b.millisecond);
}

std::string formatJournalTime(const LocalTime& t)
{
    char buf[32];
    // Fixed, zero-padded widths make the texts sort in time order.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.millisecond);
    return buf;
}

std::optional<LocalTime> parseJournalTime(std::string_view text)
{
    // date, then optional time as hh:mm[:ss[.mmm]]
    LocalTime t;
    // Fields that the text does not give keep LocalTime's defaults.
    t.year = 0;
    // The date must be yyyy-mm-dd in the first ten characters.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    if (!readInt(text.substr(0, 4), t.year) || !readInt(text.substr(5, 2), t.month) || !readInt(text.substr(8, 2), t.day))
        return std::nullopt;
    std::string_view rest = text.substr(10);
    if (!rest.empty()) {
        // A space or "T" separates date and time.
        if (rest[0] != ' ' && rest[0] != 'T')
            return std::nullopt;
        rest.remove_prefix(1);
        // Hours and minutes are two digits each around a colon.
        if (rest.size() < 5 || rest[2] != ':' || !readInt(rest.substr(0, 2), t.hour) || !readInt(rest.substr(3, 2), t.minute))
            return std::nullopt;
        rest.remove_prefix(5);
        if (!rest.empty()) {
            if (rest.size() < 3 || rest[0] != ':' || !readInt(rest.substr(1, 2), t.second))
                return std::nullopt;
            rest.remove_prefix(3);
            if (!rest.empty()) {
                // Milliseconds must be exactly three digits: ".5" is refused, ".500" is taken.
                if (rest.size() != 4 || rest[0] != '.' || !readInt(rest.substr(1), t.millisecond))
                    return std::nullopt;
            }
        }
    }
    // Days are checked against 31 whatever the month.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

std::string formatRecord(const JournalRecord& r)
{
    return formatJournalTime(r.time) + "," + quoted(r.origin) + "," + std::to_string(r.group) + "," + quoted(r.key) + ","
        + quoted(r.before) + "," + quoted(r.after);
}

std::optional<JournalRecord> parseRecord(std::string_view line)
{
    const auto fields = splitCsv(line);
    // Exactly six fields are needed; the header line fails on its first field, "time", which is
    // not a date.
    if (!fields || fields->size() != 6)
        return std::nullopt;
    JournalRecord r;
    const auto time = parseJournalTime((*fields)[0]);
    if (!time)
        return std::nullopt;
    r.time = *time;
    r.origin = (*fields)[1];
    const std::string& g = (*fields)[2];
    // The group is parsed as an unsigned 64-bit number that must fill the whole field.
    const auto [end, ec] = std::from_chars(g.data(), g.data() + g.size(), r.group);
    if (ec != std::errc() || end != g.data() + g.size())
        return std::nullopt;
    r.key = (*fields)[3];
    r.before = (*fields)[4];
    r.after = (*fields)[5];
    return r;
}

std::string journalName(std::string_view mac)
{
    // The MAC address comes from the network: only its hexadecimal digits make the name, so it
    // can never name a path.
    std::string name;
    for (char c : mac) {
        // Every character that is not a hex digit is dropped, separators included: "a-1:b" becomes
        // "A1B".
        if (std::isxdigit(static_cast<unsigned char>(c)))
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // An empty text, or one without hex digits, names the "unlinked" journal.
    return name.empty() ? std::string("unlinked") : name;
}

ChangeJournal::ChangeJournal(ChangeFeed& feed, JournalStore& store, Decoder decoder)
    : m_feed(feed), m_store(store), m_decoder(std::move(decoder))
{
    // The ChangeListener destructor takes the journal off the feed again.
    m_feed.subscribe(this);
}


std::vector<JournalRecord> journalRecords(std::span<const Change> changes, const TextDecoder& decode)
{
    // Without a decoder the texts pass unchanged.
    auto text = [&](const std::string& s) { return decode ? decode(s) : s; };
    std::vector<JournalRecord> records;
    records.reserve(changes.size());
    for (const Change& c : changes) {
        // isSecretKey decides the masking for both values of the change.
        const bool secret = isSecretKey(c.key);
        records.push_back({c.time, std::string(originName(c.origin)), c.group, c.key,
                           secret ? std::string(kMasked) : text(c.before), secret ? std::string(kMasked) : text(c.after)});
    }
    return records;
}

JournalRecord journalRecord(const IrreversibleAction& a)
{
    std::string what(irreversibleName(a.what));
    // A preset number is appended only when positive: a recall of preset 3 reads "recall 3".
    if (a.preset > 0)
        what += " " + std::to_string(a.preset);
    // Actions are written with origin "user", group 0, key "action", an empty before and the
    // action's name in after.
    return {a.time, "user", 0, "action", "", what};
}

void ChangeJournal::changesPublished(std::span<const Change> changes)
{
    // With device changes off, publications of Origin::Device are dropped whole.
    if (!m_deviceChanges && !changes.empty() && changes.front().origin == Origin::Device)
        return; // a publication is of one group, and so of one origin
    std::vector<std::string> lines;
    for (const JournalRecord& r : journalRecords(changes, m_decoder))
        lines.push_back(formatRecord(r));
    m_store.append(m_name, lines);
}

void ChangeJournal::stateReplaced(const StateReplaced& r)
{
    // Opening offline and a link with an empty MAC both switch to "unlinked"; the name stays until
    // the next replacement.
    m_name = journalName(r.reason == StateReplaced::Reason::Linked ? r.mac : std::string_view());
}

void ChangeJournal::irreversibleAction(const IrreversibleAction& a)
{
    m_store.append(m_name, {formatRecord(journalRecord(a))});
}

} // namespace zax::link
