#pragma once
// Little-endian access to packed records. The device's records put 16- and 32-bit fields at
// any offset, so every access goes through these helpers instead of casting to a struct.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zax {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;
using MutableByteSpan = std::span<std::uint8_t>;

inline std::uint16_t readU16(ByteSpan b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline std::int16_t readI16(ByteSpan b, std::size_t at)
{
    return static_cast<std::int16_t>(readU16(b, at));
}
inline std::uint32_t readU32(ByteSpan b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8)
        | (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline std::int32_t readI32(ByteSpan b, std::size_t at)
{
    return static_cast<std::int32_t>(readU32(b, at));
}
inline std::uint64_t readU64(ByteSpan b, std::size_t at)
{
    return static_cast<std::uint64_t>(readU32(b, at)) | (static_cast<std::uint64_t>(readU32(b, at + 4)) << 32);
}
inline float readF32(ByteSpan b, std::size_t at)
{
    std::uint32_t bits = readU32(b, at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

inline void writeU16(MutableByteSpan b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void writeI16(MutableByteSpan b, std::size_t at, std::int16_t v)
{
    writeU16(b, at, static_cast<std::uint16_t>(v));
}
inline void writeU32(MutableByteSpan b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void writeI32(MutableByteSpan b, std::size_t at, std::int32_t v)
{
    writeU32(b, at, static_cast<std::uint32_t>(v));
}
inline void writeU64(MutableByteSpan b, std::size_t at, std::uint64_t v)
{
    writeU32(b, at, static_cast<std::uint32_t>(v));
    writeU32(b, at + 4, static_cast<std::uint32_t>(v >> 32));
}
inline void writeF32(MutableByteSpan b, std::size_t at, float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    writeU32(b, at, bits);
}

// Text of a zero-terminated character field of at most `width` bytes.
inline std::string readText(ByteSpan b, std::size_t at, std::size_t width)
{
    std::string s;
    for (std::size_t i = 0; i < width && b[at + i] != 0; ++i)
        s.push_back(static_cast<char>(b[at + i]));
    return s;
}

// Writes exactly `width` bytes: the text (already cut to fit) followed by zero bytes.
inline void writeText(MutableByteSpan b, std::size_t at, std::size_t width, std::string_view text)
{
    for (std::size_t i = 0; i < width; ++i)
        b[at + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
}

// Byte sum modulo 256, for the checksummed packages and flash blocks.
inline std::uint8_t byteSum(ByteSpan b)
{
    unsigned sum = 0;
    for (auto v : b)
        sum += v;
    return static_cast<std::uint8_t>(sum);
}

std::string toHex(ByteSpan b); // lower-case, no separators

inline std::string bytesToString(ByteSpan b)
{
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}
inline ByteSpan asBytes(std::string_view s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

} // namespace zax
