// The high-pass and low-pass families against the analogue prototypes they come from, mapped
// through the bilinear transform with the corner pre-warped: on the unit circle the analogue
// frequency of grid frequency f relative to the corner fc is tan(πf/fs) / tan(πfc/fs).

#include "dsp/Coefficient.h"
#include "dsp/DesignTypes.h"
#include "protocol/FilterTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <set>
#include <string>
#include <vector>

using namespace zax;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr std::size_t kCornerIndex = 552; // about 1001 Hz
const double kCorner = frequencyGrid()[kCornerIndex];

// Normalised analogue frequency of grid point i: 1 at the corner; inverted for a high-pass.
double normalised(std::size_t i, bool lowPass)
{
    const double x = std::tan(kPi * frequencyGrid()[i] / 48000) / std::tan(kPi * kCorner / 48000);
    return lowPass ? x : 1.0 / x;
}

double butterworthDb(int order, double x)
{
    return -10.0 * std::log10(1.0 + std::pow(x, 2 * order));
}

// Bessel polynomial of the given order at jx, scaled by its constant term (|H(0)| = 1), with
// x scaled so that the polynomial's −3 dB frequency is 1.
double besselDb(int order, double x)
{
    static const std::vector<std::vector<double>> kPoly{
        {}, {}, {3, 3, 1}, {15, 15, 6, 1}, {105, 105, 45, 10, 1}}; // ascending powers
    const auto& p = kPoly[static_cast<std::size_t>(order)];
    // Find the −3 dB frequency of the prototype by bisection, independently of the design.
    auto magnitude = [&](double w) {
        std::complex<double> s(0, w), sum(0, 0), power(1, 0);
        for (double c : p) {
            sum += c * power;
            power *= s;
        }
        return std::abs(p[0] / sum);
    };
    double lo = 0.1, hi = 10;
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        (magnitude(mid) > std::sqrt(0.5) ? lo : hi) = mid;
    }
    return 20.0 * std::log10(magnitude(x * lo));
}

struct Family {
    const char* name; // without the direction suffix
    int order;
    enum Kind { Butterworth, Bessel, LinkwitzRiley } kind;
    // dB. The Bessel and Linkwitz-Riley designs round intermediates to single precision, which
    // shifts the Bessel stop band by some 1e-5 dB.
    double tolerance;
};

constexpr Family kFamilies[] = {
    {"6dB_BANSEN", 1, Family::Butterworth, 1e-9},
    {"12dB_BUTTERWORTH", 2, Family::Butterworth, 1e-9},
    {"18dB_BUTTERWORTH", 3, Family::Butterworth, 1e-9},
    {"24dB_BUTTERWORTH", 4, Family::Butterworth, 1e-9},
    {"48dB_BUTTERWORTH", 8, Family::Butterworth, 1e-9},
    {"48dB_BESSEL", 8, Family::Butterworth, 1e-9},
    {"12dB_BESSEL", 2, Family::Bessel, 2e-4},
    {"18dB_BESSEL", 3, Family::Bessel, 2e-4},
    {"24dB_BESSEL", 4, Family::Bessel, 2e-4},
    {"12dB_LINKWITZ-RILEY", 1, Family::LinkwitzRiley, 2e-4},
    {"24dB_LINKWITZ-RILEY", 2, Family::LinkwitzRiley, 1e-9},
    {"48dB_LINKWITZ-RILEY", 4, Family::LinkwitzRiley, 1e-9},
};

double expectedDb(const Family& f, double x)
{
    switch (f.kind) {
    case Family::Butterworth:
        return butterworthDb(f.order, x);
    case Family::Bessel:
        return besselDb(f.order, x);
    case Family::LinkwitzRiley:
        return 2.0 * butterworthDb(f.order, x); // a Butterworth filter squared
    }
    return 0;
}

} // namespace

TEST(PassFilters, EveryFamilyFollowsItsAnaloguePrototype)
{
    for (const Family& f : kFamilies) {
        for (bool lowPass : {false, true}) {
            const std::string type = std::string(f.name) + (lowPass ? "_LOW" : "_HIGH");
            Coefficient c;
            c.Design(type, kCorner, 0, 4.09);
            ASSERT_EQ(c.TypeName(), type);
            for (std::size_t i = 0; i < kGridPoints; ++i) {
                const double expected = expectedDb(f, normalised(i, lowPass));
                // Far in the stop band single sections reach the −30 dB floor.
                if (expected < -90)
                    continue;
                ASSERT_NEAR(c.ResponseDb()[i], expected, f.tolerance) << type << " at " << frequencyGrid()[i] << " Hz";
            }
        }
    }
}

TEST(PassFilters, CornerLevelsAndStopBandSlopes)
{
    // Every pass type at its corner: −3.01 dB, the Linkwitz-Riley types −6.02 dB.
    int passTypes = 0;
    for (const DesignType& t : designTypes()) {
        if (t.code < 600)
            continue;
        ++passTypes;
        Coefficient c;
        c.Design(t.name, kCorner, 0, 4.09);
        const bool lr = t.code % 10 == 3;
        EXPECT_NEAR(c.ResponseDb()[kCornerIndex], lr ? -6.0206 : -3.0103, 1e-4) << t.name;
    }
    EXPECT_EQ(passTypes, 24);

    struct Case {
        const char* type;
        double at100Hz; // dB for a 1 kHz corner
    };
    static constexpr Case kCases[] = {
        {"6dB_BANSEN_HIGH", -20}, {"12dB_BUTTERWORTH_HIGH", -40}, {"24dB_BUTTERWORTH_HIGH", -80},
        {"12dB_LINKWITZ-RILEY_HIGH", -40}, {"48dB_LINKWITZ-RILEY_HIGH", -160},
    };
    const std::size_t at100Hz =
        static_cast<std::size_t>(std::lower_bound(frequencyGrid().begin(), frequencyGrid().end(), 100.0) - frequencyGrid().begin());
    for (const Case& k : kCases) {
        Coefficient c;
        c.Design(k.type, 1000, 0, 4.09);
        EXPECT_NEAR(c.ResponseDb()[at100Hz], k.at100Hz, 0.02 * std::abs(k.at100Hz)) << k.type;
    }
}

TEST(PassFilters, FortyEightDbBesselIsTheButterworthWithItsOwnCode)
{
    for (bool low : {false, true}) {
        Coefficient bessel, butterworth;
        bessel.Design(low ? "48dB_BESSEL_LOW" : "48dB_BESSEL_HIGH", 240, 0, 1);
        butterworth.Design(low ? "48dB_BUTTERWORTH_LOW" : "48dB_BUTTERWORTH_HIGH", 240, 0, 1);
        EXPECT_EQ(bessel.ResponseDb(), butterworth.ResponseDb());
        EXPECT_EQ(bessel.TypeCode(), low ? 4812 : 4802);
        EXPECT_EQ(butterworth.TypeCode(), low ? 4811 : 4801);
    }
}

TEST(PassFilters, BandKeepsItsLastSection)
{
    Coefficient c;
    c.Design("18dB_BUTTERWORTH_HIGH", 1000, 0, 1);
    EXPECT_EQ(c.a2(), 0.0);
    EXPECT_EQ(c.b2(), 0.0);
    EXPECT_NE(c.b1(), 0.0);
    const auto lines = c.ReadoutLines();
    EXPECT_EQ(lines[2], "L_2:  0");
    EXPECT_EQ(lines[4], "R_2:  0");

    Coefficient lr, bw;
    lr.Design("24dB_LINKWITZ-RILEY_LOW", 750, 0, 1);
    bw.Design("12dB_BUTTERWORTH_LOW", 750, 0, 1);
    EXPECT_EQ(lr.b0(), 1.0);
    EXPECT_EQ(lr.a0(), 1.0);
    for (double v : {lr.b1(), lr.b2(), lr.a1(), lr.a2()})
        EXPECT_EQ(v, 0.0);
    for (std::size_t i = 0; i < kGridPoints; ++i)
        ASSERT_EQ(lr.ResponseDb()[i], 2.0 * bw.ResponseDb()[i]) << i;
}

TEST(PassFilters, SectionCounts)
{
    struct Case {
        const char* type;
        int sections;
    };
    static constexpr Case kCases[] = {
        {"18dB_BESSEL_LOW", 2},          {"24dB_BESSEL_HIGH", 2},         {"18dB_BUTTERWORTH_HIGH", 2},
        {"24dB_BUTTERWORTH_LOW", 2},     {"24dB_LINKWITZ-RILEY_HIGH", 2}, {"48dB_LINKWITZ-RILEY_HIGH", 4},
        {"48dB_BESSEL_LOW", 4},          {"48dB_BUTTERWORTH_HIGH", 4},    {"12dB_LINKWITZ-RILEY_HIGH", 1},
        {"12dB_BESSEL_LOW", 1},          {"6dB_BANSEN_HIGH", 1},          {"PARAMETRIC", 1},
        {"48dB_butterworth_HIGH", 1}, // names compare byte-exactly
    };
    for (const Case& k : kCases)
        EXPECT_EQ(sectionsOfType(k.type), k.sections) << k.type;
}

TEST(DesignTypes, AgreeWithTheWireTableOnEveryNameAndCode)
{
    // The designs and the wire vocabulary keep a table each (the designs need the realisation,
    // the wire the Q and gain flags); a code or a name changed in one must show here.
    std::set<int> wireCodes;
    for (const FilterTypeRow& row : filterTypeTable())
        wireCodes.insert(row.code);
    std::set<int> designCodes;
    for (const DesignType& t : designTypes()) {
        designCodes.insert(t.code);
        const std::string_view name = t.name;
        const FilterClass cls = name.ends_with("_HIGH") ? FilterClass::Hpf
            : name.ends_with("_LOW")                    ? FilterClass::Lpf
                                                        : FilterClass::Peq;
        const FilterTypeRow* row = lookupFilterType(wireTypeName(name), cls);
        ASSERT_NE(row, nullptr) << t.name;
        EXPECT_EQ(row->code, t.code) << t.name;
        EXPECT_EQ(row->cls, cls) << t.name;
    }
    EXPECT_EQ(designCodes, wireCodes);
}
