#include "console/ChannelPanels.h"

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

} // namespace zax::console
