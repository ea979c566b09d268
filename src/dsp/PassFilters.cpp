// The sections of the high-pass and low-pass families, designed by the bilinear transform with
// the corner pre-warped (a = tan(π·f / 48000)).

#include "dsp/Section.h"

#include <cmath>

namespace zax {
namespace {

// The device's Bessel and Linkwitz-Riley coefficients come from single-precision arithmetic;
// rounding the same intermediates keeps the drawn curves identical to what it realises.
double single(double x)
{
    return static_cast<double>(static_cast<float>(x));
}

// Scale factors that put the −3 dB point of the Bessel polynomials on the corner.
constexpr double kBessel12Scale = 1.36165412871613;
constexpr double kBessel18Scale = 1.75567236868121;
constexpr double kBessel24Scale = 2.11391767490422;

// Factors of the third- and fourth-order Bessel polynomials (single-precision constants).
constexpr double kB18C1 = 3.6778147f;
constexpr double kB18C2 = 6.4594326f;
constexpr double kB18R = 2.3221853546;
constexpr double kB24C1 = 4.2075787f;
constexpr double kB24C2 = 11.487801f;
constexpr double kB24C3 = 5.7924213f;
constexpr double kB24C4 = 9.140131f;

double prewarp(double freq)
{
    return std::tan(kPi * freq / kSampleRate);
}

// Second-order Bessel-style section with denominator p² + c1·p + c2 (high-pass) or
// 1 + c1·p + c2·p² (low-pass) and pass-band numerator factor g.
Section besselSecondOrder(double p, double c1, double c2, double g, bool lowPass)
{
    const double p2 = p * p;
    Section s;
    if (lowPass) {
        const double D = single(1.0 + c1 * p + c2 * p2);
        s.b0 = g * p2 / D;
        s.b1 = 2.0 * g * p2 / D;
        s.b2 = g * p2 / D;
        s.a1 = (2.0 * c2 * p2 - 2.0) / D;
        s.a2 = (1.0 - c1 * p + c2 * p2) / D;
    } else {
        const double D = single(p2 + c1 * p + c2);
        s.b0 = g / D;
        s.b1 = -2.0 * g / D;
        s.b2 = g / D;
        s.a1 = (2.0 * p2 - 2.0 * c2) / D;
        s.a2 = (p2 - c1 * p + c2) / D;
    }
    return s;
}

Section bessel12(double p, bool lowPass)
{
    const double p2 = p * p;
    Section s;
    if (lowPass) {
        const double D = single(3.0 * p2 + 3.0 * p + 1.0);
        s.b0 = 3.0 * p2 / D;
        s.b1 = 6.0 * p2 / D;
        s.b2 = 3.0 * p2 / D;
        s.a1 = (6.0 * p2 - 2.0) / D;
        s.a2 = (3.0 * p2 - 3.0 * p + 1.0) / D;
    } else {
        const double D = single(p2 + 3.0 * p + 3.0);
        s.b0 = 3.0 / D;
        s.b1 = -6.0 / D;
        s.b2 = 3.0 / D;
        s.a1 = (2.0 * p2 - 6.0) / D;
        s.a2 = (p2 - 3.0 * p + 3.0) / D;
    }
    return s;
}

// First-order part of the third-order Bessel filter; it carries the pass-band factor 15.
Section bessel18FirstOrder(double p, bool lowPass)
{
    Section s;
    if (lowPass) {
        const double d = kB18R * p + 1.0;
        s.b0 = 15.0 * p / d;
        s.b1 = 15.0 * p / d;
        s.a1 = (kB18R * p - 1.0) / d;
    } else {
        const double d = p + kB18R;
        s.b0 = 15.0 / d;
        s.b1 = -15.0 / d;
        s.a1 = (p - kB18R) / d;
    }
    return s;
}

// (s + ωc)² pre-warped at the corner: −6 dB there.
Section linkwitzRiley12(double freq, bool lowPass)
{
    const double wc = single(2.0 * kPi * freq);
    const double K = single(wc / std::tan(wc / (2.0 * kSampleRate)));
    const double wc2 = wc * wc, K2 = K * K;
    const double D = wc2 + K2 + 2.0 * K * wc;
    Section s;
    s.a1 = (2.0 * wc2 - 2.0 * K2) / D;
    s.a2 = (wc2 + K2 - 2.0 * K * wc) / D;
    const double g = lowPass ? wc2 : K2;
    s.b0 = g / D;
    s.b1 = (lowPass ? 2.0 : -2.0) * g / D;
    s.b2 = g / D;
    return s;
}

void add(SectionCascade& c, const Section& s)
{
    c.sections[c.count++] = s;
}

} // namespace

Section butterworthSection(double a, double theta, bool lowPass)
{
    const double d = 2.0 * std::sin(theta) * a;
    const double a2 = a * a;
    const double D = 1.0 + d + a2;
    Section s;
    s.a1 = (2.0 * a2 - 2.0) / D;
    s.a2 = (1.0 - d + a2) / D;
    if (lowPass) {
        s.b0 = a2 / D;
        s.b1 = 2.0 * a2 / D;
        s.b2 = a2 / D;
    } else {
        s.b0 = 1.0 / D;
        s.b1 = -2.0 / D;
        s.b2 = 1.0 / D;
    }
    return s;
}

Section firstOrderSection(double a, bool lowPass)
{
    Section s;
    s.a1 = (a - 1.0) / (a + 1.0);
    if (lowPass) {
        s.b0 = a / (a + 1.0);
        s.b1 = a / (a + 1.0);
    } else {
        s.b0 = 1.0 / (a + 1.0);
        s.b1 = -1.0 / (a + 1.0);
    }
    return s;
}

SectionCascade passSections(PassFamily family, bool lowPass, double freq)
{
    SectionCascade c;
    const double a = prewarp(freq);
    switch (family) {
    case PassFamily::Bansen6:
        add(c, firstOrderSection(a, lowPass));
        break;
    case PassFamily::Butterworth12:
        add(c, butterworthSection(a, kPi / 4, lowPass));
        break;
    case PassFamily::Butterworth18:
        add(c, butterworthSection(a, kPi / 6, lowPass));
        add(c, firstOrderSection(a, lowPass));
        break;
    case PassFamily::Butterworth24:
        add(c, butterworthSection(a, kPi / 8, lowPass));
        add(c, butterworthSection(a, 3 * kPi / 8, lowPass));
        break;
    case PassFamily::Butterworth48:
        for (int k : {1, 3, 5, 7})
            add(c, butterworthSection(a, k * kPi / 16, lowPass));
        break;
    case PassFamily::Bessel12:
        add(c, bessel12(lowPass ? a / kBessel12Scale : a * kBessel12Scale, lowPass));
        break;
    case PassFamily::Bessel18: {
        const double p = lowPass ? a / kBessel18Scale : a * kBessel18Scale;
        add(c, besselSecondOrder(p, kB18C1, kB18C2, 1.0, lowPass));
        add(c, bessel18FirstOrder(p, lowPass));
        break;
    }
    case PassFamily::Bessel24: {
        const double p = lowPass ? a / kBessel24Scale : a * kBessel24Scale;
        add(c, besselSecondOrder(p, kB24C1, kB24C2, 1.0, lowPass));
        add(c, besselSecondOrder(p, kB24C3, kB24C4, 105.0, lowPass));
        break;
    }
    case PassFamily::LinkwitzRiley12:
        add(c, linkwitzRiley12(freq, lowPass));
        break;
    }
    return c;
}

} // namespace zax
