/*
 * Computes the link bars between adjacent members of each group and converts between strip and
 * link-group references; partnersOf looks up a strip's group and drops the strip itself.
 */
#include "console/LinkMarks.h"

namespace zax::console {

std::vector<LinkBar> linkBars(const changes::LinkGroups& groups, const StripGeometry& g, int inputs, int outputs)
{
    std::vector<LinkBar> bars;
    int index = 0;
    for (const changes::LinkGroup& group : groups.groups()) {
        const bool in = group.side == ChannelSide::Input;
        const int shown = in ? inputs : outputs;
        for (std::size_t i = 1; i < group.channels.size(); ++i) {
            const int a = group.channels[i - 1];
            const int b = group.channels[i];
            // Only consecutive members make a bar, and only when the second strip is shown; the
            // first, one lower, is then shown too.
            if (b != a + 1 || b > shown)
                continue;
            const int left = (in ? g.inputLeft(a) : g.outputLeft(a)) + kStripWidth / 2;
            bars.push_back({left, left + kStripWidth, index});
        }
        // Counted for every group, bar or not, so the index stays the group's place in the list.
        ++index;
    }
    return bars;
}

changes::ChannelRef linkChannel(const StripRef& r)
{
    return {r.kind == StripKind::Input ? ChannelSide::Input : ChannelSide::Output, r.channel};
}

StripRef stripOf(const changes::ChannelRef& c)
{
    return {c.side == ChannelSide::Input ? StripKind::Input : StripKind::Output, c.channel};
}

std::vector<StripRef> partnersOf(const changes::LinkGroups& groups, const StripRef& r)
{
    std::vector<StripRef> out;
    const changes::LinkGroup* g = groups.groupOf(linkChannel(r));
    if (!g)
        return out;
    for (int ch : g->channels)
        if (ch != r.channel)
            out.push_back({r.kind, ch});
    return out;
}

} // namespace zax::console
