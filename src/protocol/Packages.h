#pragma once
// Binary request and answer packages of the bulk transfers: link blocks, preset reads, preset
// store, backup pages, restore packages, event-log pages, debug records and the LED test.
// Builders produce the exact bytes; parsers read only inside the datagram they are given.

#include "protocol/Bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zax {

// One queued outgoing datagram.
struct TPackage {
    static constexpr std::size_t kMaxPayload = 1500;
    Bytes payload;      // at most kMaxPayload bytes
    int port = 0;       // destination UDP port
    int length = 0;     // payload length sent
    std::uint8_t lastMark = 0; // kLastPackageMark on the final package of a restore

    static TPackage text(std::string_view message, int port);
    static TPackage bytes(Bytes payload, int port, std::uint8_t lastMark = 0);
    bool operator==(const TPackage&) const = default;
};
inline constexpr std::uint8_t kLastPackageMark = 2;

// ---- link and preset reads (port 905), 42-byte header --------------------------------------

inline constexpr std::size_t kPackageHeaderSize = 42;
inline constexpr std::size_t kPrefixField = 29; // zero-padded prefix text

// Every request of the bulk transfers carries the numbers its answer echoes at the same places:
// the preset or package number (or the page address) and the part or block, then the version.
inline constexpr std::size_t kPackageNumberAt = 30;
inline constexpr std::size_t kPackagePartAt = 34;
inline constexpr std::size_t kPackageVersionAt = 38;

// The number at offset 30 and the part at offset 34; 0 when the datagram is too short to hold it.
std::uint32_t packageNumber(ByteSpan d);
std::uint32_t packagePart(ByteSpan d);

enum class LinkBlock : std::uint32_t { GlobalConfig = 0, DeviceInfo = 1 };

// origin: 1 for the requests of a connection, 0 for a reload requested by the device.
Bytes buildLinkPackage(LinkBlock block, std::uint8_t origin);

inline constexpr std::uint32_t kCurrentPreset = 255;
// preset 1…8 or 255 (the device's current preset); part 0…7; origin 1 while linking.
Bytes buildPresetReadRequest(std::uint32_t preset, std::uint32_t part, std::uint8_t origin);

// Header words shared by link and preset requests and their answers.
struct PackageHeader {
    std::string prefix;     // text of the first 29 bytes up to the first zero
    std::uint8_t flag = 0;  // byte 29
    std::uint32_t word30 = 0;
    std::uint32_t word34 = 0;
    std::uint32_t word38 = 0;
};
std::optional<PackageHeader> parsePackageHeader(ByteSpan d);

inline constexpr std::size_t kPresetAnswerMax = 1066; // bytes read of a preset-read answer

// Answer of the device to a link or preset request: the request header echoed, payload at 42.
Bytes buildPresetAnswer(ByteSpan request, ByteSpan payload);

// ---- preset store (port 906) --------------------------------------------------------------

// One byte: the preset 1…8 to store the device's live state into, 255 for its current preset.
Bytes buildStoreDatagram(std::uint8_t preset);

// ---- backup pages (port 908) --------------------------------------------------------------

inline constexpr std::size_t kSaveRequestSize = 38;
inline constexpr std::size_t kFlashPageSize = 1024;
inline constexpr std::size_t kSaveAnswerSize = kSaveRequestSize + kFlashPageSize; // 1,062
inline constexpr std::uint32_t kBackupEndAddress = 0x08040000;

Bytes buildSaveRequest(std::uint32_t pageAddress);
struct SaveAnswer {
    std::uint32_t address = 0;
    ByteSpan page; // 1,024 bytes inside the datagram
};
// Needs the 38-byte header and the whole page.
std::optional<SaveAnswer> parseSaveAnswer(ByteSpan d);
Bytes buildSaveAnswer(ByteSpan request, ByteSpan page);

// ---- restore packages (port 907) ----------------------------------------------------------

inline constexpr std::size_t kLoadPackageSize = 1066;
inline constexpr std::size_t kLoadPayloadSize = 1024;
inline constexpr std::uint32_t kLoadConfigPackage = 128;
inline constexpr std::uint32_t kLoadFirstPresetPackage = 129; // 129…136 = presets 1…8
inline constexpr std::uint32_t kLoadEndPackage = 137;

Bytes buildLoadPackage(std::uint32_t package, std::uint32_t part, ByteSpan payload);
// The device echoes each package; an answer is accepted when it is at least 42 bytes long and
// equals the same number of leading bytes of the package in flight.
bool loadAnswerAccepted(ByteSpan answer, ByteSpan inFlight);
struct LoadPackageInfo {
    std::uint32_t package = 0;
    std::uint32_t part = 0;
    std::uint32_t version = 0;
    ByteSpan payload; // the bytes after the header that the datagram carries
};
std::optional<LoadPackageInfo> parseLoadPackage(ByteSpan d);

// ---- event-log pages (port 903) -----------------------------------------------------------

inline constexpr std::size_t kLogRequestSize = 34;
inline constexpr std::size_t kLogAnswerSize = 1062;
inline constexpr std::size_t kLogAnswerShortSize = 1054;
inline constexpr std::size_t kLogWritePositionOffset = 1058;

Bytes buildLogRequest(std::uint32_t pageAddress);
struct LogAnswer {
    std::uint32_t address = 0;
    Bytes page;                  // 1,024 bytes
    std::uint32_t writePosition = 0; // zero in a 1,054-byte answer
};
// Accepts 1,062- and 1,054-byte answers (the missing tail reads as zero); others are ignored.
std::optional<LogAnswer> parseLogAnswer(ByteSpan d);
Bytes buildLogAnswer(std::uint32_t pageAddress, ByteSpan page, std::uint32_t writePosition);

// ---- debug records (port 904) and probe text (from port 912) ------------------------------

inline constexpr std::size_t kDebugRequestSize = 1024;
inline constexpr std::size_t kDebugAnswerSize = 1000;
inline constexpr int kDebugRecords = 50;

Bytes buildDebugRequest();
struct DebugRecord {
    std::string name;          // up to 10 bytes, zero-terminated
    std::int16_t value = 0;
    std::uint64_t timeMs = 0;  // 0 marks an empty record
    bool operator==(const DebugRecord&) const = default;
};
// Reads the first 1,000 bytes as fifty records; a shorter answer gives the records it holds whole.
std::vector<DebugRecord> parseDebugAnswer(ByteSpan d);
Bytes buildDebugAnswer(const std::vector<DebugRecord>& records);

// ---- LED test (broadcast, port 910) -------------------------------------------------------

inline constexpr std::size_t kLedTestSize = 37;
inline constexpr std::size_t kLedTestCloseSize = 29;
Bytes buildLedTestPacket(std::uint32_t redMask, std::uint32_t greenMask);
Bytes buildLedTestClose(); // the first 29 bytes only

} // namespace zax
