#include "presets/FleetBackupName.h"

#include <cstdio>

namespace zax {

namespace {

bool unsafe(unsigned char c)
{
    if (c < 0x20 || c == 0x7F)
        return true;
    for (char bad : std::string_view("/\\:*?\"<>|"))
        if (c == static_cast<unsigned char>(bad))
            return true;
    return false;
}

} // namespace

std::string fleetBackupName(std::string_view name, const std::array<std::uint8_t, 6>& mac, const LocalTime& time,
                            int copy)
{
    std::string out;
    bool leading = true;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        leading = leading && c == '.';
        // Bytes of multi-byte UTF-8 characters are all above 0x7F and pass unchanged.
        out += leading || unsafe(c) ? '_' : ch;
    }
    if (out.empty())
        out = "device";
    char tail[96]; // room for any int, so the text is never cut
    std::snprintf(tail, sizeof tail, "_%02X%02X%02X%02X%02X%02X_%04d%02d%02d-%02d%02d", mac[0], mac[1], mac[2], mac[3],
                  mac[4], mac[5], time.year, time.month, time.day, time.hour, time.minute);
    out += tail;
    if (copy > 1)
        out += "-" + std::to_string(copy);
    return out + ".zax";
}

} // namespace zax
