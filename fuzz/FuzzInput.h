#pragma once
// Reading a fuzz input as a stream of small values and length-prefixed chunks, and writing inputs
// in the same shape (the seed recorder). Reads past the end give zeros and empty chunks, so every
// byte string is a valid input.

#include "protocol/Bytes.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace zax::fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data, size) {}

    bool empty() const { return m_pos >= m_data.size(); }
    std::size_t remaining() const { return m_data.size() - m_pos; }

    std::uint8_t byte() { return m_pos < m_data.size() ? m_data[m_pos++] : 0; }
    std::uint16_t u16()
    {
        const std::uint16_t lo = byte();
        return static_cast<std::uint16_t>(lo | (byte() << 8));
    }
    std::uint32_t u32()
    {
        const std::uint32_t lo = u16();
        return lo | (static_cast<std::uint32_t>(u16()) << 16);
    }
    bool flag() { return (byte() & 1) != 0; }

    // Up to `n` bytes; fewer at the end of the input.
    ByteSpan take(std::size_t n)
    {
        n = std::min(n, remaining());
        const ByteSpan s = m_data.subspan(m_pos, n);
        m_pos += n;
        return s;
    }
    // A chunk with a 16-bit length in front.
    ByteSpan chunk() { return take(u16()); }
    // A short text with an 8-bit length in front.
    std::string_view text()
    {
        const ByteSpan s = take(byte());
        return {reinterpret_cast<const char*>(s.data()), s.size()};
    }
    ByteSpan rest() { return take(remaining()); }

private:
    ByteSpan m_data;
    std::size_t m_pos = 0;
};

// The writer side, for seeds.
inline void putByte(Bytes& out, std::uint8_t v)
{
    out.push_back(v);
}
inline void putU16(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void putU32(Bytes& out, std::uint32_t v)
{
    putU16(out, static_cast<std::uint16_t>(v));
    putU16(out, static_cast<std::uint16_t>(v >> 16));
}
inline void putChunk(Bytes& out, ByteSpan data)
{
    const std::size_t n = std::min<std::size_t>(data.size(), 0xFFFF);
    putU16(out, static_cast<std::uint16_t>(n));
    out.insert(out.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
}
inline void putText(Bytes& out, std::string_view text)
{
    const std::size_t n = std::min<std::size_t>(text.size(), 0xFF);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

// A property of the code under test does not hold: report it and stop, so that the fuzzer keeps
// the input and the standalone run fails.
[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "property violated: %s\n", what);
    std::fflush(stderr);
    std::abort();
}
#define ZAX_FUZZ_CHECK(cond)                                                                                       \
    do {                                                                                                           \
        if (!(cond))                                                                                               \
            ::zax::fuzz::fail(#cond " (" __FILE__ ":" ZAX_FUZZ_STR(__LINE__) ")");                                \
    } while (0)
#define ZAX_FUZZ_STR2(x) #x
#define ZAX_FUZZ_STR(x) ZAX_FUZZ_STR2(x)

} // namespace zax::fuzz
