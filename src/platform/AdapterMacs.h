#pragma once
// The hardware addresses of the PC's network adapters, for recognising a developer machine.

#include <array>
#include <cstdint>
#include <vector>

namespace zax::platform {

// Every adapter's MAC address in the system's order, loopback and all-zero addresses left out;
// empty when the adapter information cannot be read.
std::vector<std::array<std::uint8_t, 6>> localMacAddresses();

} // namespace zax::platform
