#pragma once
// The two panels a strip opens — the matrix panel of one output and the DSP detail panel of one
// channel — never show at the same time. This is the rule of their buttons, and of where the DSP
// detail panel goes.

#include "console/StripLayout.h"

namespace zax::console {

struct ChannelPanels {
    int matrixOutput = 0; // the output whose matrix panel is open, 1 … 16; 0 when closed
    int dspChannel = 0;   // the channel of the open DSP detail panel (1 … 16, outputs 101 … 116); 0 when closed
};

struct MatrixPress {
    bool closeDsp = false;  // the DSP detail panel closes (its button is released)
    int releaseButton = 0;  // the matrix button of this output is released; 0 for none
    int openOutput = 0;     // the panel shows this output; 0: the panel is hidden
    bool operator==(const MatrixPress&) const = default;
};

// A matrix button has just toggled: `down` is its new state. Pressing another output's button
// switches the panel, pressing the open one again closes it.
MatrixPress pressMatrixButton(ChannelPanels& panels, int output, bool down);

// The DSP detail panel opens on `channel`: the matrix panel closes and its button is released.
int openDspPanel(ChannelPanels& panels, int channel);

// `close channel panels`: both go.
void closeChannelPanels(ChannelPanels& panels);

// The left edge of the DSP detail panel over the strips of its channel's kind: from the left edge
// of the input strips, or ending at the right edge of the output strips. A panel wider than the
// room the strips leave it stays on the page (a narrow window).
int detailPanelLeft(bool output, StripSpan strips, int panelWidth, int pageWidth);

} // namespace zax::console
