#pragma once
// What a strip's level meter paints for a meter value a and a reduction value b: a value of 24
// fills the meter, each unit is one pixel row; green from the bottom, yellow above 17, red above
// 21; a reduction value above −100 shows b in the right half beside a in the left half.

#include <cstdint>
#include <vector>

namespace zax::console {

enum class MeterColour { Background, Green, Yellow, Red };

struct MeterRect {
    int left, top, right, bottom; // inclusive left/top, exclusive right/bottom, pixels
    MeterColour colour;
    bool operator==(const MeterRect&) const = default;
};

// The rectangles in painting order for a meter of `width` × `height` pixels.
std::vector<MeterRect> meterRects(int width, int height, int a, int b);

inline constexpr int kIdleMeter = -49;
inline constexpr int kNoReduction = -100;

} // namespace zax::console
