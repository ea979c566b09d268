#pragma once
// The two responses a fit is measured by, on the device's response grid: a filter of a file as
// its format defines it, and a channel's equaliser as the device computes it from its image; and
// how far apart two responses are.

#include "dsp/FrequencyGrid.h"
#include "dsp/Section.h"
#include "exchange/ChannelRef.h"
#include "exchange/EqText.h"
#include "protocol/ParameterImage.h"

namespace zax::exchange {

// Deviations are measured from the grid's lowest point up to here.
inline constexpr double kDeviationTopHz = 20000.0;

// The response of a file filter as its format defines it, at the device's sample rate: the audio
// equaliser cookbook biquads (peak, shelves with Q, notch, band-pass with 0 dB peak, second-order
// pass filters). A shelf given by its corner frequency is the centre-frequency shelf moved so that
// its plateau ends at the corner: centre = corner × 10^(|gain|/80) for a low shelf, ÷ for a high
// shelf (the plateau of a Q 0.707 shelf ends at the pole or zero pair nearer to it, which lies
// 10^(|gain|/80) from the centre). A disabled or empty filter is flat.
Section referenceSection(const FileFilter& f);
Curve referenceResponse(const FileFilter& f);

// Deviation of two curves over the grid points from 20 Hz to 20 kHz.
struct Deviation {
    double maxDb = 0.0;
    double rmsDb = 0.0;
    double worstHz = 0.0;
};
Deviation deviation(const Curve& a, const Curve& b);

// The response of a channel's equaliser as the device computes it from `image`.
Curve channelResponse(const ConfigMap& image, ChannelRef channel);

} // namespace zax::exchange
