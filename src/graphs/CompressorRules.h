#pragma once
// The compressor of an output as its fields and its graph edit it: the ranges of the stored
// values, their display, the targets of the keys in each field, and the geometry of the transfer
// graph with its three handles (gain, threshold, ratio).

#include <optional>
#include <string>
#include <string_view>

namespace zax::graphs {

enum class CompField { Ratio, Threshold, Gain, Attack, Release };

// Stored integers: ratio R = trunc(100 / ratio) (100 is 1:1, 0 a limiter), the others in tenths.
struct CompStored {
    int ratio = 100;
    int threshold = -100;
    int attack = 640;
    int release = 10000;
    int gain = 0;
};

struct CompRange {
    int min;
    int max;
};
CompRange compRange(CompField f);
int clampStored(CompField f, long long v);
CompStored clampAll(CompStored v);
// The stored integer of one field.
int storedOf(const CompStored& v, CompField f);

// What a field shows for a stored value: the ratio as 100 / R with three significant digits
// ("∞" for 0), the others the stored value / 10 with three significant digits, cut not rounded.
std::string compFieldText(CompField f, int stored);
// The value text of the command: as shown, with the wire's own spelling of "∞".
std::string compWireText(CompField f, int stored);
// Attack and release fields while the time is automatic.
inline constexpr std::string_view kAutoAttackText = "64";
inline constexpr std::string_view kAutoReleaseText = "1000";

enum class CompKey { Enter, Up, Down, PageUp, PageDown };

struct CompKeyResult {
    enum class Kind {
        Ignored, // the field does not take this key
        Failed,  // the text is not a number (or a ratio of 0): nothing changes
        Value,   // the clamped stored value to commit
    };
    Kind kind = Kind::Ignored;
    int stored = 0;
};

// The stored value a key gives in a field showing `text`. The ratio steps R (a larger R is a
// smaller ratio): ±1 for the arrows, ±5 for the page keys. The threshold and the gain step ±0.1 dB
// for the arrows; the page keys go to the next multiple of 0.5 dB strictly above or below (a
// non-negative threshold steps ±0.5 dB unrounded). Attack and release take Enter only.
// Typed decimals count as written: 2.3 dB is 23 tenths although 2.3 × 10 is just below 23.
// Enter on a field that still shows the `stored` value as the field displays it keeps that value:
// three digits may spell it short (1230 for 12345), and nobody changed it (Escape, then leaving
// the field, must not cut a time the device holds).
CompKeyResult compKeyTarget(CompField f, std::string_view text, CompKey key, std::optional<int> stored = std::nullopt);

// ---- the compressor graph -----------------------------------------------------------------

struct CompPoint {
    double x = 0.0;
    double y = 0.0;
};

// Geometry of the compressor graph: 48 dB of input across and of output down, spanning the rows
// of +18 … −18 dB of the response graph; positions rounded down to 0.1 pixel.
struct CompGeometry {
    double scale = 3.0; // pixels per dB
    double top = 12.0;  // y of output 0 dB

    static CompGeometry fromDbScale(int dbScale);
    double xc(double inputDb) const;
    double yc(double outputDb) const;
    double inputAt(double x) const;
    double outputAt(double y) const;
};

// The knee points in dB (input, output), each coordinate cut to a whole dB: P0 at input −48,
// P1 at the threshold, P2 at input 0.
struct TransferPoints {
    CompPoint p0, p1, p2;
};
TransferPoints transferPoints(double gainDb, double thresholdDb, double slope);

enum class CompHandle { None = -1, Gain = 0, Threshold = 1, Ratio = 2 };
// The first of P0, P1, P2 whose 10 × 10 square around its pixel position holds (X, Y).
CompHandle hitHandle(const CompGeometry& g, const TransferPoints& p, double X, double Y);

// Where a held handle moved to (X, Y) puts its value, within the limits that keep the curve a
// compressor: gain 0 … −threshold × (1 − slope); threshold −32 … −gain / (1 − slope) (0 for a
// slope of 1); slope 0 … gain / threshold + 1. The ratio handle gives nothing when the
// threshold is 0 (the slope is then 1).
double gainHandleTarget(const CompGeometry& g, double Y, double thresholdDb, double slope);
double thresholdHandleTarget(const CompGeometry& g, double X, double gainDb, double slope);
std::optional<double> ratioHandleTarget(const CompGeometry& g, double Y, double gainDb, double thresholdDb);
// The ratio text for a slope: 1 / slope in the general format, "∞" for 0.
std::string ratioTextOfSlope(double slope);

} // namespace zax::graphs
