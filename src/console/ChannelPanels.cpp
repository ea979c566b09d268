/*
 * Keeps the matrix and DSP panels from showing together through one ChannelPanels record that each
 * press updates; the returned values tell the caller which button to release and what to show.
 */
#include "console/ChannelPanels.h"

#include <algorithm>

namespace zax::console {

MatrixPress pressMatrixButton(ChannelPanels& panels, int output, bool down)
{
    MatrixPress p;
    if (panels.dspChannel != 0) {
        p.closeDsp = true;
        panels.dspChannel = 0;
    }
    if (panels.matrixOutput != 0 && panels.matrixOutput != output)
        p.releaseButton = panels.matrixOutput;
    if (!down) {
        panels.matrixOutput = 0;
        return p;
    }
    panels.matrixOutput = output;
    p.openOutput = output;
    return p;
}

int openDspPanel(ChannelPanels& panels, int channel)
{
    const int released = panels.matrixOutput;
    panels.matrixOutput = 0;
    panels.dspChannel = channel;
    return released;
}

void closeChannelPanels(ChannelPanels& panels)
{
    panels = ChannelPanels{};
}

int detailPanelLeft(bool output, StripSpan strips, int panelWidth, int pageWidth)
{
    const int left = output ? strips.right - panelWidth : strips.left;
    // Output strips ending at 900, panel 400 wide, page 800: left 500 becomes 400; a panel wider
    // than the page gets 0.
    return std::max(0, std::min(left, pageWidth - panelWidth));
}

} // namespace zax::console
