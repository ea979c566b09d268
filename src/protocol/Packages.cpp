/*
 * Builds and parses the binary datagrams of the bulk transfers. Most builders make a zero-filled
 * buffer of fixed size, put a category prefix text at offset 0 and set 32-bit words at offsets 30,
 * 34 and 38. Requests and answers use the same places, so answer builders start from a request's
 * bytes and parsers read the echoed words back. Parsers check the length first and give nullopt,
 * zero or fewer records rather than read past the datagram. The spans they return point into the
 * caller's buffer.
 */
#include "protocol/Packages.h"

#include "protocol/Message.h"

#include <algorithm>

namespace zax {

// Gives 0 for a datagram that ends before the word does (34 bytes here, 38 for the part), so a
// truncated answer reads as number 0 rather than failing.
std::uint32_t packageNumber(ByteSpan d)
{
    return d.size() >= kPackageNumberAt + 4 ? readU32(d, kPackageNumberAt) : 0;
}

std::uint32_t packagePart(ByteSpan d)
{
    return d.size() >= kPackagePartAt + 4 ? readU32(d, kPackagePartAt) : 0;
}
namespace {

// A package starting with the prefix text of `c`, zero-padded to `size` bytes.
Bytes withPrefix(Category c, std::size_t size)
{
    // The buffer starts all zero, so the byte after the copied prefix ends the text that
    // parsePackageHeader reads back.
    Bytes d(size, 0);
    const std::string p = prefixOf(c);
    std::copy(p.begin(), p.end(), d.begin());
    return d;
}

} // namespace

// length is set from the payload size when the package is made; the payload is not cut to
// kMaxPayload here.
TPackage TPackage::text(std::string_view message, int port)
{
    TPackage p;
    p.payload.assign(message.begin(), message.end());
    p.port = port;
    p.length = static_cast<int>(p.payload.size());
    return p;
}

TPackage TPackage::bytes(Bytes payload, int port, std::uint8_t lastMark)
{
    TPackage p;
    p.payload = std::move(payload);
    p.port = port;
    p.length = static_cast<int>(p.payload.size());
    p.lastMark = lastMark;
    return p;
}

// A 42-byte header with number 0 and the block code in the part word, so DeviceInfo puts 1 at
// offset 34; byte 29 holds the origin.
Bytes buildLinkPackage(LinkBlock block, std::uint8_t origin)
{
    Bytes d = withPrefix(Category::Link, kPackageHeaderSize);
    d[29] = origin;
    writeU32(d, kPackageNumberAt, 0);
    writeU32(d, kPackagePartAt, static_cast<std::uint32_t>(block));
    writeU32(d, kPackageVersionAt, kAppVersion);
    return d;
}

Bytes buildPresetReadRequest(std::uint32_t preset, std::uint32_t part, std::uint8_t origin)
{
    Bytes d = withPrefix(Category::Preset, kPackageHeaderSize);
    d[29] = origin;
    writeU32(d, kPackageNumberAt, preset);
    writeU32(d, kPackagePartAt, part);
    writeU32(d, kPackageVersionAt, kAppVersion);
    return d;
}

// Only the first 42 bytes are read and any payload after them is ignored; the three words keep
// their raw values whatever the category.
std::optional<PackageHeader> parsePackageHeader(ByteSpan d)
{
    if (d.size() < kPackageHeaderSize)
        return std::nullopt;
    PackageHeader h;
    h.prefix = readText(d, 0, kPrefixField);
    h.flag = d[29];
    h.word30 = readU32(d, kPackageNumberAt);
    h.word34 = readU32(d, kPackagePartAt);
    h.word38 = readU32(d, kPackageVersionAt);
    return h;
}

Bytes buildPresetAnswer(ByteSpan request, ByteSpan payload)
{
    // At most 42 request bytes are taken, and a shorter request is zero-padded to 42, so the
    // payload always starts at offset 42.
    Bytes d(request.begin(), request.begin() + static_cast<std::ptrdiff_t>(std::min(request.size(), kPackageHeaderSize)));
    d.resize(kPackageHeaderSize, 0);
    d.insert(d.end(), payload.begin(), payload.end());
    // The cap of 1,066 leaves room for 1,024 payload bytes after the header; a longer payload
    // loses its tail.
    if (d.size() > kPresetAnswerMax)
        d.resize(kPresetAnswerMax);
    return d;
}

Bytes buildStoreDatagram(std::uint8_t preset)
{
    return Bytes{preset};
}

// The 38-byte request has no version word, because the end address fills offsets 34…37, its last
// bytes.
Bytes buildSaveRequest(std::uint32_t pageAddress)
{
    Bytes d(kSaveRequestSize, 0);
    const std::string p = prefixOf(Category::Save);
    std::copy(p.begin(), p.end(), d.begin()); // 15 characters and a terminating zero
    writeU32(d, kPackageNumberAt, pageAddress);
    writeU32(d, kPackagePartAt, kBackupEndAddress);
    // Written last because its value comes from byteSum over the bytes already in place, so every
    // other field must be set first.
    d[29] = static_cast<std::uint8_t>(0x100 - byteSum(d));
    return d;
}

std::optional<SaveAnswer> parseSaveAnswer(ByteSpan d)
{
    if (d.size() < kSaveAnswerSize)
        return std::nullopt;
    // The page is a view into d, not a copy, so d must outlive the answer; the address is the
    // echoed word at offset 30.
    return SaveAnswer{readU32(d, kPackageNumberAt), d.subspan(kSaveRequestSize, kFlashPageSize)};
}

Bytes buildSaveAnswer(ByteSpan request, ByteSpan page)
{
    Bytes d(kSaveAnswerSize, 0);
    // The request fills offsets 0…37 and the page fills 38…1061; shorter inputs leave zeros and
    // longer ones are cut.
    std::copy_n(request.begin(), std::min(request.size(), kSaveRequestSize), d.begin());
    std::copy_n(page.begin(), std::min(page.size(), kFlashPageSize), d.begin() + kSaveRequestSize);
    return d;
}

Bytes buildLoadPackage(std::uint32_t package, std::uint32_t part, ByteSpan payload)
{
    Bytes d(kLoadPackageSize, 0);
    const std::string p = prefixOf(Category::Load);
    std::copy(p.begin(), p.end(), d.begin());
    writeU32(d, kPackageNumberAt, package);
    writeU32(d, kPackagePartAt, part);
    writeU32(d, kPackageVersionAt, kAppVersion);
    // The payload goes at 42, so 1,024 payload bytes give exactly 1,066; a shorter payload is
    // zero-padded.
    std::copy_n(payload.begin(), std::min(payload.size(), kLoadPayloadSize), d.begin() + kPackageHeaderSize);
    return d;
}

bool loadAnswerAccepted(ByteSpan answer, ByteSpan inFlight)
{
    // An answer longer than the package in flight is refused before the comparison, which keeps
    // std::equal inside inFlight; a bare 42-byte header echo passes.
    if (answer.size() < kPackageHeaderSize || answer.size() > inFlight.size())
        return false;
    return std::equal(answer.begin(), answer.end(), inFlight.begin());
}

std::optional<LoadPackageInfo> parseLoadPackage(ByteSpan d)
{
    if (d.size() < kPackageHeaderSize)
        return std::nullopt;
    // The payload is whatever follows byte 42 and may be empty.
    return LoadPackageInfo{readU32(d, kPackageNumberAt), readU32(d, kPackagePartAt), readU32(d, kPackageVersionAt), d.subspan(kPackageHeaderSize)};
}

Bytes buildLogRequest(std::uint32_t pageAddress)
{
    // 34 bytes: the prefix, the page address at 30 and the checksum byte; no part or version word
    // fits.
    Bytes d = withPrefix(Category::ReadLog, kLogRequestSize);
    writeU32(d, kPackageNumberAt, pageAddress);
    d[29] = static_cast<std::uint8_t>(0x100 - byteSum(d));
    return d;
}

std::optional<LogAnswer> parseLogAnswer(ByteSpan d)
{
    if (d.size() != kLogAnswerSize && d.size() != kLogAnswerShortSize)
        return std::nullopt;
    LogAnswer a;
    a.address = readU32(d, kPackageNumberAt);
    // A 1,054-byte answer lacks the page's last four bytes and the write position: both read as 0.
    Bytes full(kLogAnswerSize, 0);
    std::copy(d.begin(), d.end(), full.begin());
    // The page is copied out of the padded buffer (offsets 34…1057), so LogAnswer owns its bytes,
    // unlike SaveAnswer.
    a.page.assign(full.begin() + kLogRequestSize, full.begin() + kLogRequestSize + kFlashPageSize);
    a.writePosition = readU32(full, kLogWritePositionOffset);
    return a;
}

Bytes buildLogAnswer(std::uint32_t pageAddress, ByteSpan page, std::uint32_t writePosition)
{
    // Starting from the request keeps its prefix, address and checksum byte, as an echo would.
    Bytes d = buildLogRequest(pageAddress);
    d.resize(kLogAnswerSize, 0);
    std::copy_n(page.begin(), std::min(page.size(), kFlashPageSize), d.begin() + kLogRequestSize);
    writeU32(d, kLogWritePositionOffset, writePosition);
    return d;
}

Bytes buildDebugRequest()
{
    return Bytes(kDebugRequestSize, 0);
}

std::vector<DebugRecord> parseDebugAnswer(ByteSpan d)
{
    std::vector<DebugRecord> records;
    // Each record is 20 bytes: name 0…9, value 10…11, time 12…19. A partial last record is
    // dropped, so a 95-byte answer gives 4 records, and bytes past 1,000 are ignored.
    const std::size_t n = std::min(d.size(), kDebugAnswerSize) / 20;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = i * 20;
        records.push_back({readText(d, at, 10), readI16(d, at + 10), readU64(d, at + 12)});
    }
    return records;
}

Bytes buildDebugAnswer(const std::vector<DebugRecord>& records)
{
    Bytes d(kDebugAnswerSize, 0);
    for (std::size_t i = 0; i < records.size() && i < static_cast<std::size_t>(kDebugRecords); ++i) {
        const std::size_t at = i * 20;
        // Names are cut to 9 bytes, so byte 9 of each record stays zero as the terminator. Records
        // past the fiftieth are dropped, and unused slots stay zero, with time 0.
        writeText(d, at, 9, std::string_view(records[i].name).substr(0, 9));
        writeI16(d, at + 10, records[i].value);
        writeU64(d, at + 12, records[i].timeMs);
    }
    return d;
}

Bytes buildLedTestPacket(std::uint32_t redMask, std::uint32_t greenMask)
{
    Bytes d(kLedTestSize, 0);
    const std::string p = prefixOf(Category::Test);
    std::copy(p.begin(), p.end(), d.begin());
    // The masks sit right after the 29-byte prefix field, at 29…32 and 33…36.
    writeU32(d, 29, redMask);
    writeU32(d, 33, greenMask);
    return d;
}

Bytes buildLedTestClose()
{
    Bytes d = buildLedTestPacket(0, 0);
    // Cutting to 29 bytes keeps only the prefix field and drops both masks.
    d.resize(kLedTestCloseSize);
    return d;
}

} // namespace zax
