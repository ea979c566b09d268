#pragma once
// The channel a DSP detail panel shows, named by the tag of the strip's DSP button that opened it:
// 0 none, 1 … 16 inputs A … P, 101 … 116 outputs 1 … 16.

#include "protocol/Commands.h"

#include <string>
#include <string_view>

namespace zax::graphs {

struct DetailChannel {
    int tag = 0;

    bool shown() const { return tag != 0; }
    bool output() const { return tag > 100; }
    int number() const { return output() ? tag - 100 : tag; }
    // The key of one of the channel's fields: "input<3>.delay", "output<2>.comp.ratio".
    std::string key(std::string_view field) const { return channelKey(output(), number(), field); }
    // "Input C", "Output 2".
    std::string name() const
    {
        return output() ? "Output " + std::to_string(number()) : "Input " + std::string(1, static_cast<char>('A' + number() - 1));
    }
};

} // namespace zax::graphs
