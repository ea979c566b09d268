#pragma once
// The direct search targets of the device list: addresses searched by unicast beside the
// broadcast (devices on routed networks or on loopback addresses). Saved ones live in ZAX.ini;
// the demo adds one for its run only.

#include <string>
#include <string_view>
#include <vector>

namespace zax::console {

struct TargetAddition {
    enum class Result { Added, AlreadyListed, Invalid, Full };
    Result result = Result::Invalid;
    std::string canonical;            // the address as it is kept ("192.168.1.100")
    std::vector<std::string> targets; // the saved targets afterwards
};

// A typed address, trimmed and checked: IPv4 in dotted form, not 0.0.0.0. A list that holds
// link::kMaxSearchTargets entries takes no more.
TargetAddition addSearchTarget(std::vector<std::string> saved, std::string_view typed);

// The saved targets without the selected ones.
std::vector<std::string> removeSearchTargets(std::vector<std::string> saved, const std::vector<std::string>& selected);

// What the discovery searches: the run's own targets, then the saved ones not among them. The
// run's own come first so that the bound on the targets never leaves them out.
std::vector<std::string> searchedTargets(const std::vector<std::string>& saved, const std::vector<std::string>& transient);

} // namespace zax::console
