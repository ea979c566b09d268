#pragma once
// The steps of the band fields: the frequency and Q tables the arrow and page keys walk, how a
// typed value is taken on Enter, and the gain keys. The response graph shares the frequency
// table for its Shift snapping and the Q table for its wheel.

#include <array>
#include <optional>
#include <string_view>

namespace zax {

inline constexpr std::size_t kFrequencyStepCount = 121;
inline constexpr std::size_t kQStepCount = 73;

// Hz, 20 … 20000; the odd values (47.4, 474, 4740, 1260, 2970, 3100) are the device's own.
const std::array<double, kFrequencyStepCount>& frequencySteps();
// 0.27 … 19.4.
const std::array<double, kQStepCount>& qSteps();

// The first table frequency T with T − 0.01 > v (20000 if none); the last with T + 0.01 < v
// (20 if none). A value within 0.01 Hz of a step therefore moves to its neighbour.
double nextFrequencyAbove(double v);
double nextFrequencyBelow(double v);
// The first table Q above v (19.4 if none); the last below v (0.27 if none).
double nextQAbove(double v);
double nextQBelow(double v);

enum class StepKey { Up, Down, PageUp, PageDown };

// Target of an arrow or page key in a frequency field showing `v`: v rounded to 0.1 Hz, then one
// step (five for the page keys) up or down the table.
double frequencyKeyTarget(double v, StepKey key);
// A frequency typed and entered: clamped to 20 … 20000; `current` when the text is not a number.
double frequencyEntered(std::optional<double> typed, double current);

// Target of a key in a Q field showing `v`: v rounded to 0.01, then one (five) Q steps.
double qKeyTarget(double v, StepKey key);
// A Q typed and entered: kept when it is within 0.001 of a table value, otherwise the next step
// below; `current` when the text is not a number.
double qEntered(std::optional<double> typed, double current);

// Target of a key in a gain field showing `v`: ±0.1 dB for the arrows; ±1 dB with the fraction
// dropped toward zero for the page keys (2.5 → 3, −2.5 → −1). The design clamps the result.
double gainKeyTarget(double v, StepKey key);

// Whether a band of this type name has a gain in the panels: all but "BAND_PASS", "NOTCH" and
// the high- and low-pass families (whose names end in "_HIGH" or "_LOW").
bool typeHasGain(std::string_view typeName);

// The number a field's text stands for: a plain decimal with optional sign and exponent,
// surrounding spaces allowed; nothing for an empty or other text.
std::optional<double> fieldNumber(std::string_view text);

} // namespace zax
