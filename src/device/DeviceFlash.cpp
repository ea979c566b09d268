/*
 * Keeps the simulated flash as one backup image and writes into it at device addresses through
 * flashOffset. Parameter blocks sit in fixed slots, and each is rewritten with a bumped sequence
 * only when its body differs; loading takes whatever blocks scanBlocks finds. Log entries are 8
 * bytes written at m_writePosition, which wraps inside the ring and erases each 1,024-byte page as
 * it is entered.
 */
#include "device/DeviceFlash.h"

#include "presets/BlockScan.h"
#include "presets/FlashMap.h"
#include "presets/ParamBlock.h"

#include <algorithm>

namespace zax::device {

namespace {
constexpr int kConfigSlot = 32; // slots 0…31: preset p section s at (p − 1) × 4 + s
}

DeviceFlash::DeviceFlash() : m_writePosition(kLogRingAddress)
{
    // Erased flash reads 0xFF: the log ring, the MAC pages and the free parameter slots.
    auto flash = m_image.flash();
    // Parameter slots start at the image's first byte.
    std::fill(flash.begin(), flash.begin() + static_cast<std::ptrdiff_t>(kParamSlots * kParamBlockSize), 0xFF);
    // One fill covers the ring and the MAC pages, which follow it.
    std::fill_n(flash.begin() + static_cast<std::ptrdiff_t>(flashOffset(kLogRingAddress)), kLogRingSize + kMacPagesSize, 0xFF);
}

void DeviceFlash::storeParameters(const DeviceModel& model)
{
    auto flash = m_image.flash();
    auto write = [&](int slot, ParamBlock block) {
        auto at = flash.begin() + static_cast<std::ptrdiff_t>(slot * static_cast<int>(kParamBlockSize));
        const ByteSpan old(&*at, kParamBlockSize);
        // A slot with another id or a bad checksum is no previous generation, and the sequence
        // restarts at 1.
        const bool wasBlock = blockId(old) == block.id() && blockChecksumOk(old);
        // Same content (apart from the header): keep the generation as it is.
        if (wasBlock && std::equal(old.begin() + 16, old.end(), block.bytes.begin() + 16))
            return;
        // An old sequence of 5 with a changed body gives 6.
        const std::int32_t sequence = wasBlock ? blockSequence(old) + 1 : 1;
        writeI32(block.bytes, 0, sequence);
        block.bytes[8] = 0;
        block.seal();
        std::copy(block.bytes.begin(), block.bytes.end(), at);
    };
    // Preset 3, section 2 lands in slot 10.
    for (int p = 1; p <= kPresetCount; ++p)
        for (int s = 0; s < kSectionsPerPreset; ++s)
            write((p - 1) * kSectionsPerPreset + s, ParamBlock::encodePreset(model.preset(p), p, s));
    write(kConfigSlot, ParamBlock::encodeConfig(model.config));
}

void DeviceFlash::loadParameters(DeviceModel& model) const
{
    const BlockScan scan = scanBlocks(m_image.flash());
    for (int p = 1; p <= kPresetCount; ++p)
        model.preset(p) = decodePreset(p, m_image.flash(), scan);
    // Without a config block the model keeps its current configuration.
    if (scan.config)
        model.config = configFromBlock(slotBytes(m_image.flash(), scan.config->slot));
}

void DeviceFlash::appendLog(std::uint32_t runningTenths, std::uint16_t code, std::uint16_t parameter)
{
    const std::size_t at = flashOffset(m_writePosition);
    auto flash = m_image.flash();
    writeU32(flash, at, runningTenths);
    // The code goes in the low half and the parameter in the high half: code 40, parameter 1 gives
    // 0x00010028.
    writeU32(flash, at + 4, static_cast<std::uint32_t>(code) | (static_cast<std::uint32_t>(parameter) << 16));
    m_writePosition += 8;
    if (m_writePosition >= kLogRingAddress + kLogRingSize)
        m_writePosition = kLogRingAddress;
    // The device erases a page before it writes the page's first entry.
    if ((m_writePosition - kLogRingAddress) % 1024 == 0) {
        // The new position starts a page, so the whole page is erased now, dropping the oldest
        // entries stored there, and the next entries are written into erased bytes.
        std::fill_n(flash.begin() + static_cast<std::ptrdiff_t>(flashOffset(m_writePosition)), 1024, 0xFF);
    }
}

int DeviceFlash::logCount() const
{
    int n = 0;
    const auto ring = m_image.logRing();
    for (std::size_t i = 0; i < kLogRingSize; i += 8)
        n += readU32(ring, i) != 0xFFFFFFFFu;
    return n;
}

void DeviceFlash::setMacRecord(int index, const std::array<std::uint8_t, 6>& mac)
{
    // Records are 8 bytes apart from the start of the first MAC page: index 2 starts at byte 16.
    const std::size_t at = flashOffset(kMacPageAddress1) + static_cast<std::size_t>(index) * 8;
    auto flash = m_image.flash();
    std::copy(mac.begin(), mac.end(), flash.begin() + static_cast<std::ptrdiff_t>(at));
    flash[at + 6] = 0;
    flash[at + 7] = 0;
}

void DeviceFlash::setStrings(const std::string& serial, const std::string& configFilename)
{
    auto flash = m_image.flash();
    // Each text is cut to kFlashTextMax − 1 characters before writeText gets it.
    writeText(flash, flashOffset(kSerialAddress), kFlashTextMax, serial.substr(0, kFlashTextMax - 1));
    writeText(flash, flashOffset(kConfigFilenameAddress), kFlashTextMax, configFilename.substr(0, kFlashTextMax - 1));
}

Bytes DeviceFlash::page(std::uint32_t address) const
{
    Bytes out(1024, 0);
    // The whole page must lie inside the image; otherwise the zeros come back.
    if (address < kFlashBase || address - kFlashBase + 1024 > kFlashImageSize)
        return out;
    const auto flash = m_image.flash();
    std::copy_n(flash.begin() + static_cast<std::ptrdiff_t>(address - kFlashBase), 1024, out.begin());
    return out;
}

} // namespace zax::device
