/*
 * Keeps the LED test choices and the inventory panel names as constant tables, and turns them,
 * together with a device's info block, into datagrams and display texts. ledTestPacket picks a
 * choice by index and builds either the close packet or a mask packet. inventoryPanels takes the
 * names from the name table, and the texts from DSP presence, the eight converter bytes and the
 * LED byte.
 */
#include "admin/DeviceDiagnostics.h"

#include "protocol/Packages.h"

#include <cstdio>

namespace zax {

namespace {

constexpr std::uint32_t kAll = 0xFFFFFFFFu;
constexpr std::uint32_t kEven = 0x55555555u; // LEDs 0, 2, 4 …
constexpr std::uint32_t kOdd = 0xAAAAAAAAu;  // LEDs 1, 3, 5 …

// Array index is the item number ledTestPacket takes; only CLOSE sets close, so ALL OFF still
// sends a mask packet, with both masks zero.
constexpr std::array<LedTestItem, kLedTestItemCount> kLedItems = {{
    {QT_TRANSLATE_NOOP("LedTest", "ALL ON"), kAll, kAll},
    {QT_TRANSLATE_NOOP("LedTest", "ALL OFF"), 0, 0},
    {QT_TRANSLATE_NOOP("LedTest", "GREEN"), 0, kAll},
    {QT_TRANSLATE_NOOP("LedTest", "RED"), kAll, 0},
    {QT_TRANSLATE_NOOP("LedTest", "GREEN OFF"), 0, kEven},
    {QT_TRANSLATE_NOOP("LedTest", "OFF GREEN"), 0, kOdd},
    {QT_TRANSLATE_NOOP("LedTest", "RED OFF"), kEven, 0},
    {QT_TRANSLATE_NOOP("LedTest", "OFF RED"), kOdd, 0},
    {QT_TRANSLATE_NOOP("LedTest", "CLOSE"), 0, 0, true},
}};

constexpr std::array<std::string_view, kInventoryPanelCount> kPanelNames = {
    "iDsp1",    "iDsp2",    "iDsp3",    "iDsp4",    "iDsp5",    "iDsp6",    "iDsp7",     "iDsp8", "iAD_abcd",
    "iAD_efgh", "iAD_ijkl", "iAD_mnop", "iDA_1234", "iDA_5678", "iDA_9_12", "iDA_13_16", "iLed",
};

} // namespace

const std::array<LedTestItem, kLedTestItemCount>& ledTestItems()
{
    return kLedItems;
}

std::optional<Bytes> ledTestPacket(int item)
{
    // Rejects negative and too-large indexes before the array is indexed.
    if (item < 0 || item >= kLedTestItemCount)
        return std::nullopt;
    const LedTestItem& i = kLedItems[static_cast<std::size_t>(item)];
    return i.close ? buildLedTestClose() : buildLedTestPacket(i.redMask, i.greenMask);
}

std::array<InventoryPanel, kInventoryPanelCount> inventoryPanels(const DeviceInfoBlock& info)
{
    std::array<InventoryPanel, kInventoryPanelCount> panels;
    for (std::size_t i = 0; i < panels.size(); ++i)
        panels[i].name = kPanelNames[i];
    // DSP slots 1…8 fill panels 0…7.
    for (int slot = 1; slot <= 8; ++slot)
        panels[static_cast<std::size_t>(slot - 1)].text = info.dspPresent(slot) ? "920" : "X";
    // Converters 0…7 fill panels 8…15, so converter(0) becomes iAD_abcd and converter(7)
    // iDA_13_16.
    for (int i = 0; i < 8; ++i)
        panels[static_cast<std::size_t>(8 + i)].text = std::to_string(info.converter(i));
    panels[16].text = std::to_string(info.led());
    return panels;
}

std::string cpuIdText(const std::array<std::uint32_t, 3>& id)
{
    char buf[32];
    // Each word becomes eight zero-padded uppercase hex digits, e.g. {1, 0xAB, 0} gives
    // "00000001000000AB00000000"; the 24 characters fit the buffer.
    std::snprintf(buf, sizeof buf, "%08X%08X%08X", id[0], id[1], id[2]);
    return buf;
}

std::array<std::uint32_t, 3> cpuIdOf(const DeviceInfoBlock& info)
{
    return {info.cpuIdWord(0), info.cpuIdWord(1), info.cpuIdWord(2)};
}

} // namespace zax
