/*
 * Checks Coefficient, which stores a band's type, frequency, gain and Q after clamping, designs
 * its biquad coefficients and fills a dB response curve over the shared logarithmic frequency
 * grid. Each response is compared with an independent long-double evaluation of the section at 48
 * kHz. Known shapes are checked at chosen grid points: peak gain, shelf midpoint, notch floor and
 * pink tilt. Further tests cover the readout revision counter, unknown type names, the mapping
 * between type codes and names, and the readout lines that show each coefficient both as a decimal
 * and as two hexadecimal words.
 */
#include "dsp/Coefficient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace zax;

namespace {

// Index of the grid point nearest to `hz`.
std::size_t gridIndex(double hz)
{
    // Distance is measured in log frequency, so nearness is a ratio, matching the grid's spacing;
    // on a tie the lower index is kept.
    const Curve& g = frequencyGrid();
    std::size_t best = 0;
    for (std::size_t i = 1; i < g.size(); ++i)
        if (std::abs(std::log(g[i] / hz)) < std::abs(std::log(g[best] / hz)))
            best = i;
    return best;
}

// Magnitude in dB of a section at grid point i, evaluated the plain way with four trigonometric
// calls. In long double: in double, the sum of nearly equal cosines is itself off by up to 1e-7 dB
// for a narrow band near DC or Nyquist.
double plainDb(const Section& s, std::size_t i)
{
    using Real = long double;
    // w is grid point i as an angle at a 48 kHz rate. Each polynomial is evaluated at e^(−jw); the
    // sign of the sine terms does not change the magnitude.
    const Real w = 2.0L * 3.14159265358979323846264338327950288L * frequencyGrid()[i] / 48000.0L;
    const Real nr = s.b0 + s.b1 * std::cos(w) + s.b2 * std::cos(2 * w);
    const Real ni = s.b1 * std::sin(w) + s.b2 * std::sin(2 * w);
    const Real dr = s.a0 + s.a1 * std::cos(w) + s.a2 * std::cos(2 * w);
    const Real di = s.a1 * std::sin(w) + s.a2 * std::sin(2 * w);
    const Real m = std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di));
    // Below a magnitude of 0.00001 (−100 dB) this returns −30, the same floor the curve shows at a
    // notch centre.
    return m > 0.00001L ? static_cast<double>(20 * std::log10(m)) : -30.0;
}

// The band's stored section (a1, a2 are held in feedback form).
Section sectionOf(const Coefficient& c)
{
    // Negating a1 and a2 puts them back into the denominator's sign, so plainDb can treat them as
    // a0 + a1·z⁻¹ + a2·z⁻².
    return {c.b0(), c.b1(), c.b2(), c.a0(), -c.a1(), -c.a2()};
}

void expectPlainResponse(const Section& s, const Curve& response, const std::string& what)
{
    // ASSERT stops at the first point off by more than 1e-9 dB, so one bad band reports once
    // rather than at every point.
    for (std::size_t i = 0; i < kGridPoints; ++i)
        ASSERT_NEAR(response[i], plainDb(s, i), 1e-9) << what << " at point " << i;
}

} // namespace

TEST(FrequencyGrid, LogarithmicFrom20HzTo24kHz)
{
    const Curve& g = frequencyGrid();
    // Index 0 is 20 Hz and index 1000 is 24000 Hz, a ratio of 1200. Point i is therefore
    // 20·1200^(i/1000), and point 500 is the geometric mean, 20·√1200 ≈ 692.8 Hz.
    EXPECT_EQ(g[0], 20.0);
    EXPECT_EQ(g[1000], 24000.0);
    EXPECT_NEAR(g[500], 20.0 * std::sqrt(1200.0), 1e-6);
    for (std::size_t i = 0; i < g.size(); ++i) {
        const double expected = 20.0 * std::pow(1200.0, static_cast<double>(i) / 1000.0);
        ASSERT_NEAR(g[i] / expected, 1.0, 1e-12) << "grid point " << i;
    }
    Coefficient c;
    // FreqGrid returns the same shared grid object, at the same address.
    EXPECT_EQ(&c.FreqGrid(), &g);
}

TEST(Coefficient, ConstructionIsAFlatParametricBandAt1kHz)
{
    Coefficient c;
    EXPECT_TRUE(c.Label().empty());
    EXPECT_EQ(c.TypeName(), "PARAMETRIC");
    EXPECT_EQ(c.TypeCode(), 1);
    EXPECT_EQ(c.Freq(), 1000.0);
    EXPECT_EQ(c.Gain(), 0.0);
    EXPECT_EQ(c.Q(), 4.0);
    for (double v : c.ResponseDb())
        ASSERT_EQ(v, 0.0);
}

TEST(Coefficient, DesignClampsWhatItStores)
{
    struct Case {
        const char* type;
        double freq, gain, q;
        double freqStored, gainStored, qStored;
    };
    // In the first row, frequency 5 clamps up to 20, gain 20 down to 15, and Q 0 becomes 4.0.
    // Shelves cap gain at 12, and every type shown floors it at −30.
    static constexpr Case kCases[] = {
        {"PARAMETRIC", 5, 20, 0, 20, 15, 4.0},
        {"PARAMETRIC", 30000, -45, 0.5, 20000, -30, 0.5},
        {"LOW_SHELF", 100, 15, 0.7, 100, 12, 0.7},
        {"HIGH_SHELF", 8000, 12.5, 2, 8000, 12, 2},
        {"HIGH_SHELF", 8000, -40, 2, 8000, -30, 2},
        {"NOTCH", 1000, 9, -3, 1000, 9, -3}, // Q has no clamp but the zero rule
        {"48dB_BESSEL_LOW", 25000, 3, 0, 20000, 3, 4.0},
    };
    for (const Case& k : kCases) {
        Coefficient c;
        c.Design(k.type, k.freq, k.gain, k.q);
        EXPECT_EQ(c.Freq(), k.freqStored) << k.type;
        EXPECT_EQ(c.Gain(), k.gainStored) << k.type;
        EXPECT_EQ(c.Q(), k.qStored) << k.type;
        EXPECT_EQ(c.TypeName(), k.type);
    }
}

TEST(Coefficient, PeakingBandsHaveTheirGainAtTheCentreAndMirrorInGain)
{
    // f0 is itself a grid point, so point 600 lies exactly on the centre and must carry the full
    // 9.5 dB.
    const double f0 = frequencyGrid()[600];
    Coefficient boost, cut;
    boost.Design("PARAMETRIC", f0, 9.5, 2.0);
    cut.Design("PARAMETRIC", f0, -9.5, 2.0);
    EXPECT_NEAR(boost.ResponseDb()[600], 9.5, 1e-9);
    // The cookbook peaking filter of −g is the inverse of the one of +g.
    for (std::size_t i = 0; i < kGridPoints; ++i)
        ASSERT_NEAR(boost.ResponseDb()[i], -cut.ResponseDb()[i], 1e-9) << i;
    EXPECT_NEAR(boost.ResponseDb()[0], 0.0, 0.01);
    // Feedback form: the cookbook a1 is −2·cos w0, the band holds its negation.
    EXPECT_NEAR(boost.a1(), 2.0 * std::cos(2 * 3.141592653589793 * f0 / 48000), 1e-15);
}

TEST(Coefficient, BandPassPeaksAtZeroDbWhateverTheGain)
{
    // The band-pass curve ignores the gain, yet Gain still returns the value passed in. The
    // curve's maximum falls on the grid point nearest 1000 Hz, at about 0 dB.
    for (double gain : {-12.0, 0.0, 15.0}) {
        Coefficient c;
        c.Design("BAND_PASS", 1000, gain, 4.09);
        const Curve& r = c.ResponseDb();
        const auto peak = static_cast<std::size_t>(std::max_element(r.begin(), r.end()) - r.begin());
        EXPECT_EQ(peak, gridIndex(1000)) << gain;
        EXPECT_NEAR(r[peak], 0.0, 0.01) << gain;
        EXPECT_EQ(c.Gain(), gain);
    }
}

TEST(Coefficient, NotchOnAGridFrequencyHitsTheFloor)
{
    Coefficient c;
    c.Design("NOTCH", frequencyGrid()[400], 6, 4.09);
    // A notch centred exactly on a grid point has zero magnitude there, shown as the −30 dB floor;
    // both neighbours lie above it.
    EXPECT_EQ(c.ResponseDb()[400], -30.0);
    EXPECT_GT(c.ResponseDb()[399], -30.0);
    EXPECT_GT(c.ResponseDb()[401], -30.0);
    EXPECT_NEAR(c.ResponseDb()[0], 0.0, 0.01);
}

TEST(Coefficient, ShelvesReachTheirClampedGainAndIgnoreQ)
{
    Coefficient low, lowOtherQ, high;
    low.Design("LOW_SHELF", 100, 15, 0.7);
    lowOtherQ.Design("LOW_SHELF", 100, 15, 10);
    // 15 dB is asked for and 12 is stored. The curve comes within 0.2 dB of 12 at 20 Hz and is
    // flat at 24 kHz, and identical curves for Q 0.7 and Q 10 show that Q plays no part.
    EXPECT_EQ(low.Gain(), 12.0);
    EXPECT_NEAR(low.ResponseDb()[0], 12.0, 0.2);
    EXPECT_NEAR(low.ResponseDb()[1000], 0.0, 0.01);
    EXPECT_EQ(low.ResponseDb(), lowOtherQ.ResponseDb());

    // A shelf has half its gain (in dB) at its frequency.
    const double f0 = frequencyGrid()[700];
    high.Design("HIGH_SHELF", f0, -8, 4.09);
    EXPECT_NEAR(high.ResponseDb()[700], -4.0, 1e-9);
    EXPECT_NEAR(high.ResponseDb()[1000], -8.0, 0.05);
    EXPECT_NEAR(high.ResponseDb()[0], 0.0, 0.01);
}

TEST(Coefficient, PinkIsAFixedTiltOfPlusMinus11Point3Db)
{
    Coefficient c;
    c.Design("PINK", 300, 5, 1);
    EXPECT_EQ(c.TypeCode(), 7);
    // Pink ignores frequency, gain and Q. Its curve runs from 20·log10(1.375/0.375) ≈ +11.3 dB at
    // 20 Hz to the exact negative of that at 24 kHz.
    const double edge = 20 * std::log10(1.375 / 0.375);
    EXPECT_NEAR(c.ResponseDb()[0], edge, 0.01);
    EXPECT_NEAR(c.ResponseDb()[1000], -edge, 1e-9);
}

// Narrow bands and bands at the ends of the grid are where an evaluation loses digits: poles near
// the unit circle, zeros at DC or Nyquist.
TEST(Coefficient, ResponseMatchesPlainEvaluation)
{
    struct Case {
        const char* type;
        double freq, gain, q;
    };
    static constexpr Case kCases[] = {
        {"PARAMETRIC", 1234, 7, 0.6},       {"PARAMETRIC", 20, -30, 30},        {"PARAMETRIC", 20, 15, 100},
        {"PARAMETRIC", 20000, 15, 100},     {"PARAMETRIC", 12000, -30, 100},    {"PARAMETRIC", 20000, -12, 0.27},
        {"NOTCH", 15000, 0, 2},             {"NOTCH", 20, 0, 100},              {"NOTCH", 20000, 0, 0.27},
        {"BAND_PASS", 80, 0, 0.3},          {"BAND_PASS", 20, 0, 100},          {"BAND_PASS", 20000, 0, 100},
        {"LOW_SHELF", 20000, -20, 1},       {"LOW_SHELF", 20, 12, 1},           {"HIGH_SHELF", 25, 12, 1},
        {"HIGH_SHELF", 20000, -30, 1},      {"PINK", 1000, 0, 1},               {"12dB_BESSEL_HIGH", 500, 0, 1},
        {"6dB_BANSEN_LOW", 3000, 0, 1},     {"12dB_BUTTERWORTH_HIGH", 20, 0, 1}, {"12dB_BUTTERWORTH_LOW", 20000, 0, 1},
    };
    for (const Case& k : kCases) {
        Coefficient c;
        c.Design(k.type, k.freq, k.gain, k.q);
        expectPlainResponse(sectionOf(c), c.ResponseDb(), std::string(k.type) + " " + std::to_string(k.freq) + " Hz");
    }
    // Every section of the pass families at both ends of the range and in the middle.
    for (int f = 0; f <= static_cast<int>(PassFamily::LinkwitzRiley12); ++f)
        for (bool lowPass : {false, true})
            for (double freq : {20.0, 1000.0, 20000.0}) {
                // The cast walks PassFamily values 0 through LinkwitzRiley12. sectionResponse
                // checks each section of a cascade on its own rather than the cascade's combined
                // curve.
                const SectionCascade cascade = passSections(static_cast<PassFamily>(f), lowPass, freq);
                for (std::size_t k = 0; k < cascade.count; ++k) {
                    Curve response;
                    sectionResponse(cascade.sections[k], response);
                    expectPlainResponse(cascade.sections[k], response,
                                        "family " + std::to_string(f) + (lowPass ? " low" : " high") + " pass at "
                                            + std::to_string(freq) + " Hz, section " + std::to_string(k));
                }
            }
}

TEST(Coefficient, UnchangedArgumentsAndUnknownNames)
{
    Coefficient c;
    c.Design("PARAMETRIC", 500, 3, 2);
    // Designing again with identical arguments leaves the revision unchanged; a single changed
    // argument raises it by one.
    const auto revision = c.ReadoutRevision();
    c.Design("PARAMETRIC", 500, 3, 2);
    EXPECT_EQ(c.ReadoutRevision(), revision);
    c.Design("PARAMETRIC", 500, 3.5, 2);
    EXPECT_EQ(c.ReadoutRevision(), revision + 1);

    // A name outside the table keeps curve, code and coefficients, stores the parameters.
    const Curve before = c.ResponseDb();
    const auto lines = c.ReadoutLines();
    const double a1 = c.a1();
    // Lower-case "parametric" is outside the table. The name and the clamped parameters (20 Hz, 15
    // dB, Q 4.0) are stored, while the type code, coefficients, curve and readout keep the
    // previous design.
    c.Design("parametric", 5, 40, 0);
    EXPECT_EQ(c.TypeName(), "parametric");
    EXPECT_EQ(c.TypeCode(), 1);
    EXPECT_EQ(c.Freq(), 20.0);
    EXPECT_EQ(c.Gain(), 15.0);
    EXPECT_EQ(c.Q(), 4.0);
    EXPECT_EQ(c.ResponseDb(), before);
    EXPECT_EQ(c.a1(), a1);
    EXPECT_EQ(c.ReadoutLines(), lines);
}

TEST(Coefficient, TypeNameOfCode)
{
    EXPECT_EQ(Coefficient::TypeNameOfCode(0), "PARAMETRIC");
    // Codes outside the table, such as 0 and 9999, map to PARAMETRIC.
    EXPECT_EQ(Coefficient::TypeNameOfCode(9999), "PARAMETRIC");
    EXPECT_EQ(Coefficient::TypeNameOfCode(604), "6dB_BANSEN_HIGH");
    EXPECT_EQ(Coefficient::TypeNameOfCode(4812), "48dB_BESSEL_LOW");
    EXPECT_EQ(Coefficient::TypeNameOfCode(7), "PINK");
    // Every code the design stores names the type designed.
    for (int code : {1, 2, 3, 4, 5, 7, 604, 614, 1201, 1211, 1202, 1212, 1203, 1213, 1801, 1811, 1802, 1812, 2401,
                     2411, 2402, 2412, 2403, 2413, 4801, 4811, 4802, 4812, 4803, 4813}) {
        Coefficient c;
        // Round trip: designing the type a code names gives back that same code.
        c.Design(Coefficient::TypeNameOfCode(code), 200, 0, 1);
        EXPECT_EQ(c.TypeCode(), code);
    }
}

TEST(CoefficientReadout, ExactWordsOfThePinkSection)
{
    Coefficient c;
    c.Design("PINK", 1000, 0, 1);
    const std::vector<std::string> expected{
        "L_0:  0.125",       "L_1:  0.0625",      "L_2:  -0.015625",     "R_1:  0.0625",  "R_2:  0.015625",
        "L_0:  1000 0000",   "L_1:  0800 0000",   "L_2:  FE00 0000",     "R_1:  0800 0000", "R_2:  0200 0000",
        "----仿真软件参数----", "0.125",             "0.0625",              "-0.015625",     "0.125",
        "-0.0625",           "-0.015625",
    };
    // The entries are five decimals, five pairs of hex words, a separator and six decimals. FE00
    // read as a signed 16-bit word is −512, and −512/32768 = −0.015625, the value of L_2.
    EXPECT_EQ(c.ReadoutLines(), expected);
}

TEST(CoefficientReadout, WordsHoldTheValueIn1Point31WithFourZeroBits)
{
    Coefficient c;
    c.Design("PARAMETRIC", 3170, -7.3, 1.7);
    const auto lines = c.ReadoutLines();
    ASSERT_EQ(lines.size(), 17u);
    // Each value is the coefficient divided by a0 and then by 8. The word pair rebuilds it as the
    // signed high word over 32768 plus the low word over 2³¹.
    const double v[5] = {c.b0() / c.a0() / 8, c.b1() / c.a0() / 8, c.b2() / c.a0() / 8, c.a1() / c.a0() / 8,
                         c.a2() / c.a0() / 8};
    for (int i = 0; i < 5; ++i) {
        const std::string& words = lines[static_cast<std::size_t>(5 + i)];
        const int hi = static_cast<std::int16_t>(std::stoi(words.substr(6, 4), nullptr, 16));
        const int lo = std::stoi(words.substr(11, 4), nullptr, 16);
        // The low word's last hex digit is zero, so each word pair is rounded down to a multiple
        // of 2⁻²⁷: the rebuilt value lies at or below the true one by less than that.
        EXPECT_EQ(lo & 0xF, 0) << words;
        const double rebuilt = hi / 32768.0 + lo / 2147483648.0;
        EXPECT_GE(v[i] - rebuilt, 0.0) << words;
        EXPECT_LT(v[i] - rebuilt, 1.0 / (1 << 27)) << words;
        // Rebuilt values: numerators as they are, feedback values back to the denominator's sign.
        const double shown = std::stod(lines[static_cast<std::size_t>(i < 3 ? 11 + i : 12 + i)]);
        EXPECT_NEAR(shown, i < 3 ? rebuilt : -rebuilt, 1e-14) << words;
    }
    EXPECT_EQ(lines[14], "0.125");
}
