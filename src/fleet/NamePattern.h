#pragma once
// Device names from a pattern, for naming a row of devices at once ("Room ##" gives Room 01,
// Room 02 …). The pattern is in the device's code page, as names are stored.
//   #, ##, ###…  the device's number in the selection, counted from `first`, zero-padded to the
//                run's length (a longer number is written whole)
//   {name}       the device's present name
//   {ip}         the last number of its address
// Each result is checked as the system page checks a typed name.

#include "admin/SystemRules.h"

#include <string>
#include <string_view>
#include <vector>

namespace zax::fleet {

struct NamedDevice {
    std::string name; // present name, device code page
    std::string ip;   // dotted IPv4
};

struct NameResult {
    std::string name;                       // what is sent: at most the device's 16 bytes
    admin::NameCheck check = admin::NameCheck::Ok;
    bool cut = false;                       // the pattern gave more than the field holds
};

std::vector<NameResult> namesFromPattern(std::string_view pattern, const std::vector<NamedDevice>& devices,
                                         int first = 1);

} // namespace zax::fleet
