#pragma once
// Equaliser files made for tests and benchmarks.

#include <cmath>
#include <cstdio>
#include <string>

namespace zax::test {

// Seven peaking bands, each written as two or three overlapping filters of a share of its gain
// around its centre: twenty filter lines whose response seven bands can say, though no seven of
// the filters can. `header` goes before the filter lines.
inline std::string sevenBandsInTwentyFilters(const std::string& header = {})
{
    struct Band {
        double freq, gain, q;
    };
    const Band bands[] = {{45, -6, 4}, {110, 4, 1.5}, {300, -5, 2}, {800, 3, 1}, {2000, -4, 3}, {5000, 3, 1.2}, {11000, -5, 2}};
    std::string text = header;
    int n = 0;
    for (const Band& b : bands) {
        const int parts = n < 18 ? 3 : 2;
        for (int k = 0; k < parts; ++k) {
            const double octaves = parts == 3 ? (k - 1) * 0.25 : (k - 0.5) * 0.3;
            const double share = parts == 3 ? (k == 1 ? 0.5 : 0.3) : 0.55;
            char line[128];
            std::snprintf(line, sizeof line, "Filter %d: ON PK Fc %.1f Hz Gain %.1f dB Q %.2f\n", ++n,
                          b.freq * std::exp2(octaves), b.gain * share, b.q * 1.4);
            text += line;
        }
    }
    return text;
}

} // namespace zax::test
