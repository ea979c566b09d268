#pragma once
// The MAC address as the address dialog reads it: the field shows XX:XX:XX:XX:XX:XX, the dialog
// edits the last three bytes, and the joined text goes to the device as typed once it names an
// address at all.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zax::admin {

struct MacHalves {
    std::string fixed;    // the manufacturer's three bytes, characters 1…8
    std::string variable; // the device's own three bytes, characters 10…17
};

// The two halves of the field's text; a shorter text gives shorter (possibly empty) halves.
MacHalves splitMacText(std::string_view text);
// fixed + ":" + variable.
std::string joinMacHalves(std::string_view fixed, std::string_view variable);

// The six bytes of a text split at ":". Each part is read as a hexadecimal number of up to eight
// digits of which the lowest byte counts ("1FF" is FF); a part that is no such number counts as
// 0. A text of other than six parts gives six zero bytes.
std::array<std::uint8_t, 6> macBytesOf(std::string_view text);
// The dialog sends only a text whose bytes are not all zero; otherwise "输入错误".
bool macTextAccepted(std::string_view text);

} // namespace zax::admin
