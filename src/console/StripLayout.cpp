#include "console/StripLayout.h"

#include <algorithm>

namespace zax::console {

int clampChannelCount(int count)
{
    return std::clamp(count, 1, kMaxStrips);
}

int rowWidth(int inputs, int outputs)
{
    return (clampChannelCount(inputs) + clampChannelCount(outputs)) * kStripWidth + kMasterWidth;
}

StripGeometry layOutStrips(int inputs, int outputs, int windowWidth)
{
    return layOutStripsOnPage(inputs, outputs, windowWidth - 16);
}

StripGeometry layOutStripsOnPage(int inputs, int outputs, int room)
{
    const int nI = clampChannelCount(inputs), nO = clampChannelCount(outputs);
    const int row = rowWidth(nI, nO);
    StripGeometry g;
    g.pageWidth = std::max(row, room);
    g.inputsLeft = (g.pageWidth - row) / 2;
    g.masterLeft = g.inputsLeft + kStripWidth * nI;
    g.outputsLeft = g.masterLeft + kMasterWidth;
    g.outputsRight = g.outputsLeft + kStripWidth * nO;
    return g;
}

std::optional<StripRef> stripAt(int x, const StripGeometry& g, int inputs, int outputs)
{
    const int nI = clampChannelCount(inputs), nO = clampChannelCount(outputs);
    if (x >= g.inputsLeft && x <= g.inputsLeft + kStripWidth * nI) {
        const int k = (x - g.inputsLeft) / kStripWidth + 1;
        if (k <= nI)
            return StripRef{StripKind::Input, k};
    }
    if (x >= g.outputsLeft && x <= g.outputsLeft + kStripWidth * nO) {
        const int k = (x - g.outputsLeft) / kStripWidth + 1;
        if (k <= nO)
            return StripRef{StripKind::Output, k};
    }
    return std::nullopt;
}

std::vector<TabEntry> tabOrder()
{
    std::vector<TabEntry> order;
    auto block = [&](TabStop inputs, TabStop master, TabStop outputs) {
        for (int k = 1; k <= kMaxStrips; ++k)
            order.push_back({inputs, k});
        order.push_back({master, 0});
        for (int k = 1; k <= kMaxStrips; ++k)
            order.push_back({outputs, k});
    };
    block(TabStop::InputEdit, TabStop::MasterEdit, TabStop::OutputEdit);
    block(TabStop::InputFader, TabStop::MasterFader, TabStop::OutputFader);
    return order;
}

char inputLetter(int k)
{
    return static_cast<char>('A' + std::clamp(k, 1, kMaxStrips) - 1);
}

std::string dspButtonCaption(const StripRef& r)
{
    // Outputs 2 … 16 once read "DSP2" … "DSP16" beside "DSP 1" and "DSP A": a screen reader and
    // the eye both want one form.
    return r.kind == StripKind::Input ? std::string("DSP ") + inputLetter(r.channel)
                                      : "DSP " + std::to_string(std::clamp(r.channel, 1, kMaxStrips));
}

} // namespace zax::console
