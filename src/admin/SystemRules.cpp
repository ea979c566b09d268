/*
 * Checks and converts the system page's inputs. Device names are refused when they are all spaces
 * or contain ";", and are then cut to the device's field. ipFieldValue parses one address field,
 * and joinIpFields and checkStaticAddress build on it. The key functions map a stored key code to
 * a list item and an item back to its sent value.
 */
#include "admin/SystemRules.h"

#include "protocol/DeviceBlocks.h"
#include "protocol/ValueCodec.h"

#include <algorithm>

namespace zax::admin {

NameCheck checkDeviceName(std::string_view name)
{
    // An empty name passes both checks as Ok.
    if (!name.empty() && name.find_first_not_of(' ') == std::string_view::npos)
        return NameCheck::AllSpaces;
    // A two-byte GB2312 character never holds an ASCII byte, so a byte search is exact.
    if (name.find(';') != std::string_view::npos)
        return NameCheck::Semicolon;
    return NameCheck::Ok;
}

std::string_view deviceNameForDevice(std::string_view name)
{
    return cutText(name, gc::nameChars);
}

std::optional<int> ipFieldValue(std::string_view field)
{
    // At most three digits keep v at or below 999, so the sum cannot overflow; leading zeros are
    // allowed, and "010" is 10.
    if (field.empty() || field.size() > 3)
        return std::nullopt;
    int v = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > 255)
        return std::nullopt;
    return v;
}

bool ipFieldAcceptable(std::string_view field)
{
    // An empty field is acceptable while typing even though it has no value.
    return field.empty() || ipFieldValue(field).has_value();
}

std::string joinIpFields(const std::array<std::string, 4>& fields)
{
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += '.';
        if (const auto v = ipFieldValue(fields[i]))
            out += std::to_string(*v);
        else
            out += fields[i]; // kept as typed: the text then fails the check
    }
    return out;
}

std::array<std::string, 4> splitIpText(std::string_view text)
{
    std::array<std::string, 4> fields;
    std::size_t i = 0;
    // Extra fields are dropped: "1.2.3.4.5" gives "1", "2", "3", "4". "1.2" gives "1", "2" and two
    // empty fields.
    while (i < fields.size()) {
        const auto dot = text.find('.');
        fields[i++] = std::string(text.substr(0, dot));
        if (dot == std::string_view::npos)
            break;
        text.remove_prefix(dot + 1);
    }
    return fields;
}

StaticAddressCheck checkStaticAddress(std::string_view dotted)
{
    std::array<int, 4> octets{};
    std::size_t n = 0;
    std::size_t start = 0;
    while (true) {
        const auto dot = dotted.find('.', start);
        const auto part = dotted.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        const auto v = ipFieldValue(part);
        // An empty part (as in "1..2.3" or a trailing dot) or a fifth part makes the text
        // Malformed.
        if (!v || n == octets.size())
            return StaticAddressCheck::Malformed;
        octets[n++] = *v;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (n != octets.size())
        return StaticAddressCheck::Malformed;
    // "This network", loopback, multicast and the reserved class E with the broadcast address.
    if (octets[0] == 0 || octets[0] == 127 || octets[0] >= 224)
        return StaticAddressCheck::NotUnicast;
    return StaticAddressCheck::Ok;
}

int keyFunctionItem(PanelKey key, std::int32_t code)
{
    // Example: code 2 gives item 1 for any key, while code 0 on the Down key gives its default
    // item 2.
    if (code >= 1 && code <= kKeyFunctionItems)
        return code - 1;
    return static_cast<int>(key);
}

std::string_view keyFunctionValue(int item)
{
    if (item < 0 || item >= kKeyFunctionItems)
        return {};
    // Adds back the 1 that keyFunctionItem subtracts, so a known code round-trips.
    return keyFunctionName(item + 1);
}

} // namespace zax::admin
