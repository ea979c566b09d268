#include "dsp/Section.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zax {
namespace {

// 20 / ln 10: decibels of a magnitude per neper.
constexpr double kDbPerNeper = 8.6858896380650365;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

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

// Natural logarithm of a power ratio above the floor (positive, normal, possibly infinite), to
// within a few units in the last place: x = 2^e·m with m in [√½, √2), ln m = 2·atanh(s) with
// s = (m − 1)/(m + 1), |s| < 0.172, summed to s^15 where the next term is below 2e-14. Written with
// bit operations and selects only, unlike the library's logarithm, so the response loop
// vectorises; the result agrees with 20·log10 of the plain evaluation within 1e-13 dB.
inline double lnAboveFloor(double x)
{
    constexpr std::uint64_t kMantissa = 0x000FFFFFFFFFFFFFull;
    constexpr std::uint64_t kOne = 0x3FF0000000000000ull;
    constexpr double kSqrt2 = 1.4142135623730951;
    constexpr double kLn2 = 0.69314718055994531;
    const auto bits = std::bit_cast<std::uint64_t>(x);
    // The biased exponent as a double without an integer conversion: 2^52 + e read as a double.
    const double biased = std::bit_cast<double>((bits >> 52) | 0x4330000000000000ull) - 4503599627370496.0;
    double m = std::bit_cast<double>((bits & kMantissa) | kOne); // [1, 2)
    const bool upper = m > kSqrt2;
    m = upper ? 0.5 * m : m;
    const double e = biased - 1023.0 + (upper ? 1.0 : 0.0);
    const double s = (m - 1.0) / (m + 1.0);
    const double z = s * s;
    double p = 1.0 / 15;
    p = p * z + 1.0 / 13;
    p = p * z + 1.0 / 11;
    p = p * z + 1.0 / 9;
    p = p * z + 1.0 / 7;
    p = p * z + 1.0 / 5;
    p = p * z + 1.0 / 3;
    const double ln = e * kLn2 + 2.0 * s + 2.0 * s * z * p;
    return x == kInfinity ? kInfinity : ln;
}

// The largest power ratio N/D whose square root is at or below the floor magnitude: since the
// square root is correctly rounded and monotonic, √r > floor exactly when r > floorPower(), which
// spares the loop its square root.
double floorPower()
{
    static const double power = [] {
        double r = kFloorMagnitude * kFloorMagnitude;
        while (std::sqrt(r) > kFloorMagnitude)
            r = std::nextafter(r, 0.0);
        while (!(std::sqrt(std::nextafter(r, 1.0)) > kFloorMagnitude))
            r = std::nextafter(r, 1.0);
        return r;
    }();
    return power;
}

// |B(e^jw)|² = (B(1) − 2(b0 + b2)·sin²(w/2))² + ((b0 − b2)·sin w)² below a quarter of the
// sample rate and (B(−1)·(−1) + 2(b0 + b2)·cos²(w/2))² + … above it: no difference of nearly equal
// cosines, so a band near DC or Nyquist, or with poles close to the unit circle, keeps its
// precision. B(±1) is summed as (b0 ± b1) ± b2: for taps like 1, −2·cos w0, 1 each step takes
// the difference of two numbers within a factor of two, which is exact.
struct HalfAngleForm {
    double r0;    // B(1), or −B(−1)
    double slope; // ∓2(b0 + b2)
    double d;     // b0 − b2
};

HalfAngleForm lowerForm(double b0, double b1, double b2)
{
    return {(b0 + b1) + b2, -2.0 * (b0 + b2), b0 - b2};
}

HalfAngleForm upperForm(double b0, double b1, double b2)
{
    return {(b1 - b0) - b2, 2.0 * (b0 + b2), b0 - b2};
}

inline double responseDb(HalfAngleForm n, HalfAngleForm d, double half, double sinW, double floor)
{
    const double nr = n.r0 + n.slope * half, ni = n.d * sinW;
    const double dr = d.r0 + d.slope * half, di = d.d * sinW;
    const double r = (nr * nr + ni * ni) / (dr * dr + di * di);
    // 20·log10(√r) = (10 / ln 10)·ln r.
    const double db = kDbPerNeper / 2 * lnAboveFloor(r);
    return r > floor ? db : kFloorDb;
}

// On x86-64 with the GNU C library the loop is built twice, for the baseline instruction set and
// for AVX2 (four points per instruction instead of two), and the loader picks the one the processor
// runs, as the C library does for its own mathematics. AVX2 without FMA: the same operations in the
// same order, so both give the same doubles.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__) && defined(__GLIBC__)
#define ZAX_WIDE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZAX_WIDE_VECTOR_CLONES
#endif

// `count` points of one half; restrict-qualified parameters, as the compiler only trusts those,
// and a count that is a multiple of the vector width, so that it evaluates several points at once
// without a scalar tail.
template <std::size_t count>
ZAX_WIDE_VECTOR_CLONES void responseDb(HalfAngleForm n, HalfAngleForm d, const double* __restrict half,
                                       const double* __restrict sinW, double* __restrict out, double floor)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = responseDb(n, d, half[i], sinW[i], floor);
}

} // namespace

void sectionResponse(const Section& s, Curve& out)
{
    const GridTrigonometry& t = gridTrigonometry();
    const double floor = floorPower();
    const HalfAngleForm nLow = lowerForm(s.b0, s.b1, s.b2), dLow = lowerForm(s.a0, s.a1, s.a2);
    const HalfAngleForm nHigh = upperForm(s.b0, s.b1, s.b2), dHigh = upperForm(s.a0, s.a1, s.a2);
    constexpr std::size_t upper = kUpperHalfStart, last = kGridPoints - 1;
    responseDb<upper>(nLow, dLow, t.sinHalfSquared.data(), t.sinW.data(), out.data(), floor);
    responseDb<last - upper>(nHigh, dHigh, t.cosHalfSquared.data() + upper, t.sinW.data() + upper, out.data() + upper,
                             floor);
    out[last] = responseDb(nHigh, dHigh, t.cosHalfSquared[last], t.sinW[last], floor);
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
