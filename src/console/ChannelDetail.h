#pragma once
// The DSP detail panel of one channel as the console page sees it: it opens from a strip's DSP
// button, hears about the fields of its channel that the device changed, and tells when its own
// close button closed it. The page knows nothing else of it.

#include "protocol/ParameterImage.h"

#include <functional>

namespace zax::console {

class ChannelDetail {
public:
    virtual ~ChannelDetail() = default;

    // Shows the channel of a DSP button's tag: 1 … 16 inputs, 101 … 116 outputs.
    virtual void openChannel(int channelTag) = 0;
    virtual void closePanel() = 0;
    // The tag of the channel shown; 0 while closed.
    virtual int shownChannel() const = 0;
    // A field of the shown channel changed in the image (a device-side change): the panel shows
    // it without sending anything.
    virtual void fieldChanged(const ImageField& field) = 0;
    // The whole image may have changed (a recall, a preset read): the panel shows it again.
    virtual void refreshAll() = 0;

    // Set by the page: the panel closed itself (its close button).
    std::function<void()> onClosed;
    // Set by the page: the panel changed a field that the channel's strip shows as well (its
    // equaliser or compressor switch); the strip shows it again.
    std::function<void(const ImageField& field)> onFieldEdited;
};

} // namespace zax::console
