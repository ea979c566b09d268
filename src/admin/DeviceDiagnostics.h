#pragma once
// The developer tools of the diagnostics page that are plain data: the LED test choices and the
// packets they broadcast, and the texts of the hardware inventory panels.

#include "admin/TranslationMark.h"
#include "protocol/Bytes.h"
#include "protocol/DeviceBlocks.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zax {

// One choice of the LED test: every LED of the front panel red and/or green, alternate LEDs, or
// CLOSE, which ends the test (a packet without masks). The captions are the device's own words,
// marked for translation in the context kLedTestContext.
inline constexpr const char* kLedTestContext = "LedTest";
struct LedTestItem {
    std::string_view text;     // "ALL ON"
    std::uint32_t redMask = 0; // one bit per LED
    std::uint32_t greenMask = 0;
    bool close = false;
};

inline constexpr int kLedTestItemCount = 9;
const std::array<LedTestItem, kLedTestItemCount>& ledTestItems();
// The datagram broadcast for choice `item` (0…8): 37 bytes with the masks, 29 for CLOSE;
// nullopt for another index.
std::optional<Bytes> ledTestPacket(int item);

// The hardware inventory panels, in the order iDsp1 … iDsp8, then iAD_abcd, iAD_efgh, iAD_ijkl,
// iAD_mnop, iDA_1234, iDA_5678, iDA_9_12, iDA_13_16, then iLed.
struct InventoryPanel {
    std::string_view name;
    std::string text;
    bool operator==(const InventoryPanel&) const = default;
};
inline constexpr int kInventoryPanelCount = 17;
// "920" for a DSP chip present, "X" for one missing; the converter and LED bytes as unsigned
// decimals.
std::array<InventoryPanel, kInventoryPanelCount> inventoryPanels(const DeviceInfoBlock& info);

// "%08X%08X%08X" of the CPU identifier (also the name of the device's log file, without ".log").
std::string cpuIdText(const std::array<std::uint32_t, 3>& cpuId);
std::array<std::uint32_t, 3> cpuIdOf(const DeviceInfoBlock& info);

} // namespace zax
