#pragma once
// Channel equaliser curves: the sum in dB of the contributing bands of a band set, the curve of
// the selected band, and the strip thumbnails evaluated straight from the parameter image.

#include "dsp/FilterSet.h"
#include "protocol/ParameterImage.h"

#include <memory>
#include <optional>

namespace zax {

// A band contributes when it is active (not bypassed) and available. With the equaliser switch
// off only the low-pass and high-pass bands act.
Curve ChannelCurve(const FilterSet& set);
// The current band's own response (also when it is bypassed); none when no band is selected or
// the selected one does not exist or is taken over.
std::optional<Curve> SelectedBandCurve(const FilterSet& set);

// The thumbnails of the strips. Two scratch band sets, one per channel kind, are created on first
// use and reused for every later thumbnail; their bands are redesigned only where the image
// differs from what they hold.
class ThumbnailCurves {
public:
    // Curve of input or output `channel` (1…16) of `image`; flat for any other channel number.
    // Every slot of the record counts as a band, the unused slots 8 and 9 included.
    Curve ThumbnailCurve(const ConfigMap& image, ChannelSide kind, int channel);

private:
    std::unique_ptr<FilterSet> m_inputs;
    std::unique_ptr<FilterSet> m_outputs;
};

} // namespace zax
