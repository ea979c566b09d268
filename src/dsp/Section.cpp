#include "dsp/Section.h"

#include <cmath>

namespace zax {
namespace {

// 20·log10(m) = (20 / ln 10)·ln(m); the natural logarithm is the cheaper of the two.
constexpr double kDbPerNeper = 8.6858896380650365;

// Common quantities of the peaking, shelf, band-pass and notch sections.
struct Cookbook {
    double s, c, alpha, A;
};

Cookbook cookbook(double freq, double gain, double q)
{
    const double w0 = 2.0 * kPi * freq / kSampleRate;
    Cookbook k{};
    k.s = std::sin(w0);
    k.c = std::cos(w0);
    k.alpha = k.s / (2.0 * q);
    k.A = std::pow(10.0, gain / 40.0);
    return k;
}

} // namespace

void sectionResponse(const Section& s, Curve& out)
{
    const GridTrigonometry& t = gridTrigonometry();
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double nr = s.b0 + s.b1 * t.cosW[i] + s.b2 * t.cos2W[i];
        const double ni = s.b1 * t.sinW[i] + s.b2 * t.sin2W[i];
        const double dr = s.a0 + s.a1 * t.cosW[i] + s.a2 * t.cos2W[i];
        const double di = s.a1 * t.sinW[i] + s.a2 * t.sin2W[i];
        const double m = std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di));
        out[i] = m > kFloorMagnitude ? kDbPerNeper * std::log(m) : kFloorDb;
    }
}

Section parametricSection(double freq, double gain, double q)
{
    const Cookbook k = cookbook(freq, gain, q);
    return {1.0 + k.alpha * k.A, -2.0 * k.c, 1.0 - k.alpha * k.A, 1.0 + k.alpha / k.A, -2.0 * k.c, 1.0 - k.alpha / k.A};
}

Section bandPassSection(double freq, double q)
{
    const Cookbook k = cookbook(freq, 0.0, q);
    return {k.alpha, 0.0, -k.alpha, 1.0 + k.alpha, -2.0 * k.c, 1.0 - k.alpha};
}

Section notchSection(double freq, double q)
{
    const Cookbook k = cookbook(freq, 0.0, q);
    return {1.0, -2.0 * k.c, 1.0, 1.0 + k.alpha, -2.0 * k.c, 1.0 - k.alpha};
}

// The shelves take k = √(2A)·sin w0 where the general shelf has 2·√A·α, which removes Q.
Section highShelfSection(double freq, double gain)
{
    const Cookbook q = cookbook(freq, gain, 1.0);
    const double A = q.A, c = q.c;
    const double k = std::sqrt(2.0 * A) * q.s;
    return {A * ((A + 1) + (A - 1) * c + k),  -2.0 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - k),
            (A + 1) - (A - 1) * c + k,        2.0 * ((A - 1) - (A + 1) * c),      (A + 1) - (A - 1) * c - k};
}

Section lowShelfSection(double freq, double gain)
{
    const Cookbook q = cookbook(freq, gain, 1.0);
    const double A = q.A, c = q.c;
    const double k = std::sqrt(2.0 * A) * q.s;
    return {A * ((A + 1) - (A - 1) * c + k),  2.0 * A * ((A - 1) - (A + 1) * c), A * ((A + 1) - (A - 1) * c - k),
            (A + 1) + (A - 1) * c + k,        -2.0 * ((A - 1) + (A + 1) * c),    (A + 1) + (A - 1) * c - k};
}

Section pinkSection()
{
    return {1.0, 0.5, -0.125, 1.0, -0.5, -0.125};
}

void cascadeResponse(const SectionCascade& c, Curve& out)
{
    if (c.count == 0) {
        out.fill(0.0);
        return;
    }
    // Earlier sections summed in order into a flat accumulator, then added to the last one.
    Curve sum;
    sum.fill(0.0);
    Curve part;
    for (std::size_t k = 0; k + 1 < c.count; ++k) {
        sectionResponse(c.sections[k], part);
        for (std::size_t i = 0; i < sum.size(); ++i)
            sum[i] += part[i];
    }
    sectionResponse(c.sections[c.count - 1], out);
    if (c.count > 1)
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] += sum[i];
}

} // namespace zax
