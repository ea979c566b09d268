/*
 * Holds the frequency and Q step tables and the rules for the band fields' keys and typed values.
 * A key target first rounds the shown value, then calls the matching next-above or next-below
 * search once per step, each call starting from the previous result, so a page key walks five
 * table entries. The frequency searches use a 0.01 Hz tolerance while the Q searches compare
 * exactly. A typed text goes through fieldNumber before frequencyEntered or qEntered decides what
 * is kept.
 */
#include "dsp/BandSteps.h"

#include "protocol/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace zax {
namespace {

constexpr std::array<double, kFrequencyStepCount> kFrequencySteps{
    20,    21.2,  22.4,  23.7,  25,    26.5,  28,    29.7,  31.5,  33.5,  35.5,  37.5,  40,    42.5,  45,
    47.4,  50,    53,    56,    59.5,  63,    67,    71,    75,    80,    85,    90,    95,    100,   106,
    112,   118,   125,   132,   140,   150,   160,   170,   180,   190,   200,   212,   224,   237,   250,
    265,   280,   297,   315,   335,   355,   375,   400,   425,   450,   474,   500,   530,   560,   595,
    630,   670,   710,   750,   800,   850,   900,   950,   1000,  1060,  1120,  1180,  1260,  1320,  1400,
    1500,  1600,  1700,  1800,  1900,  2000,  2120,  2240,  2370,  2500,  2650,  2800,  2970,  3100,  3350,
    3550,  3750,  4000,  4250,  4500,  4740,  5000,  5300,  5600,  5950,  6300,  6700,  7100,  7500,  8000,
    8500,  9000,  9500,  10000, 10600, 11200, 11800, 12500, 13200, 14000, 15000, 16000, 17000, 18000, 19000,
    20000};

constexpr std::array<double, kQStepCount> kQSteps{
    0.27, 0.32, 0.34, 0.36, 0.39, 0.41, 0.43, 0.46, 0.49, 0.52, 0.55, 0.58, 0.61, 0.65, 0.69, 0.73, 0.77, 0.82, 0.87,
    0.92, 0.97, 1.03, 1.09, 1.15, 1.22, 1.29, 1.37, 1.45, 1.54, 1.63, 1.73, 1.83, 1.94, 2.05, 2.17, 2.3,  2.44, 2.58,
    2.73, 2.9,  3.07, 3.25, 3.44, 3.65, 3.86, 4.09, 4.33, 4.59, 4.86, 5.15, 5.46, 5.78, 6.12, 6.48, 6.87, 7.27, 7.71,
    8.16, 8.65, 9.16, 9.7,  10.3, 10.9, 11.5, 12.2, 12.9, 13.7, 14.5, 15.4, 16.3, 17.3, 18.3, 19.4};

// Page keys move five steps and arrows move one.
int stepsOf(StepKey key) { return key == StepKey::PageUp || key == StepKey::PageDown ? 5 : 1; }
bool upward(StepKey key) { return key == StepKey::Up || key == StepKey::PageUp; }

} // namespace

const std::array<double, kFrequencyStepCount>& frequencySteps() { return kFrequencySteps; }
const std::array<double, kQStepCount>& qSteps() { return kQSteps; }

// Scans the ascending table from the start. Example: v = 999.995 skips 1000, because 999.99 is not
// above v, and returns 1060. Any v at or above 19999.99 gives 20000, so Up at the top stays there.
double nextFrequencyAbove(double v)
{
    for (double t : kFrequencySteps)
        if (t - 0.01 > v)
            return t;
    return 20000.0;
}

// Scans from the top down; any v at or below 20.01 gives 20.
double nextFrequencyBelow(double v)
{
    for (auto it = kFrequencySteps.rbegin(); it != kFrequencySteps.rend(); ++it)
        if (*it + 0.01 < v)
            return *it;
    return 20.0;
}

// Exact comparison, so v = 1.03 moves on to 1.09.
double nextQAbove(double v)
{
    for (double t : kQSteps)
        if (v < t)
            return t;
    return 19.4;
}

double nextQBelow(double v)
{
    for (auto it = kQSteps.rbegin(); it != kQSteps.rend(); ++it)
        if (*it < v)
            return *it;
    return 0.27;
}

double frequencyKeyTarget(double v, StepKey key)
{
    // Rounds to 0.1 Hz first. Example: 999.96 becomes 1000.0, Up then gives 1060, and PageUp gives
    // 1060, 1120, 1180, 1260, 1320.
    v = std::floor(10.0 * v + 0.5) / 10.0;
    for (int i = stepsOf(key); i > 0; --i)
        v = upward(key) ? nextFrequencyAbove(v) : nextFrequencyBelow(v);
    return v;
}

double frequencyEntered(std::optional<double> typed, double current)
{
    // Infinite values are treated like non-numbers. Example: 50000 becomes 20000 and 5 becomes 20.
    if (!typed || !std::isfinite(*typed))
        return current;
    return std::clamp(*typed, 20.0, 20000.0);
}

double qKeyTarget(double v, StepKey key)
{
    // Example: Q 4.0 with PageDown walks 3.86, 3.65, 3.44, 3.25, 3.07.
    v = std::floor(100.0 * v + 0.5) / 100.0;
    for (int i = stepsOf(key); i > 0; --i)
        v = upward(key) ? nextQAbove(v) : nextQBelow(v);
    return v;
}

double qEntered(std::optional<double> typed, double current)
{
    // Only NaN keeps `current`. An infinite value matches no step, so +inf becomes 19.4 and −inf
    // becomes 0.27. A near match is kept as typed: 1.0305 stays 1.0305, while 1.0 becomes 0.97.
    if (!typed || std::isnan(*typed))
        return current;
    const double v = *typed;
    for (double t : kQSteps)
        if (std::fabs(v - t) <= 0.001)
            return v;
    return nextQBelow(v);
}

double gainKeyTarget(double v, StepKey key)
{
    // The arrows add exactly ±0.1 without rounding. PageDown on 2.5 gives trunc(1.5) = 1, and on
    // −2.5 gives trunc(−3.5) = −3.
    switch (key) {
    case StepKey::Up:
        return v + 0.1;
    case StepKey::Down:
        return v - 0.1;
    case StepKey::PageUp:
        return std::trunc(v + 1.0);
    case StepKey::PageDown:
        return std::trunc(v - 1.0);
    }
    // Reached only for a value outside the four enumerators.
    return v;
}

bool typeHasGain(std::string_view name)
{
    // Example: "HIGH_SHELF" keeps a gain because it ends in "_SHELF", while "6dB_BANSEN_HIGH" has
    // none.
    if (name == "BAND_PASS" || name == "NOTCH")
        return false;
    const auto endsWith = [name](std::string_view s) {
        return name.size() >= s.size() && name.substr(name.size() - s.size()) == s;
    };
    return !endsWith("_HIGH") && !endsWith("_LOW");
}

std::optional<double> fieldNumber(std::string_view text)
{
    // Only spaces are stripped, so a tab is left for parseDecimal to judge; a text of nothing but
    // spaces gives nothing.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    return parseDecimal(text);
}

} // namespace zax
