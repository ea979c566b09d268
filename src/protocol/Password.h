#pragma once
// Password values travel base64-encoded over an alphabet rotated by a key text that the device
// firmware fixes. The key is a setting ("protocol/password_key" in ZAX.ini) so that a device
// family with another key needs no new build; the application only ever encodes.

#include <string>
#include <string_view>

namespace zax {

// Default rotation key text. Its byte sum is 652, so the alphabet starts at position 12 ("M").
inline constexpr std::string_view kDefaultPasswordKey = "TAVO_ZAX";

// Rotation 0…63: the low six bits of the 8-bit wrapping byte sum of the key text.
int passwordRotation(std::string_view keyText);

// Base64 of `plain` (groups of three bytes to four characters, "=" padding) over the standard
// alphabet "A"…"Z", "a"…"z", "0"…"9", "+", "/" read cyclically from the rotation.
std::string encodePassword(std::string_view plain, std::string_view keyText = kDefaultPasswordKey);

} // namespace zax
