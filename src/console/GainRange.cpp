/*
 * Two fixed tables give each strip kind its gain items in menu order; the mask filter and the
 * caption lookup both walk them.
 */
#include "console/GainRange.h"

namespace zax::console {

const std::vector<GainItem>& gainItems(StripKind kind)
{
    static const std::vector<GainItem> inputs{{"MIC", 3}, {"10dBv", 5}, {"22dBu", 6}, {"24dBu", 7}};
    static const std::vector<GainItem> outputs{{"10dBv", 7}, {"22dBu", 5}, {"24dBu", 6}};
    return kind == StripKind::Input ? inputs : outputs;
}

std::vector<GainItem> offeredGainItems(StripKind kind, std::uint32_t mask)
{
    std::vector<GainItem> offered;
    for (const auto& item : gainItems(kind)) {
        // Bit n of the mask offers code n: input mask 0x48 sets bits 3 and 6, giving MIC and
        // 22dBu.
        if (mask & (1u << item.code))
            offered.push_back(item);
    }
    return offered;
}

std::optional<std::string_view> gainCaption(StripKind kind, int code)
{
    for (const auto& item : gainItems(kind)) {
        if (item.code == code)
            return item.caption;
    }
    return std::nullopt;
}

} // namespace zax::console
