/*
 * Lays out the strip row, maps a page x back to a strip, lists the keyboard's tab stops and F6
 * areas, and names channels. Every function passes its counts through clampChannelCount first, so
 * stripAt agrees with the geometry from layOutStripsOnPage only when it is given the same input
 * and output counts.
 */
#include "console/StripLayout.h"

#include <algorithm>

namespace zax::console {

int clampChannelCount(int count)
{
    return std::clamp(count, 1, kMaxStrips);
}

int rowWidth(int inputs, int outputs)
{
    // For example, 8 inputs and 8 outputs give (8 + 8) × 48 + 96 = 864 pixels.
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
    // With a row of 864 and room of 1000, the page is 1000 wide and inputsLeft is (1000 − 864) / 2
    // = 68; with room of 500, the page is 864 and the row starts at 0.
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
        // For example, with inputsLeft 68 and x 170: (170 − 68) / 48 + 1 = 3, which is input C.
        const int k = (x - g.inputsLeft) / kStripWidth + 1;
        // At the block's right edge the quotient is nI, so k is nI + 1; this check keeps it from
        // naming a strip past the last one.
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
    // All sixteen strips of each kind are listed whatever the device has. Inputs carry Noise but
    // no Comp or Matrix; outputs carry Comp and Matrix but no Noise.
    for (int k = 1; k <= kMaxStrips; ++k)
        for (TabStop t : {TabStop::GainRange, TabStop::Dsp, TabStop::Eq, TabStop::Invert, TabStop::Noise, TabStop::Mute,
                          TabStop::Level, TabStop::Fader, TabStop::Name})
            order.push_back({FocusArea::Inputs, t, k});
    for (TabStop t : {TabStop::PresetName, TabStop::Mute, TabStop::Level, TabStop::Fader})
        order.push_back({FocusArea::Master, t, 0});
    for (int k = 1; k <= kMaxStrips; ++k)
        for (TabStop t : {TabStop::GainRange, TabStop::Dsp, TabStop::Eq, TabStop::Comp, TabStop::Matrix, TabStop::Invert,
                          TabStop::Mute, TabStop::Level, TabStop::Fader, TabStop::Name})
            order.push_back({FocusArea::Outputs, t, k});
    return order;
}

std::vector<FocusArea> focusAreas(bool consolePage, bool panelOpen)
{
    // Off the console page the page itself is one area; it takes the place of the inputs.
    if (!consolePage)
        return {FocusArea::Header, FocusArea::Inputs};
    std::vector<FocusArea> areas{FocusArea::Header, FocusArea::Inputs, FocusArea::Master, FocusArea::Outputs};
    if (panelOpen)
        areas.push_back(FocusArea::Panel);
    return areas;
}

FocusArea nextFocusArea(const std::vector<FocusArea>& areas, std::optional<FocusArea> current, bool forward)
{
    const auto n = static_cast<int>(areas.size());
    // An empty list still yields an area: the header.
    if (n == 0)
        return FocusArea::Header;
    int i = -1;
    // With no current area i stays −1; if an area appears twice, the last match wins.
    for (int k = 0; current && k < n; ++k)
        if (areas[static_cast<std::size_t>(k)] == *current)
            i = k;
    if (i < 0)
        return forward ? areas.front() : areas.back();
    // Adding n − 1 instead of subtracting 1 keeps the sum non-negative before the modulo: going
    // back from index 0 of 4 areas gives (0 + 3) % 4 = 3, the last area.
    return areas[static_cast<std::size_t>((i + (forward ? 1 : n - 1)) % n)];
}

char inputLetter(int k)
{
    // Out-of-range channels are clamped, so 0 gives 'A' and 20 gives 'P'.
    return static_cast<char>('A' + std::clamp(k, 1, kMaxStrips) - 1);
}

std::string channelCaption(const StripRef& r)
{
    // Outputs 2 … 16 once read "DSP2" … "DSP16" beside "DSP 1" and "DSP A": a screen reader and
    // the eye both want one form.
    return r.kind == StripKind::Input ? std::string(1, inputLetter(r.channel))
                                      : std::to_string(std::clamp(r.channel, 1, kMaxStrips));
}

} // namespace zax::console
