/*
 * Formats bytes as lower-case hex, two digits per byte: {0x0a, 0xff} gives "0aff".
 */
#include "protocol/Bytes.h"

namespace zax {

std::string toHex(ByteSpan b)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string s;
    s.reserve(b.size() * 2);
    for (auto v : b) {
        s += kHex[v >> 4];
        s += kHex[v & 0xF];
    }
    return s;
}

} // namespace zax
