#include "console/MeterBars.h"

#include <algorithm>

namespace zax::console {

namespace {
// One bar of value v between columns x0 and x1 (exclusive): green from the bottom, yellow down to
// row 8 above 17, red down to row 4 above 21.
void bar(std::vector<MeterRect>& out, int x0, int x1, int height, int v)
{
    const int bottom = height - 1;
    const int top = std::min(std::max(25 - v, 1), bottom);
    out.push_back({x0, top, x1, bottom, MeterColour::Green});
    if (v > 17)
        out.push_back({x0, top, x1, std::max(top, 8), MeterColour::Yellow});
    if (v > 21)
        out.push_back({x0, top, x1, std::max(top, 4), MeterColour::Red});
}
} // namespace

std::vector<MeterRect> meterRects(int width, int height, int a, int b)
{
    std::vector<MeterRect> out;
    out.push_back({0, 1, width, height - 1, MeterColour::Background});
    bar(out, 2, width - 2, height, a);
    if (b > kNoReduction) {
        out.push_back({width / 2 - 1, 1, width, height - 1, MeterColour::Background});
        bar(out, width / 2 + 1, width - 2, height, b);
    }
    return out;
}

} // namespace zax::console
