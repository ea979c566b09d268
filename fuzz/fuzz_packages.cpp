// Every parser of the protocol's binary packages and value texts, the first byte choosing which.
// Parsers of datagrams must give fields that are where the format puts them in the datagram;
// builders and parsers must agree (what a builder writes, the parser reads back); value parsers
// must read back what the matching formatter writes of their result.

#include "FuzzInput.h"

#include "protocol/Discovery.h"
#include "protocol/Message.h"
#include "protocol/NumberFormat.h"
#include "protocol/Packages.h"
#include "protocol/Password.h"
#include "protocol/ReplyBatch.h"
#include "protocol/ValueCodec.h"

#include <cmath>
#include <string>

namespace {

using namespace zax;
using namespace zax::fuzz;

bool same(ByteSpan a, ByteSpan b)
{
    // Sizes are compared first so that std::equal never reads past the end of b. Two empty spans
    // count as the same.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// A header parses exactly when the datagram holds a whole header. The number and part accessors
// give 0 on a datagram that is too short for their word, instead of failing. For example, a
// 36-byte datagram gives a number from bytes 30 to 33 and a part of 0.
void headers(ByteSpan d)
{
    const auto h = parsePackageHeader(d);
    ZAX_FUZZ_CHECK(h.has_value() == (d.size() >= kPackageHeaderSize));
    ZAX_FUZZ_CHECK(packageNumber(d) == (d.size() >= 34 ? readU32(d, 30) : 0u));
    ZAX_FUZZ_CHECK(packagePart(d) == (d.size() >= 38 ? readU32(d, 34) : 0u));
    if (h) {
        ZAX_FUZZ_CHECK(h->word30 == packageNumber(d) && h->word34 == packagePart(d) && h->word38 == readU32(d, 38));
        // The prefix text never exceeds its field and never carries a zero byte.
        ZAX_FUZZ_CHECK(h->prefix.size() <= kPrefixField && h->prefix.find('\0') == std::string::npos);
    }
}

void saveAnswer(ByteSpan d)
{
    const auto a = parseSaveAnswer(d);
    ZAX_FUZZ_CHECK(a.has_value() == (d.size() >= kSaveAnswerSize));
    if (a) {
        ZAX_FUZZ_CHECK(a->address == readU32(d, 30));
        // Comparing data pointers checks that the page is a view into the datagram starting at
        // kSaveRequestSize, not a copy, and that it always spans a full flash page.
        ZAX_FUZZ_CHECK(a->page.data() == d.data() + kSaveRequestSize && a->page.size() == kFlashPageSize);
    }
}

void loadPackage(ByteSpan d, std::size_t split)
{
    const auto p = parseLoadPackage(d);
    ZAX_FUZZ_CHECK(p.has_value() == (d.size() >= kPackageHeaderSize));
    if (p) {
        ZAX_FUZZ_CHECK(p->package == readU32(d, 30) && p->part == readU32(d, 34) && p->version == readU32(d, 38));
        ZAX_FUZZ_CHECK(p->payload.data() == d.data() + kPackageHeaderSize && p->payload.size() == d.size() - kPackageHeaderSize);
    }
    // The first part of the input as the answer, the rest as the package in flight.
    split = std::min(split, d.size());
    const ByteSpan answer = d.first(split), inFlight = d.subspan(split);
    const bool accepted = loadAnswerAccepted(answer, inFlight);
    // An answer is accepted only when it holds a header, is no longer than the package in flight,
    // and matches that package's leading bytes.
    ZAX_FUZZ_CHECK(accepted == (answer.size() >= kPackageHeaderSize && answer.size() <= inFlight.size()
                                && same(answer, inFlight.first(answer.size()))));
}

void logAnswer(ByteSpan d)
{
    const auto a = parseLogAnswer(d);
    // Only the two exact lengths parse. The short form still yields a full-size page, but only the
    // bytes it held are compared, and its write position reads as 0.
    ZAX_FUZZ_CHECK(a.has_value() == (d.size() == kLogAnswerSize || d.size() == kLogAnswerShortSize));
    if (a) {
        ZAX_FUZZ_CHECK(a->address == readU32(d, 30) && a->page.size() == kFlashPageSize);
        const std::size_t held = d.size() - kLogRequestSize;
        ZAX_FUZZ_CHECK(std::equal(a->page.begin(), a->page.begin() + static_cast<std::ptrdiff_t>(std::min(held, kFlashPageSize)),
                                  d.begin() + kLogRequestSize));
        ZAX_FUZZ_CHECK(a->writePosition == (d.size() == kLogAnswerSize ? readU32(d, kLogWritePositionOffset) : 0u));
    }
}

void debugAnswer(ByteSpan d)
{
    const auto records = parseDebugAnswer(d);
    // One record is made per 20 bytes, and bytes past kDebugAnswerSize are ignored. For example,
    // 45 bytes within that limit give two records, and the last five bytes are dropped.
    ZAX_FUZZ_CHECK(records.size() == std::min(d.size(), kDebugAnswerSize) / 20);
    for (const auto& r : records)
        ZAX_FUZZ_CHECK(r.name.size() <= 10);
    // Records the device could send (names of up to nine bytes without a zero) travel unchanged.
    std::vector<DebugRecord> clean = records;
    // Records are trimmed to what one answer can carry, with names of at most nine bytes, because
    // only those are expected to survive a build and parse unchanged.
    if (clean.size() > static_cast<std::size_t>(kDebugRecords))
        clean.resize(kDebugRecords);
    for (auto& r : clean)
        r.name = r.name.substr(0, 9);
    auto back = parseDebugAnswer(buildDebugAnswer(clean));
    // The parse of the built answer is brought to clean's count, so only the records actually
    // given are compared.
    back.resize(clean.size());
    ZAX_FUZZ_CHECK(back == clean);
}

// Builders of the requests and answers, read back by their parsers.
void builders(Input& in)
{
    const std::uint32_t number = in.u32(), part = in.u32();
    const Bytes preset = buildPresetReadRequest(number, part, in.byte());
    const auto h = parsePackageHeader(preset);
    ZAX_FUZZ_CHECK(h && h->prefix == "[TAVO_ZAX|preset|" && h->word30 == number && h->word34 == part && h->word38 == kAppVersion);
    const ByteSpan payload = in.chunk();
    const Bytes answer = buildPresetAnswer(preset, payload);
    ZAX_FUZZ_CHECK(answer.size() == std::min(kPackageHeaderSize + payload.size(), kPresetAnswerMax));
    ZAX_FUZZ_CHECK(packageNumber(answer) == number && packagePart(answer) == part);

    // take may return fewer than a page when the input runs out. Every check below compares only
    // the page's own bytes.
    const ByteSpan pageBytes = in.take(kFlashPageSize);
    const Bytes page(pageBytes.begin(), pageBytes.end());
    const std::uint32_t address = in.u32();
    const Bytes saveAnswer = buildSaveAnswer(buildSaveRequest(address), page);
    const auto save = parseSaveAnswer(saveAnswer);
    ZAX_FUZZ_CHECK(save && save->address == address && std::equal(page.begin(), page.end(), save->page.begin()));
    // For every address, the bytes of a save request sum to zero as byteSum counts them.
    ZAX_FUZZ_CHECK(byteSum(buildSaveRequest(address)) == 0);

    const std::uint32_t position = in.u32();
    const auto log = parseLogAnswer(buildLogAnswer(address, page, position));
    ZAX_FUZZ_CHECK(log && log->address == address && log->writePosition == position
                   && std::equal(page.begin(), page.end(), log->page.begin()));

    const Bytes load = buildLoadPackage(number, part, payload);
    const auto info = parseLoadPackage(load);
    ZAX_FUZZ_CHECK(info && info->package == number && info->part == part && info->version == kAppVersion);
    // A load package always has the fixed size whatever the payload length, and it is accepted as
    // its own answer.
    ZAX_FUZZ_CHECK(load.size() == kLoadPackageSize && loadAnswerAccepted(load, load));
    // A payload longer than kLoadPayloadSize is cut, so only its first n bytes can be compared.
    const std::size_t n = std::min(payload.size(), kLoadPayloadSize);
    ZAX_FUZZ_CHECK(std::equal(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(n), info->payload.begin()));

    NotStorageCmd status;
    const ByteSpan s = in.take(kNotStorageCmdSize);
    // On short input, the status bytes past the copied ones keep their initial values, and the
    // round trip must still return them.
    std::copy(s.begin(), s.end(), status.bytes.begin());
    const auto back = parseKeepAliveAnswer(buildKeepAliveAnswer(status));
    ZAX_FUZZ_CHECK(back && back->bytes == status.bytes);
}

// Reply batches and discovery answers as the device builds them.
void textBuilders(Input& in)
{
    std::vector<std::pair<std::uint32_t, std::string>> entries;
    // n runs from 0 to kReplySlots, so an empty batch is tested too.
    for (int n = in.byte() % (kReplySlots + 1); n > 0; --n) {
        std::string body(in.text());
        // Stray ']' bytes are removed so that each text's only ']' is its closing bracket.
        std::erase(body, ']');
        entries.emplace_back(in.u32(), "[" + body + "]");
    }
    const auto batch = parseReplyBatch(buildReplyBatch(entries));
    ZAX_FUZZ_CHECK(batch && batch->count == static_cast<int>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& slot = batch->entries[i];
        ZAX_FUZZ_CHECK(slot.id == entries[i].first);
        // The truncated flag is set exactly when the bracketed text exceeds kReplyTextMax. The
        // text then comes back as its first kReplyTextMax bytes.
        ZAX_FUZZ_CHECK(slot.truncated == (entries[i].second.size() > kReplyTextMax));
        ZAX_FUZZ_CHECK(slot.text == entries[i].second.substr(0, kReplyTextMax));
    }

    std::vector<T_slp_pack_Str> pairs;
    for (int n = in.byte() % (kMaxSlpPairs + 1); n > 0; --n) {
        std::string name(in.text()), value(in.text());
        for (std::string* s : {&name, &value})
            std::erase_if(*s, [](char c) { return c == ';' || c == '=' || c == '\0'; });
        pairs.push_back({name, value});
    }
    const bool developer = in.flag();
    const std::string text = buildSearchAnswer(developer, pairs);
    // Answers longer than kMaxSearchAnswer are not required to read back. Those that fit must
    // return the same pairs in the same order.
    if (text.size() <= kMaxSearchAnswer) {
        const auto back = parseSearchAnswer(asBytes(text));
        ZAX_FUZZ_CHECK(back && *back == pairs);
    }
}

// Value texts: a parsed value, formatted and parsed again, is the same value.
void values(std::string_view v)
{
    if (auto b = parseSwitch(v))
        ZAX_FUZZ_CHECK(parseSwitch(formatSwitch(*b)) == b);
    if (auto l = parseLevel(v, -720)) {
        ZAX_FUZZ_CHECK(*l >= -32768 && *l <= 32767);
        ZAX_FUZZ_CHECK(parseLevel(formatLevel(*l), -720) == l);
    }
    if (auto t = parseTime(v, 1000))
        ZAX_FUZZ_CHECK(parseTime(formatDelayUs(*t), 1000) == t);
    // Times in milliseconds are only formatted; no round trip is checked for them.
    if (auto ms = parseTimeMs(v))
        (void)formatTimeMs(*ms);
    if (auto f = parseFrequency(v)) {
        ZAX_FUZZ_CHECK(*f >= 2000 && *f <= 2000000);
        const auto again = parseFrequency(formatFrequency(*f));
        // Formatting may round the frequency, so reading it back may differ by up to 5 in either
        // direction.
        ZAX_FUZZ_CHECK(again && (*again > *f ? *again - *f : *f - *again) <= 5);
    }
    if (auto q = parseQ(v)) {
        ZAX_FUZZ_CHECK(*q >= 27 && *q <= 10000);
        ZAX_FUZZ_CHECK(parseQ(formatQ(*q)) == q);
    }
    if (auto r = parseRatio(v))
        ZAX_FUZZ_CHECK(*r >= 0 && *r <= 100);
    if (auto ip = parseIpv4(v))
        ZAX_FUZZ_CHECK(parseIpv4(formatIpv4(*ip)) == ip);
    if (auto mac = parseMac(v))
        ZAX_FUZZ_CHECK(parseMac(formatMac(*mac)) == mac);
    if (auto k = parseKeyFunction(v))
        ZAX_FUZZ_CHECK(parseKeyFunction(keyFunctionName(*k)) == k);
    if (auto g = parseInputGain(v))
        ZAX_FUZZ_CHECK(parseInputGain(inputGainName(*g)) == g);
    if (auto g = parseOutputGain(v))
        ZAX_FUZZ_CHECK(parseOutputGain(outputGainName(*g)) == g);
    if (auto ver = parseVersionText(v))
        ZAX_FUZZ_CHECK(parseVersionText(formatVersion(*ver)) == ver);
    if (auto t = parseAppTime(v))
        ZAX_FUZZ_CHECK(parseAppTime(formatAppTime(*t)) == t);
    if (auto n = parseWholeNumber(v))
        ZAX_FUZZ_CHECK(parseWholeNumber(std::to_string(*n)) == n);
    // Infinite and NaN results are skipped, since they have no tolerance to compare within.
    if (auto d = parseDecimal(v); d && std::isfinite(*d)) {
        // Fifteen significant digits: the value comes back to within its last written digit.
        const auto back = parseDecimal(formatGeneral(*d));
        // The tolerance is relative, with a tiny floor so that values near zero need not match
        // exactly. For example, 1000 may come back within 1e-11.
        ZAX_FUZZ_CHECK(back && std::fabs(*back - *d) <= std::max(1e-14 * std::fabs(*d), 1e-300));
    }
}

// A cut never splits a two-byte character and moves back at most one byte.
void cut(std::string_view text, std::size_t max)
{
    const std::string_view c = cutText(text, max);
    // The cut is always a leading view of the input, never a copy.
    ZAX_FUZZ_CHECK(c.data() == text.data());
    if (text.size() <= max) {
        ZAX_FUZZ_CHECK(c.size() == text.size());
        return;
    }
    // Text that is too long is cut to max or max minus one bytes. For example, with max 5 and a
    // two-byte lead byte at index 4, four bytes remain.
    ZAX_FUZZ_CHECK(c.size() <= max && c.size() + 1 >= max);
    std::size_t i = 0;
    while (i < c.size()) {
        const auto b = static_cast<unsigned char>(c[i]);
        // Bytes 0x81 to 0xFE are stepped over as the first of two bytes. If i lands exactly on the
        // end, no two-byte character was split. A trailing lead byte would push i one past the
        // end.
        i += (b >= 0x81 && b <= 0xFE) ? 2 : 1;
    }
    ZAX_FUZZ_CHECK(i == c.size());
}

// Base64 over the rotated alphabet decodes to the password.
void password(std::string_view plain, std::string_view key)
{
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string e = encodePassword(plain, key);
    // The output has four characters per three input bytes, rounded up; for example, four bytes
    // give eight characters.
    ZAX_FUZZ_CHECK(e.size() == (plain.size() + 2) / 3 * 4);
    const int r = passwordRotation(key);
    std::string decoded;
    unsigned bits = 0;
    int held = 0;
    for (char c : e) {
        // Padding ends the data; any bits left over from it are never emitted.
        if (c == '=')
            break;
        const auto at = kAlphabet.find(c);
        ZAX_FUZZ_CHECK(at != std::string_view::npos);
        // The rotation is undone in size_t arithmetic. Since 2^64 is a multiple of 64, the
        // remainder is correct whatever r is.
        bits = (bits << 6) | static_cast<unsigned>((at + 64 - static_cast<std::size_t>(r)) % 64);
        held += 6;
        // Each time eight bits are held, the oldest eight become one decoded byte, and the rest
        // stay for the next character.
        if (held >= 8) {
            held -= 8;
            decoded.push_back(static_cast<char>((bits >> held) & 0xFF));
        }
    }
    ZAX_FUZZ_CHECK(decoded == plain);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    const std::uint8_t selector = in.byte();
    // The first byte picks one of ten checks. Each takes what remains of the input, or reads its
    // own fields from it.
    switch (selector % 10) {
    case 0: headers(in.rest()); break;
    case 1: saveAnswer(in.rest()); break;
    case 2: {
        // The split is read before the rest is taken, so it never becomes part of the datagram.
        const std::size_t split = in.u16();
        loadPackage(in.rest(), split);
        break;
    }
    case 3: logAnswer(in.rest()); break;
    case 4: debugAnswer(in.rest()); break;
    case 5: builders(in); break;
    case 6: textBuilders(in); break;
    case 7: {
        const ByteSpan t = in.rest();
        values(std::string_view(reinterpret_cast<const char*>(t.data()), t.size()));
        break;
    }
    case 8: {
        // max runs from 0 to 23, small enough that most inputs are cut.
        const std::size_t max = in.byte() % 24;
        const ByteSpan t = in.rest();
        cut(std::string_view(reinterpret_cast<const char*>(t.data()), t.size()), max);
        break;
    }
    case 9: {
        // The key is read as a text field first, and every byte after it becomes the password.
        const std::string_view key = in.text();
        const ByteSpan t = in.rest();
        password(std::string_view(reinterpret_cast<const char*>(t.data()), t.size()), key);
        break;
    }
    }
    return 0;
}
