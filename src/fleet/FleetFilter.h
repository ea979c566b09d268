#pragma once
// The fleet table's filter: every word typed must appear in some column of a row, without regard
// to the case of Latin letters ("room 3 yes" finds the row whose name holds "Room 3" and whose
// state says "yes"). Texts are UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace zax::fleet {

class FleetFilter {
public:
    explicit FleetFilter(std::string_view typed = {});
    bool empty() const { return m_words.empty(); }
    bool matches(const std::vector<std::string>& columns) const;

private:
    std::vector<std::string> m_words; // folded
};

} // namespace zax::fleet
