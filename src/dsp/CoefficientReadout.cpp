// The developer readout of a designed section: the five coefficients the device would load,
// scaled by 1/8 and normalised by a0, as decimals and as the 1.31 fixed-point words (upper word
// and lower word with its four lowest bits zero), then the values rebuilt from those words as a
// simulation program takes them.

#include "dsp/Coefficient.h"

#include "protocol/NumberFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace zax {
namespace {

constexpr double kScale = 0.125;
constexpr double kUpperUnit = 32768.0;       // 2^15
constexpr double kLowerUnit = 134217728.0;   // 2^27
constexpr double kWordUnit = 2147483648.0;   // 2^31

struct Words {
    std::int16_t hi = 0;  // two's complement, v·2^15 rounded toward minus infinity
    std::uint16_t lo = 0; // remaining fraction in 12 bits, shifted left by 4
};

Words toWords(double v)
{
    Words w;
    const double hi = std::floor(v * kUpperUnit);
    if (!std::isfinite(hi))
        return w;
    // The upper word wraps like the device's 16-bit register.
    const double wrapped = std::fmod(hi, 65536.0);
    w.hi = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int32_t>(wrapped) & 0xFFFF));
    const double fraction = std::clamp(std::trunc((v - hi / kUpperUnit) * kLowerUnit), 0.0, 4095.0);
    w.lo = static_cast<std::uint16_t>(static_cast<unsigned>(fraction) << 4);
    return w;
}

double fromWords(Words w)
{
    return w.hi / kUpperUnit + w.lo / kWordUnit;
}

std::string hex4(unsigned v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFFu);
    return buf;
}

} // namespace

std::vector<std::string> coefficientReadout(const Section& s)
{
    static constexpr std::array<const char*, 5> kNames{"L_0", "L_1", "L_2", "R_1", "R_2"};
    const std::array<double, 5> v{s.b0 / s.a0 * kScale, s.b1 / s.a0 * kScale, s.b2 / s.a0 * kScale,
                                  s.a1 / s.a0 * kScale, s.a2 / s.a0 * kScale};
    std::array<Words, 5> words;
    for (std::size_t i = 0; i < v.size(); ++i)
        words[i] = toWords(v[i]);

    std::vector<std::string> lines;
    lines.reserve(17);
    for (std::size_t i = 0; i < v.size(); ++i)
        lines.push_back(std::string(kNames[i]) + ":  " + format0_h25(v[i]));
    for (std::size_t i = 0; i < v.size(); ++i)
        lines.push_back(std::string(kNames[i]) + ":  " + hex4(static_cast<std::uint16_t>(words[i].hi)) + " "
                        + hex4(words[i].lo));
    lines.push_back("----仿真软件参数----");
    for (std::size_t i = 0; i < 3; ++i)
        lines.push_back(format0_h25(fromWords(words[i])));
    lines.push_back(format0_h25(kScale));
    // The feedback words are shown with the sign of the transfer function's denominator.
    for (std::size_t i = 3; i < 5; ++i)
        lines.push_back(format0_h25(-fromWords(words[i])));
    return lines;
}

} // namespace zax
