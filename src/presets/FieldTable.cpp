/*
 * Encodes, parses and applies field tables: a count word, a stride word and one packed word per
 * field, each 32 bits. mapRecords parses the table at the start of a buffer and treats the bytes
 * after it as records of the table's stride. It hands each record to mapRecord, which copies
 * fields by table index from the stored layout into the built-in input or output layout. The
 * built-in tables are function-local statics built on first use and returned by reference.
 */
#include "presets/FieldTable.h"

#include <algorithm>

namespace zax {

FieldEntry FieldEntry::fromWord(std::uint32_t w)
{
    // For example, the word 0x01020010 gives offset 16, size 2, count 1. The size cast keeps only
    // bits 16–23.
    return FieldEntry{static_cast<std::uint16_t>(w & 0xFFFF), static_cast<std::uint8_t>(w >> 16),
                      static_cast<std::uint8_t>(w >> 24)};
}

std::uint32_t FieldEntry::word() const
{
    return static_cast<std::uint32_t>(offset) | (static_cast<std::uint32_t>(size) << 16)
        | (static_cast<std::uint32_t>(count) << 24);
}

std::size_t FieldEntry::length() const
{
    // Size code 21 stands for a 12-byte band, so size 21 with count 4 gives 48 bytes, while size 2
    // with count 3 gives 6.
    return (size == kBandElement ? kBandRecordSize : size) * static_cast<std::size_t>(count);
}

void FieldTable::encodeInto(MutableByteSpan b) const
{
    // b must hold encodedSize() bytes; for example, 15 fields need 8 + 60 = 68.
    writeU32(b, 0, static_cast<std::uint32_t>(fields.size()));
    writeU32(b, 4, stride);
    for (std::size_t i = 0; i < fields.size(); ++i)
        writeU32(b, 8 + 4 * i, fields[i].word());
}

Bytes FieldTable::encode() const
{
    Bytes b(encodedSize(), 0);
    encodeInto(b);
    return b;
}

std::optional<FieldTable> parseFieldTable(ByteSpan b)
{
    if (b.size() < 8)
        return std::nullopt;
    // The count is compared with how many 4-byte entries fit after the 8-byte prefix before
    // anything is reserved, so an oversized count is refused. For example, a 20-byte span holds at
    // most 3 entries.
    const std::uint64_t n = readU32(b, 0);
    if (n > (b.size() - 8) / 4)
        return std::nullopt;
    FieldTable t;
    t.stride = readU32(b, 4);
    t.fields.reserve(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < n; ++i)
        t.fields.push_back(FieldEntry::fromWord(readU32(b, 8 + 4 * i)));
    return t;
}

namespace {

FieldEntry f(std::uint16_t offset, std::uint8_t size, std::uint8_t count)
{
    return FieldEntry{offset, size, count};
}

} // namespace

const FieldTable& inputFieldTable()
{
    // The order of entries is what mapRecord matches on: a stored table is aligned to these
    // entries by index, so entries must keep their positions.
    static const FieldTable t{
        static_cast<std::uint32_t>(kInputRecordSize),
        {f(in::eq, 1, 1), f(1, 1, 1), f(2, 1, 1), f(in::invert, 1, 1), f(in::noise, 1, 1), f(in::mute, 1, 1),
         f(in::phantom, 1, 1), f(in::volume, 2, 1), f(in::insideVolume, 2, 1), f(in::gain, 1, 1),
         f(in::delay, 4, 1), f(in::bands, kBandElement, kBandSlots), f(in::name, 1, in::nameWidth),
         f(in::masterMute, 1, 1), f(in::masterVolume, 2, 1)}};
    return t;
}

const FieldTable& outputFieldTable()
{
    static const FieldTable t{
        static_cast<std::uint32_t>(kOutputRecordSize),
        {f(out::eq, 1, 1), f(out::comp, 1, 1), f(out::invert, 1, 1), f(out::mute, 1, 1), f(out::volume, 2, 1),
         f(out::insideVolume, 2, 1), f(out::gain, 1, 1), f(out::delay, 4, 1),
         f(out::bands, kBandElement, kBandSlots), f(out::name, 1, out::nameWidth), f(out::compRatio, 4, 1),
         f(out::compThreshold, 4, 1), f(out::compAttack, 4, 1), f(out::compRelease, 4, 1), f(out::compGain, 4, 1),
         f(out::autoComp, 1, 1), f(out::routeVolume, 2, out::routeEntries), f(out::routeMute, 1, out::routeEntries)}};
    return t;
}

const FieldTable& builtinTable(RecordKind kind)
{
    return kind == RecordKind::Input ? inputFieldTable() : outputFieldTable();
}

void mapRecord(MutableByteSpan dest, const FieldTable& builtin, ByteSpan stored, const FieldTable& storedTable)
{
    // Loops to the longer table's length but skips indexes past the shorter one, so extra entries
    // on either side are ignored.
    const std::size_t n = std::max(builtin.fields.size(), storedTable.fields.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= builtin.fields.size() || i >= storedTable.fields.size())
            continue;
        const FieldEntry& b = builtin.fields[i];
        const FieldEntry& s = storedTable.fields[i];
        // A field absent on either side, or with a different size or count, is not converted; dest
        // keeps its value.
        if (b.absent() || s.absent() || b.size != s.size || b.count != s.count)
            continue;
        const std::size_t len = s.length();
        // Both ends are bounded: the stored record may be cut short at the end of the buffer, and
        // dest is the built-in record.
        if (s.offset + len > stored.size() || b.offset + len > dest.size())
            continue;
        std::copy_n(stored.begin() + s.offset, len, dest.begin() + b.offset);
    }
}

MutableByteSpan recordBytes(ConfigMap& image, RecordKind kind, int channel)
{
    return kind == RecordKind::Input ? MutableByteSpan(image.input(channel).bytes())
                                     : MutableByteSpan(image.output(channel).bytes());
}

ByteSpan recordBytes(const ConfigMap& image, RecordKind kind, int channel)
{
    return kind == RecordKind::Input ? ByteSpan(image.input(channel).bytes()) : ByteSpan(image.output(channel).bytes());
}

bool mapRecords(ByteSpan tableAndRecords, RecordKind kind, int firstChannel, int count, ConfigMap& image)
{
    const auto table = parseFieldTable(tableAndRecords);
    if (!table)
        return false;
    const FieldTable& builtin = builtinTable(kind);
    // Records start right after the table. With 15 entries the table ends at byte 68, so record r
    // starts at 68 + r × stride.
    const std::uint64_t first = table->encodedSize();
    for (int r = 0; r < count; ++r) {
        const int channel = firstChannel + r;
        // A channel outside 1…kMaxChannels stops the loop. Records already mapped stay mapped and
        // true is still returned.
        if (channel < 1 || channel > kMaxChannels)
            break;
        const std::uint64_t begin = first + static_cast<std::uint64_t>(r) * table->stride;
        if (begin >= tableAndRecords.size())
            break;
        // The last record may be shorter than the stride; mapRecord skips the fields that would
        // run past its end.
        const auto available = static_cast<std::size_t>(
            std::min<std::uint64_t>(table->stride, tableAndRecords.size() - begin));
        mapRecord(recordBytes(image, kind, channel), builtin,
                  tableAndRecords.subspan(static_cast<std::size_t>(begin), available), *table);
    }
    return true;
}

} // namespace zax
