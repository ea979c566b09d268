#pragma once
// One digital filter section H(z) = (b0 + b1·z⁻¹ + b2·z⁻²) / (a0 + a1·z⁻¹ + a2·z⁻²) at 48 kHz
// and the designs that produce sections: the peaking, shelf, band-pass and notch biquads, the
// fixed pink section, and the sections of the high-pass and low-pass families.

#include "dsp/FrequencyGrid.h"

#include <array>
#include <cstddef>

namespace zax {

// Coefficients with their true signs (a first-order section has a2 = b2 = 0).
struct Section {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double a0 = 1.0, a1 = 0.0, a2 = 0.0;
    bool operator==(const Section&) const = default;
};

// Magnitudes at or below this are recorded as the floor value.
inline constexpr double kFloorMagnitude = 0.00001;
inline constexpr double kFloorDb = -30.0;

// The section's magnitude in dB at every grid frequency, with the −30 dB floor. Uses the
// process-wide grid trigonometry, so it costs a few multiply-adds and one logarithm per point.
void sectionResponse(const Section& s, Curve& out);

// ---- peaking, shelf, band-pass and notch sections (a0 left unnormalised) -------------------
// freq in Hz, gain in dB, q the quality factor.
Section parametricSection(double freq, double gain, double q);
Section bandPassSection(double freq, double q);
Section notchSection(double freq, double q);
// Shelves at shelf slope 1: q does not shape them.
Section highShelfSection(double freq, double gain);
Section lowShelfSection(double freq, double gain);
// A fixed section independent of every parameter.
Section pinkSection();

// ---- high-pass and low-pass families (a0 = 1) -----------------------------------------------

enum class PassFamily {
    Bansen6,
    Butterworth12,
    Butterworth18,
    Butterworth24,
    Butterworth48,
    Bessel12,
    Bessel18,
    Bessel24,
    LinkwitzRiley12,
};

// The sections of a family in the order they are designed; at most four.
struct SectionCascade {
    std::array<Section, 4> sections{};
    std::size_t count = 0;
};

// freq is the corner in Hz (already clamped to 20…20000 Hz).
SectionCascade passSections(PassFamily family, bool lowPass, double freq);

// Second-order Butterworth section of pole angle theta and first-order section, for
// a = tan(π·f / 48000).
Section butterworthSection(double a, double theta, bool lowPass);
Section firstOrderSection(double a, bool lowPass);

// The summed response of a cascade: every section evaluated and the dB values added, the last
// section's response first and the earlier ones' sum added to it.
void cascadeResponse(const SectionCascade& c, Curve& out);

} // namespace zax
