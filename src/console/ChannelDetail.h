#pragma once
// The DSP detail panel of one channel as the console page sees it: it opens from a strip's DSP
// button over the strips of that channel's kind, shows the image again when the page asks, and
// tells when its own close button closed it. The page knows nothing else of it; what changes,
// both hear from the change feed.

#include "console/StripLayout.h"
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
    // The whole image was read anew (a link made, a configuration received): the panel shows it
    // again. Single changes it hears of by itself.
    virtual void refreshAll() = 0;
    // The strips were laid out: where the input and the output strips are now. The panel lines up
    // with those of the channel it shows, now and when it next opens.
    virtual void stripsLaidOut(StripSpan inputs, StripSpan outputs) = 0;

    // Set by the page: the panel closed itself (its close button).
    std::function<void()> onClosed;
};

} // namespace zax::console
