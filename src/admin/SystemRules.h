#pragma once
// The arithmetic of the system page without widgets: which device names, static addresses and
// address fields it takes, how a stored front-panel key code maps to an item of its list and
// back. Texts are the device's bytes (GB2312), as they travel on the wire.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zax::admin {

// ---- device name --------------------------------------------------------------------------

enum class NameCheck {
    Ok,
    AllSpaces, // not empty, nothing but spaces
    Semicolon, // the device takes ";" as the end of a value
};

NameCheck checkDeviceName(std::string_view name);

// What is stored and sent of an accepted name: at most 16 bytes, the field of the device. A
// Chinese character is two bytes, so sixteen characters could be twice the field; the cut never
// leaves half a character behind.
std::string_view deviceNameForDevice(std::string_view name);

// ---- address --------------------------------------------------------------------------------

// One of the four fields of the address entry: decimal digits only, at most three, 0…255. An
// empty field has no value.
std::optional<int> ipFieldValue(std::string_view field);
// Whether typing has left the field in a state that can still become a valid value (empty, or
// digits up to 255): the entry refuses keystrokes that would leave anything else.
bool ipFieldAcceptable(std::string_view field);

// The dotted text of four fields, each written as its decimal value ("010" → "10"); an empty
// field stays empty so that the text does not parse.
std::string joinIpFields(const std::array<std::string, 4>& fields);
// The four fields of a dotted text; missing fields are empty.
std::array<std::string, 4> splitIpText(std::string_view text);

enum class StaticAddressCheck {
    Ok,
    Malformed,   // not four decimal fields of 0…255
    NotUnicast,  // 0.x.x.x, loopback, multicast, reserved or the broadcast address
};

// A static device address as the page takes it: a device given a network-wide, loopback or
// multicast address would not be reachable after its restart.
StaticAddressCheck checkStaticAddress(std::string_view dotted);

// ---- front-panel keys ----------------------------------------------------------------------

// The three drop-down lists in page order.
enum class PanelKey { Right = 0, Up = 1, Down = 2 };
inline constexpr int kKeyFunctionItems = 3;

// The item a stored code shows: code − 1; a code the list does not know (0 for "default" among
// them) shows the key's own default item (RIGHT 0, UP 1, DOWN 2).
int keyFunctionItem(PanelKey key, std::int32_t code);
// The value sent for an item: "next_preset", "volume_up", "volume_down"; empty out of range.
std::string_view keyFunctionValue(int item);

} // namespace zax::admin
