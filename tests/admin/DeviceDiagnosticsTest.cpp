/*
 * Checks the diagnostics helpers that need no widgets. It covers each LED test item's text and
 * packet bytes, the inventory panel texts built from a device info block, and the CPU id text made
 * from three words.
 */
#include "admin/DeviceDiagnostics.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zax;

TEST(DeviceDiagnostics, LedTestPackets)
{
    // Each row gives an item's index, its menu text, its packet size and the red and green masks
    // expected in it.
    const struct {
        int item;
        const char* text;
        std::size_t size;
        std::uint32_t red, green;
    } cases[] = {
        {0, "ALL ON", 37, 0xFFFFFFFF, 0xFFFFFFFF}, {1, "ALL OFF", 37, 0, 0},
        {2, "GREEN", 37, 0, 0xFFFFFFFF},           {3, "RED", 37, 0xFFFFFFFF, 0},
        {4, "GREEN OFF", 37, 0, 0x55555555},       {5, "OFF GREEN", 37, 0, 0xAAAAAAAA},
        {6, "RED OFF", 37, 0x55555555, 0},         {7, "OFF RED", 37, 0xAAAAAAAA, 0},
        {8, "CLOSE", 29, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ledTestItems()[static_cast<std::size_t>(c.item)].text, c.text);
        const auto p = ledTestPacket(c.item);
        ASSERT_TRUE(p) << c.item;
        ASSERT_EQ(p->size(), c.size) << c.text;
        // The length 16 includes the literal's explicit trailing zero byte, so the header's
        // terminator is checked too.
        EXPECT_EQ(std::memcmp(p->data(), "[TAVO_ZAX|test|\0", 16), 0) << c.text;
        // Bytes 16 to 28 are zero in every packet, the short one included.
        for (std::size_t i = 16; i < 29; ++i)
            EXPECT_EQ((*p)[i], 0) << c.text << " byte " << i;
        // Only the 37-byte packets carry masks, as big words at offsets 29 and 33; the 29-byte
        // CLOSE packet ends before them.
        if (c.size == 37) {
            EXPECT_EQ(readU32(*p, 29), c.red) << c.text;
            EXPECT_EQ(readU32(*p, 33), c.green) << c.text;
        }
    }
    // Indexes outside 0 to 8 give no packet at all.
    EXPECT_FALSE(ledTestPacket(-1));
    EXPECT_FALSE(ledTestPacket(9));
}

TEST(DeviceDiagnostics, InventoryPanels)
{
    DeviceInfoBlock info;
    info.setDspPresent(1, true);
    info.setDspPresent(3, true);
    // The eighth chip is marked by writing its byte directly, so iDsp8 shows "920" without
    // setDspPresent.
    info.bytes[DeviceInfoBlock::kDspChips + 7] = 0x80; // any non-zero byte is a chip
    // The extremes 0 and 255 must come out as plain decimal text.
    const std::uint8_t converters[8] = {4, 4, 3, 0, 2, 2, 2, 255};
    for (int i = 0; i < 8; ++i)
        info.setConverter(i, converters[i]);
    info.setLed(7);

    const auto p = inventoryPanels(info);
    const std::pair<const char*, const char*> expected[] = {
        {"iDsp1", "920"},   {"iDsp2", "X"},     {"iDsp3", "920"},    {"iDsp4", "X"},        {"iDsp5", "X"},
        {"iDsp6", "X"},     {"iDsp7", "X"},     {"iDsp8", "920"},    {"iAD_abcd", "4"},     {"iAD_efgh", "4"},
        {"iAD_ijkl", "3"},  {"iAD_mnop", "0"},  {"iDA_1234", "2"},   {"iDA_5678", "2"},     {"iDA_9_12", "2"},
        {"iDA_13_16", "255"}, {"iLed", "7"},
    };
    // Panels are compared in order against the expected names and texts.
    for (std::size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p[i].name, expected[i].first) << i;
        EXPECT_EQ(p[i].text, expected[i].second) << expected[i].first;
    }
}

TEST(DeviceDiagnostics, CpuIdText)
{
    // Each word becomes eight uppercase hex digits, zero-padded, and the three are joined. {0, 0,
    // 1} therefore gives 23 zeros followed by 1.
    EXPECT_EQ(cpuIdText({0x0031A5C3, 0x34385107, 0xA0363646}), "0031A5C334385107A0363646");
    EXPECT_EQ(cpuIdText({0, 0, 1}), "000000000000000000000001");
}
