/*
 * Computes the two responses a fit is judged by and the gap between them. referenceSection builds
 * one cookbook biquad per file filter, referenceResponse evaluates it on the grid, and
 * channelResponse rebuilds a channel's equaliser from the image's stored band records. deviation
 * then compares any two such curves point by point up to 20 kHz.
 */
#include "exchange/EqResponse.h"

#include "dsp/Coefficient.h"
#include "dsp/Curves.h"
#include "dsp/FilterSet.h"

#include <algorithm>
#include <cmath>

namespace zax::exchange {

Section referenceSection(const FileFilter& f)
{
    // A disabled or empty filter gets a default Section, which the caller treats as flat.
    if (!f.enabled || f.shape == FilterShape::None)
        return Section{};
    const double q = f.effectiveQ();
    double freq = f.freq;
    // A corner-given shelf is moved by 10^(|gain|/80). For example, a 12 dB low shelf with a 100
    // Hz corner gets a centre of about 141 Hz, and a high shelf is divided by the same factor.
    if (f.shelfAtCorner)
        freq *= std::pow(10.0, (f.shape == FilterShape::LowShelf ? 1 : -1) * std::abs(f.gain) / 80.0);
    // Clamping to 1 Hz below Nyquist keeps w strictly between 0 and π, so sin(w) and alpha never
    // reach zero.
    const double w = 2.0 * kPi * std::clamp(freq, 1.0, kSampleRate / 2.0 - 1.0) / kSampleRate;
    const double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    // A is the amplitude square root of the gain: 6 dB gives A ≈ 1.41.
    const double A = std::pow(10.0, f.gain / 40.0), sqA = std::sqrt(A);
    Section s;
    switch (f.shape) {
    case FilterShape::Peak:
        s = {1 + alpha * A, -2 * cw, 1 - alpha * A, 1 + alpha / A, -2 * cw, 1 - alpha / A};
        break;
    case FilterShape::LowShelf:
        s = {A * ((A + 1) - (A - 1) * cw + 2 * sqA * alpha), 2 * A * ((A - 1) - (A + 1) * cw),
             A * ((A + 1) - (A - 1) * cw - 2 * sqA * alpha), (A + 1) + (A - 1) * cw + 2 * sqA * alpha,
             -2 * ((A - 1) + (A + 1) * cw), (A + 1) + (A - 1) * cw - 2 * sqA * alpha};
        break;
    case FilterShape::HighShelf:
        s = {A * ((A + 1) + (A - 1) * cw + 2 * sqA * alpha), -2 * A * ((A - 1) + (A + 1) * cw),
             A * ((A + 1) + (A - 1) * cw - 2 * sqA * alpha), (A + 1) - (A - 1) * cw + 2 * sqA * alpha,
             2 * ((A - 1) - (A + 1) * cw), (A + 1) - (A - 1) * cw - 2 * sqA * alpha};
        break;
    case FilterShape::HighPass:
        s = {(1 + cw) / 2, -(1 + cw), (1 + cw) / 2, 1 + alpha, -2 * cw, 1 - alpha};
        break;
    case FilterShape::LowPass:
        s = {(1 - cw) / 2, 1 - cw, (1 - cw) / 2, 1 + alpha, -2 * cw, 1 - alpha};
        break;
    case FilterShape::Notch:
        s = {1, -2 * cw, 1, 1 + alpha, -2 * cw, 1 - alpha};
        break;
    case FilterShape::BandPass:
        s = {alpha, 0, -alpha, 1 + alpha, -2 * cw, 1 - alpha};
        break;
    case FilterShape::None:
        break;
    }
    return s;
}

Curve referenceResponse(const FileFilter& f)
{
    Curve c{};
    if (!f.enabled || f.shape == FilterShape::None)
        return c;
    sectionResponse(referenceSection(f), c);
    return c;
}

Deviation deviation(const Curve& a, const Curve& b)
{
    const Curve& f = frequencyGrid();
    Deviation d;
    double squares = 0.0;
    int n = 0;
    // The loop walks the ascending grid and stops at the first point above kDeviationTopHz. n
    // counts only the points compared, so the RMS of an empty range is 0.
    for (std::size_t i = 0; i < a.size() && f[i] <= kDeviationTopHz; ++i, ++n) {
        const double x = std::abs(a[i] - b[i]);
        squares += x * x;
        // Because the comparison is strict, worstHz stays 0 when the curves match exactly.
        if (x > d.maxDb) {
            d.maxDb = x;
            d.worstHz = f[i];
        }
    }
    d.rmsDb = n ? std::sqrt(squares / n) : 0.0;
    return d;
}

Curve channelResponse(const ConfigMap& image, ChannelRef ch)
{
    FilterSet set;
    set.startUp();
    for (int b = 1; b < kBandCount; ++b) {
        // Bands 8 and 9 are not equaliser slots: the addressable bands are 1 to 7, 10 and 11.
        if (b == 8 || b == 9)
            continue;
        const BandRecord r = readBand(image, ch, b);
        // The image stores the frequency in hundredths of a hertz, the gain in tenths of a decibel
        // and Q in hundredths. For example, a stored frequency of 12000 designs 120 Hz.
        set.Band(b).Design(Coefficient::TypeNameOfCode(r.type), r.frequency / 100.0, r.gain / 10.0, r.q / 100.0);
        set.SetBypass(b, r.bypass != 0);
    }
    set.EqEnabled = ch.output ? image.output(ch.channel).eq() : image.input(ch.channel).eq();
    return ChannelCurve(set);
}

} // namespace zax::exchange
