#pragma once
// The file name under which a backup of one device of a fleet is kept:
// NAME_MAC_YYYYMMDD-HHMM.zax. Every program that backs up many devices at once names its files
// this way, so a folder of backups sorts by device and then by time, whichever program wrote them.

#include "protocol/Discovery.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zax {

// `name` is the device's name in UTF-8. Characters that would change the path or cannot stand in a
// file name on any system the program runs on (/ \ : * ? " < > |, NUL and the other control
// characters) and leading dots (a hidden file, "." or "..") become "_"; an empty name is "device".
// The MAC is written as 12 upper-case hex digits, `time` is the local time at which the backup
// started. `copy` > 1 names the copy-th file of the same device and minute ("…-HHMM-2.zax"), for
// when the first name is taken.
std::string fleetBackupName(std::string_view name, const std::array<std::uint8_t, 6>& mac, const LocalTime& time,
                            int copy = 1);

} // namespace zax
