#pragma once
// Number texts of the wire vocabulary and of the user interface. All of them are independent of
// the process locale (Qt sets the C library's locale from the environment, so printf-style
// formatting could otherwise write a decimal comma).

#include <optional>
#include <string>
#include <string_view>

namespace zax {

// "%1.1f": fixed point with one decimal, rounded as printf rounds the binary value.
std::string formatFixed1(double x);

// Patterns such as "0.0", "0.00", "0.###" and "0.#########################": `fixedDecimals`
// decimals always written, up to `maxDecimals` in all, trailing optional zeros dropped.
// Rounding is half away from zero on the value's 15-significant-digit decimal text, so 0.15
// gives "0.2" with "0.0" although its binary value lies just below.
std::string formatPattern(double x, int fixedDecimals, int maxDecimals);

inline std::string format0_0(double x) { return formatPattern(x, 1, 1); }
inline std::string format0_00(double x) { return formatPattern(x, 2, 2); }
inline std::string format0_hhh(double x) { return formatPattern(x, 0, 3); }   // "0.###"
inline std::string format0_h25(double x) { return formatPattern(x, 0, 25); }  // "0.####…" (25)

// General number format: the shortest decimal text with up to 15 significant digits; fixed
// notation for magnitudes from 1e-5 up to 1e15, otherwise scientific as "1.5E-7".
std::string formatGeneral(double x);

// Significant-digit display of the compressor texts: x with p significant digits, digits
// beyond the p-th cut rather than rounded, written with "0.###".
std::string CompDisplay(double x, int p);

// A decimal number as the interpreter reads it: optional sign, digits with an optional point,
// optional exponent, and nothing else. The empty text reads as 0 (the conversion "reads
// nothing"). Out-of-range magnitudes give ±infinity or 0.
std::optional<double> parseDecimal(std::string_view text);

// A whole decimal number (optional sign and digits only, nothing after it).
std::optional<long long> parseWholeNumber(std::string_view text);

// Rounding half away from zero, saturated to the range of the target type (NaN gives 0).
long long roundHalfAwayClamped(double x, long long lo, long long hi);

} // namespace zax
