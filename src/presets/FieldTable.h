#pragma once
// The self-description that precedes stored records (flash blocks, preset files, preset-read
// answers): a field count, the record stride and one entry per field. Records written by
// another firmware generation are read through it, so a field that moved, grew or disappeared
// is mapped by position in the table rather than by its offset.

#include "protocol/Bytes.h"
#include "protocol/ParameterImage.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zax {

enum class RecordKind { Input, Output };

inline constexpr std::uint16_t kAbsentField = 0xFFFF; // offset of a field that does not exist
inline constexpr std::uint8_t kBandElement = 21;       // size code of one 12-byte equaliser band

// One field: bits 0–15 offset in the record, 16–23 element size, 24–31 element count.
struct FieldEntry {
    std::uint16_t offset = kAbsentField;
    std::uint8_t size = 0;
    std::uint8_t count = 0;

    static FieldEntry fromWord(std::uint32_t w);
    std::uint32_t word() const;
    bool absent() const { return offset == kAbsentField; }
    std::size_t length() const; // bytes: size × count, or 12 × count for bands
    bool operator==(const FieldEntry&) const = default;
};

struct FieldTable {
    std::uint32_t stride = 0; // record length in bytes
    std::vector<FieldEntry> fields;

    std::size_t encodedSize() const { return 8 + 4 * fields.size(); }
    // Writes count, stride and entries at the start of `b` (at least encodedSize() bytes).
    void encodeInto(MutableByteSpan b) const;
    Bytes encode() const;
    bool operator==(const FieldTable&) const = default;
};

// The table at the start of `b`; nullopt when `b` cannot hold the count, the stride and all the
// entries the count announces.
std::optional<FieldTable> parseFieldTable(ByteSpan b);

// The application's own `InputConfigMap` (15 fields, stride 160) and `OutputConfigMap`
// (18 fields, stride 229) descriptions.
const FieldTable& inputFieldTable();
const FieldTable& outputFieldTable();
const FieldTable& builtinTable(RecordKind kind);

// Copies every field that both tables describe alike (same index, same size and count, neither
// absent) from `stored` to `dest`. Fields the stored table lacks keep their value in `dest`;
// stored fields the built-in table lacks are dropped. A stored field reaching past the bytes of
// `stored` (a damaged or foreign table) is skipped instead of read past the record.
void mapRecord(MutableByteSpan dest, const FieldTable& builtin, ByteSpan stored, const FieldTable& storedTable);

// A field table followed by records of its stride, as carried by a flash block body and a
// preset-read answer: maps up to `count` records onto the image's `kind` records, the first of
// them being channel `firstChannel` (1…16). Records missing from the end of `tableAndRecords`
// are left as they are. Returns false (and changes nothing) when the table itself is cut off.
bool mapRecords(ByteSpan tableAndRecords, RecordKind kind, int firstChannel, int count, ConfigMap& image);

// The bytes of channel `channel`'s record of `kind` inside an image.
MutableByteSpan recordBytes(ConfigMap& image, RecordKind kind, int channel);
ByteSpan recordBytes(const ConfigMap& image, RecordKind kind, int channel);

} // namespace zax
