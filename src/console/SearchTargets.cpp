/*
 * Edits the saved list of direct search targets and merges it with the run's own; each function
 * takes the lists it is given and returns a new one, keeping no state.
 */
#include "console/SearchTargets.h"

#include "link/DeviceList.h"
#include "protocol/ValueCodec.h"

#include <algorithm>

namespace zax::console {

namespace {
std::string_view trimmed(std::string_view s)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

bool contains(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}
} // namespace

TargetAddition addSearchTarget(std::vector<std::string> saved, std::string_view typed)
{
    TargetAddition a;
    const auto address = parseIpv4(trimmed(typed));
    // An unparsable or zero address leaves result at Invalid and returns the list unchanged.
    if (!address || *address == 0) {
        a.targets = std::move(saved);
        return a;
    }
    a.canonical = formatIpv4(*address);
    // A duplicate is reported even when the list is full, since that check runs first; comparing
    // canonical text catches a saved address typed with blanks around it.
    a.result = contains(saved, a.canonical)              ? TargetAddition::Result::AlreadyListed
        : saved.size() >= link::kMaxSearchTargets ? TargetAddition::Result::Full
                                                   : TargetAddition::Result::Added;
    if (a.result == TargetAddition::Result::Added)
        saved.push_back(a.canonical);
    a.targets = std::move(saved);
    return a;
}

std::vector<std::string> removeSearchTargets(std::vector<std::string> saved, const std::vector<std::string>& selected)
{
    saved.erase(std::remove_if(saved.begin(), saved.end(), [&](const std::string& t) { return contains(selected, t); }),
                saved.end());
    return saved;
}

std::vector<std::string> searchedTargets(const std::vector<std::string>& saved, const std::vector<std::string>& transient)
{
    // Saved entries equal to a run target are dropped; order within each part is kept.
    std::vector<std::string> all = transient;
    for (const auto& t : saved) {
        if (!contains(transient, t))
            all.push_back(t);
    }
    return all;
}

} // namespace zax::console
