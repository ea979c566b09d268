#include "presets/FieldTable.h"

#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace zax;

TEST(FieldTable, BuiltInTablesDescribeTheRecords)
{
    const FieldTable& in = inputFieldTable();
    const FieldTable& out = outputFieldTable();
    EXPECT_EQ(in.fields.size(), 15u);
    EXPECT_EQ(in.stride, 160u);
    EXPECT_EQ(in.encodedSize(), 68u);
    EXPECT_EQ(out.fields.size(), 18u);
    EXPECT_EQ(out.stride, 229u);
    EXPECT_EQ(out.encodedSize(), 80u);

    // The fields tile each record except the reserved gaps (output 4…7 and 228, input 158…159).
    std::size_t inBytes = 0, outBytes = 0;
    for (const auto& f : in.fields)
        inBytes += f.length();
    for (const auto& f : out.fields)
        outBytes += f.length();
    EXPECT_EQ(inBytes, 158u);
    EXPECT_EQ(outBytes, 229u - 4u - 1u);

    // Entry words: offset in bits 0–15, size 16–23, count 24–31.
    EXPECT_EQ(in.fields[11].word(), 0x0B150010u); // bands: offset 16, code 21, 11 of them
    EXPECT_EQ(out.fields[16].word(), 0x110200B1u); // route volumes: offset 177, 2 bytes, 17
    EXPECT_EQ(FieldEntry::fromWord(0x0B150010u), in.fields[11]);
    EXPECT_EQ(in.fields[11].length(), 132u);

    const Bytes encoded = out.encode();
    ASSERT_EQ(encoded.size(), 80u);
    EXPECT_EQ(readU32(encoded, 0), 18u);
    EXPECT_EQ(readU32(encoded, 4), 229u);
    EXPECT_EQ(parseFieldTable(encoded), out);
}

TEST(FieldTable, ParseRefusesATableCutOff)
{
    const Bytes encoded = inputFieldTable().encode();
    EXPECT_FALSE(parseFieldTable(ByteSpan(encoded).first(encoded.size() - 1)));
    EXPECT_FALSE(parseFieldTable(ByteSpan(encoded).first(7)));
    Bytes huge(8, 0);
    writeU32(huge, 0, 0xFFFFFFFFu); // a count no input can hold
    EXPECT_FALSE(parseFieldTable(huge));
}

// Stored tables that differ from the built-in one: every field the two describe alike is mapped,
// the odd one keeps the destination's value.
TEST(FieldTable, MappingSkipsFieldsThatDiffer)
{
    struct Case {
        std::string name;
        std::function<void(FieldTable&)> change;
        int untouchedField; // index of the built-in field left at its default, −1 none
    };
    const std::vector<Case> cases = {
        {"identical", [](FieldTable&) {}, -1},
        {"extra trailing field", [](FieldTable& t) { t.fields.push_back({200, 4, 1}); }, -1},
        {"missing last field", [](FieldTable& t) { t.fields.pop_back(); }, 14},
        {"count differs", [](FieldTable& t) { t.fields[12].count = 6; }, 12},
        {"size differs", [](FieldTable& t) { t.fields[7].size = 4; }, 7},
        {"absent field", [](FieldTable& t) { t.fields[3].offset = kAbsentField; }, 3},
        {"field past the stored record", [](FieldTable& t) { t.fields[10].offset = 158; }, 10},
    };
    const FieldTable& builtin = inputFieldTable();
    for (const auto& c : cases) {
        FieldTable stored = builtin;
        c.change(stored);
        Bytes record(stored.stride);
        for (std::size_t i = 0; i < record.size(); ++i)
            record[i] = static_cast<std::uint8_t>(0x80 + i);
        Bytes dest(kInputRecordSize, 0xEE);
        mapRecord(dest, builtin, record, stored);
        for (int f = 0; f < static_cast<int>(builtin.fields.size()); ++f) {
            const FieldEntry& e = builtin.fields[static_cast<std::size_t>(f)];
            for (std::size_t b = e.offset; b < e.offset + e.length(); ++b) {
                const std::uint8_t want = f == c.untouchedField ? 0xEE : record[b];
                ASSERT_EQ(dest[b], want) << c.name << ", field " << f << ", byte " << b;
            }
        }
        EXPECT_EQ(dest[158], 0xEE) << c.name; // bytes no field names are never written
    }
}

TEST(FieldTable, MappingFollowsAFieldThatMoved)
{
    // A stored layout with the delay field before everything else: it lands at offset 12.
    FieldTable stored = inputFieldTable();
    stored.fields[10].offset = 200;
    stored.stride = 204;
    Bytes record(stored.stride, 0);
    writeI32(record, 200, 123456);
    ConfigMap image = defaultPreset();
    Bytes body = stored.encode();
    body.insert(body.end(), record.begin(), record.end());
    ASSERT_TRUE(mapRecords(body, RecordKind::Input, 3, 1, image));
    EXPECT_EQ(image.input(3).delay(), 123456);
    EXPECT_EQ(image.input(4).delay(), 0);
}

TEST(FieldTable, MapRecordsStopsAtTheEndOfItsInput)
{
    const ConfigMap source = test::patternedImage(1);
    Bytes body = outputFieldTable().encode();
    for (int c = 1; c <= 4; ++c) {
        const ByteSpan r = recordBytes(source, RecordKind::Output, c);
        body.insert(body.end(), r.begin(), r.end());
    }
    body.resize(body.size() - 100); // the fourth record loses its tail
    ConfigMap image = defaultPreset();
    ASSERT_TRUE(mapRecords(body, RecordKind::Output, 1, 8, image));
    for (int c = 1; c <= 3; ++c)
        EXPECT_TRUE(std::ranges::equal(image.output(c).bytes(), source.output(c).bytes())) << "output " << c;
    EXPECT_EQ(image.output(4).eq(), source.output(4).eq());               // early field present
    EXPECT_EQ(image.output(4).compRatio(), defaultPreset().output(4).compRatio()); // cut off
    EXPECT_EQ(image.output(5).bytes()[0], defaultPreset().output(5).bytes()[0]);

    ConfigMap untouched = defaultPreset();
    EXPECT_FALSE(mapRecords(ByteSpan(body).first(20), RecordKind::Output, 1, 8, untouched));
    EXPECT_EQ(untouched, defaultPreset());
}
