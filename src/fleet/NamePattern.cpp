/*
 * Expands a naming pattern once per device and checks each result by the system page's name rules.
 * namesFromPattern() numbers the devices from `first` in list order. expand() walks the pattern
 * left to right, replacing runs of # and the two placeholders. deviceNameForDevice() then trims
 * the result, and cut records when it became shorter.
 */
#include "fleet/NamePattern.h"

namespace zax::fleet {
namespace {

std::string lastOctet(const std::string& ip)
{
    const auto dot = ip.rfind('.');
    // An address without a dot is used whole.
    return dot == std::string::npos ? ip : ip.substr(dot + 1);
}

std::string expand(std::string_view pattern, const NamedDevice& d, int number)
{
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] == '#') {
            std::size_t run = 0;
            while (i + run < pattern.size() && pattern[i + run] == '#')
                ++run;
            std::string digits = std::to_string(number);
            // Padding applies only to shorter numbers, e.g. ## with 7 gives 07 and with 123 gives
            // 123.
            if (digits.size() < run)
                digits.insert(0, run - digits.size(), '0');
            out += digits;
            i += run;
        } else if (pattern.substr(i).starts_with("{name}")) {
            out += d.name;
            i += 6;
        } else if (pattern.substr(i).starts_with("{ip}")) {
            out += lastOctet(d.ip);
            i += 4;
        } else {
            // Any other character, including a lone '{' or an unknown placeholder, is copied as it
            // is.
            out += pattern[i++];
        }
    }
    return out;
}

} // namespace

std::vector<NameResult> namesFromPattern(std::string_view pattern, const std::vector<NamedDevice>& devices, int first)
{
    std::vector<NameResult> out;
    out.reserve(devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const std::string whole = expand(pattern, devices[i], first + static_cast<int>(i));
        NameResult r;
        r.check = admin::checkDeviceName(whole);
        r.name = std::string(admin::deviceNameForDevice(whole));
        // cut compares byte lengths, so it is set whenever the field could not hold the whole
        // expansion.
        r.cut = r.name.size() < whole.size();
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace zax::fleet
