// Preset files, flash images, flash blocks and field tables, the first byte choosing which (its
// top bit seals the blocks first, so that the checksum lets the input through). A preset file that
// loads reads the same when this program writes it again, and the same through the packages that
// load it into a device (when its records fit them); the block scan picks the newest sound copy of
// each block; a field table reads back as it was written; mapping records writes only the records
// named.

#include "FuzzInput.h"

#include "presets/BlockScan.h"
#include "presets/FieldTable.h"
#include "presets/ParamBlock.h"
#include "presets/PresetFile.h"
#include "presets/TransferPackages.h"

namespace {

using namespace zax;
using namespace zax::fuzz;

void seal(MutableByteSpan block)
{
    block[kBlockChecksumOffset] = 0;
    block[kBlockChecksumOffset] = static_cast<std::uint8_t>(0x100 - byteSum(block));
}

void sealWholeBlocks(Bytes& b)
{
    for (std::size_t at = 0; at + kParamBlockSize <= b.size(); at += kParamBlockSize)
        seal(MutableByteSpan(b).subspan(at, kParamBlockSize));
}

void presetFile(const Bytes& file)
{
    const PresetFileRead r = readPresetFile(file);
    if (file.size() < kPresetFileSize) {
        ZAX_FUZZ_CHECK(r.error == PresetFileError::TooShort);
        return;
    }
    if (r.error != PresetFileError::None) {
        // A block that fails its checksum, or one that adds up but is no preset section.
        ZAX_FUZZ_CHECK((r.error == PresetFileError::Damaged || r.error == PresetFileError::Malformed)
                       && r.damagedBlock >= 0 && r.damagedBlock < 4);
        return;
    }
    const PresetFileRead again = readPresetFile(encodePresetFile(r.image));
    ZAX_FUZZ_CHECK(again.error == PresetFileError::None && again.image == r.image);

    // The packages that load the file into preset 3 of a device carry the same preset, as long as
    // a table and four records fit the 1,024 bytes of a package: longer records (a foreign layout)
    // reach the device cut.
    for (int s = 0; s < kSectionsPerPreset; ++s) {
        const ByteSpan body = ByteSpan(file).subspan(static_cast<std::size_t>(s) * kParamBlockSize + kBlockBodyOffset);
        if (8 + 4 * std::uint64_t{readU32(body, 0)} + 4 * std::uint64_t{readU32(body, 4)} > kLoadPayloadSize)
            return;
    }
    const auto packages = buildPresetLoadPackages(3, file);
    ZAX_FUZZ_CHECK(packages.size() == 9);
    ConfigMap loaded = defaultPreset();
    for (std::size_t k = 0; k < packages.size(); ++k) {
        const auto info = parseLoadPackage(packages[k].payload);
        ZAX_FUZZ_CHECK(info && packages[k].payload.size() <= TPackage::kMaxPayload + 66);
        if (k == 8) {
            ZAX_FUZZ_CHECK(info->package == kLoadEndPackage);
            break;
        }
        ZAX_FUZZ_CHECK(info->package == kLoadFirstPresetPackage + 2 && info->part == k);
        (void)decodePresetPart(info->payload.first(kLoadPayloadSize), static_cast<int>(k), loaded);
    }
    ZAX_FUZZ_CHECK(loaded == r.image);
}

void flashImage(const Bytes& flash)
{
    const BlockScan scan = scanBlocks(flash);
    for (int p = 1; p <= kPresetCount; ++p) {
        for (int s = 0; s < kSectionsPerPreset; ++s) {
            const auto& ref = scan.section(p, s);
            std::optional<BlockRef> expected;
            for (int slot = 0; slot < kParamSlots; ++slot) {
                const ByteSpan b = slotBytes(flash, slot);
                if (b.empty() || blockId(b) != presetBlockId(p, s) || !blockChecksumOk(b))
                    continue;
                if (!expected || blockSequence(b) > expected->sequence)
                    expected = BlockRef{slot, blockSequence(b)};
            }
            ZAX_FUZZ_CHECK(ref == expected);
        }
        (void)decodePreset(p, flash, scan);
    }
    if (scan.config)
        ZAX_FUZZ_CHECK(blockId(slotBytes(flash, scan.config->slot)) == kConfigBlockId);
}

// Only channels first … first + count − 1 of `kind` may differ.
void onlyRecords(const ConfigMap& before, const ConfigMap& after, RecordKind kind, int first, int count)
{
    for (RecordKind k : {RecordKind::Input, RecordKind::Output})
        for (int ch = 1; ch <= kMaxChannels; ++ch) {
            if (k == kind && ch >= first && ch < first + count)
                continue;
            const ByteSpan a = recordBytes(before, k, ch), b = recordBytes(after, k, ch);
            ZAX_FUZZ_CHECK(std::equal(a.begin(), a.end(), b.begin()));
        }
}

void fieldTable(Input& in)
{
    const RecordKind kind = in.flag() ? RecordKind::Output : RecordKind::Input;
    const int first = static_cast<int>(in.byte() % 20) - 2;
    const int count = in.byte() % 10;
    const ByteSpan b = in.rest();
    const auto table = parseFieldTable(b);
    ZAX_FUZZ_CHECK(table.has_value() == (b.size() >= 8 && readU32(b, 0) <= (b.size() - 8) / 4));
    ConfigMap image = defaultPreset();
    const bool mapped = mapRecords(b, kind, first, count, image);
    ZAX_FUZZ_CHECK(mapped == table.has_value());
    if (!table) {
        ZAX_FUZZ_CHECK(image == defaultPreset());
        return;
    }
    const Bytes again = table->encode();
    ZAX_FUZZ_CHECK(again.size() <= b.size() && std::equal(again.begin(), again.end(), b.begin()));
    onlyRecords(defaultPreset(), image, kind, first, count);

    // A built-in table maps a record of its own layout field for field.
    ConfigMap source = defaultPreset();
    const ByteSpan rec = b.subspan(again.size());
    MutableByteSpan dest = recordBytes(source, kind, 1);
    std::copy_n(rec.begin(), std::min(rec.size(), dest.size()), dest.begin());
    ConfigMap copy = defaultPreset();
    mapRecord(recordBytes(copy, kind, 1), builtinTable(kind), recordBytes(source, kind, 1), builtinTable(kind));
    const ByteSpan x = recordBytes(copy, kind, 1), y = recordBytes(source, kind, 1);
    for (const FieldEntry& f : builtinTable(kind).fields)
        if (!f.absent())
            ZAX_FUZZ_CHECK(std::equal(x.begin() + f.offset, x.begin() + f.offset + static_cast<std::ptrdiff_t>(f.length()),
                                      y.begin() + f.offset));
}

void block(Input& in)
{
    const int part = static_cast<int>(in.byte() % 10) - 1;
    const ByteSpan b = in.rest();
    ConfigMap image = defaultPreset();
    const bool ok = decodePresetPart(b, part, image);
    if (part < 0 || part >= 8)
        ZAX_FUZZ_CHECK(!ok && image == defaultPreset());
    else
        onlyRecords(defaultPreset(), image, part < 4 ? RecordKind::Input : RecordKind::Output, 1 + 4 * (part % 4), 4);
    if (part >= 0 && part < 8) {
        const Bytes payload = sectionPartPayload(b, part);
        ZAX_FUZZ_CHECK(payload.size() <= kLoadPayloadSize);
    }
    ConfigMap section = defaultPreset();
    const int s = (part + 4) % kSectionsPerPreset;
    (void)decodeSection(b, s, section);
    onlyRecords(defaultPreset(), section, sectionKind(s), sectionFirstChannel(s), kRecordsPerSection);
    (void)configFromBlock(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    const std::uint8_t selector = in.byte();
    switch (selector % 4) {
    case 0:
    case 1: {
        const ByteSpan rest = in.rest();
        Bytes b(rest.begin(), rest.end());
        if (selector & 0x80)
            sealWholeBlocks(b);
        if (selector % 4 == 0)
            presetFile(b);
        else
            flashImage(b);
        break;
    }
    case 2: fieldTable(in); break;
    case 3: block(in); break;
    }
    return 0;
}
