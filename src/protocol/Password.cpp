/*
 * Encodes a password as base64 whose 64-symbol alphabet is shifted by a rotation taken from a key
 * text. passwordRotation computes the shift, and encodePassword applies it to every output symbol.
 * A last group of one or two bytes is padded with "=" as plain base64 does.
 */
#include "protocol/Password.h"

#include <cstdint>

namespace zax {

int passwordRotation(std::string_view keyText)
{
    std::uint8_t sum = 0;
    for (char c : keyText)
        sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
    // Only the low six bits are kept, so the shift lies in 0…63; a one-byte key "A" (65) gives 1.
    return sum & 0x3F;
}

std::string encodePassword(std::string_view plain, std::string_view keyText)
{
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const int r = passwordRotation(keyText);
    // Each 6-bit value v picks the symbol r places further on, wrapping at 64: with r = 1, v = 0
    // gives "B" and v = 63 gives "A".
    auto sym = [&](unsigned v) { return kAlphabet[(v + static_cast<unsigned>(r)) % 64]; };
    std::string out;
    std::size_t i = 0;
    for (; i + 3 <= plain.size(); i += 3) {
        const unsigned v = (static_cast<std::uint8_t>(plain[i]) << 16) | (static_cast<std::uint8_t>(plain[i + 1]) << 8)
            | static_cast<std::uint8_t>(plain[i + 2]);
        out += sym(v >> 18);
        out += sym((v >> 12) & 63);
        out += sym((v >> 6) & 63);
        out += sym(v & 63);
    }
    const std::size_t rest = plain.size() - i;
    if (rest == 1) {
        const unsigned v = static_cast<std::uint8_t>(plain[i]) << 16;
        out += sym(v >> 18);
        out += sym((v >> 12) & 63);
        out += "==";
    } else if (rest == 2) {
        const unsigned v = (static_cast<std::uint8_t>(plain[i]) << 16) | (static_cast<std::uint8_t>(plain[i + 1]) << 8);
        out += sym(v >> 18);
        out += sym((v >> 12) & 63);
        out += sym((v >> 6) & 63);
        out += "=";
    }
    return out;
}

} // namespace zax
