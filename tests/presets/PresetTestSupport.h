#pragma once
// Fixtures shared by the preset tests: images whose every record differs from the default.

#include "protocol/ParameterImage.h"

namespace zax::test {

// A preset image in which every byte that a field table describes carries a value derived from
// its offset and `seed`, so that a misplaced or missing byte shows. The bytes no field names
// (input 158–159, output 4–7 and 228) are zero, as in the default preset, because no stored
// form carries them.
inline ConfigMap patternedImage(int seed)
{
    ConfigMap m;
    for (std::size_t i = 0; i < m.bytes.size(); ++i)
        m.bytes[i] = static_cast<std::uint8_t>(i * 31 + static_cast<std::size_t>(seed) * 7 + 1);
    for (int c = 1; c <= kMaxChannels; ++c) {
        auto in = m.input(c).bytes();
        in[158] = in[159] = 0;
        auto out = m.output(c).bytes();
        for (std::size_t b : {4u, 5u, 6u, 7u, 228u})
            out[b] = 0;
    }
    return m;
}

} // namespace zax::test
