/*
 * Splits the typed filter into words and tests table rows against them. The constructor folds
 * ASCII capitals to lower case and cuts the text at spaces and tabs. matches() folds each column
 * the same way and requires every word to occur as a substring of at least one column.
 */
#include "fleet/FleetFilter.h"

#include <algorithm>

namespace zax::fleet {
namespace {

// Only A to Z change, so bytes of UTF-8 multi-byte characters stay as they are and letters outside
// that range match only in the case typed.
std::string fold(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

FleetFilter::FleetFilter(std::string_view typed)
{
    const std::string folded = fold(typed);
    std::size_t i = 0;
    while (i < folded.size()) {
        while (i < folded.size() && (folded[i] == ' ' || folded[i] == '\t'))
            ++i;
        std::size_t j = i;
        while (j < folded.size() && folded[j] != ' ' && folded[j] != '\t')
            ++j;
        if (j > i)
            m_words.push_back(folded.substr(i, j - i));
        i = j;
    }
}

bool FleetFilter::matches(const std::vector<std::string>& columns) const
{
    // An empty or all-blank filter has no words and so matches every row.
    if (m_words.empty())
        return true;
    std::vector<std::string> folded;
    folded.reserve(columns.size());
    for (const std::string& c : columns)
        folded.push_back(fold(c));
    // Each word may be found in a different column, e.g. "room yes" matches a row with "Room 3" in
    // one column and "yes" in another.
    return std::all_of(m_words.begin(), m_words.end(), [&](const std::string& w) {
        return std::any_of(folded.begin(), folded.end(),
                           [&](const std::string& c) { return c.find(w) != std::string::npos; });
    });
}

} // namespace zax::fleet
