#pragma once
// Where things live in the device's flash. The addresses travel on the wire (backup pages, log
// pages) and fix the layout of backup files, whose flash image starts at kFlashBase.

#include <cstddef>
#include <cstdint>

namespace zax {

inline constexpr std::uint32_t kFlashBase = 0x08023800;
inline constexpr std::size_t kFlashImageSize = 131072;     // bytes of a backup file's flash image
inline constexpr int kParamSlots = 43;                     // 2,048-byte parameter slots from kFlashBase
inline constexpr std::uint32_t kLogRingAddress = 0x08039000;
inline constexpr std::size_t kLogRingSize = 18432;         // 2,304 entries of 8 bytes
inline constexpr std::uint32_t kMacPageAddress1 = 0x0803D800;
inline constexpr std::uint32_t kMacPageAddress2 = 0x0803DC00;
inline constexpr std::size_t kMacPagesSize = 2048;         // both pages
inline constexpr std::uint32_t kSerialAddress = 0x0803E814;
inline constexpr std::uint32_t kConfigFilenameAddress = kSerialAddress + 84;
inline constexpr std::size_t kFlashTextMax = 84;           // longest serial or file-name string read
inline constexpr int kBackupPages = 114;                   // 1,024-byte pages 0x08023800 … 0x0803FC00

constexpr std::size_t flashOffset(std::uint32_t address) { return address - kFlashBase; }

} // namespace zax
