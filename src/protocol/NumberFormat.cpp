/*
 * Converts between doubles and the decimal texts the protocol uses. formatPattern and
 * formatGeneral reduce a finite double to at most 15 significant digits held as a Decimal, round
 * that digit string in decimal and lay it out, so rounding follows the 15-digit text, not the
 * binary value. Non-finite inputs print as NAN, INF or -INF. The parsers check the shape of the
 * text by hand before from_chars, and roundHalfAwayClamped brings doubles into an integer range.
 */
#include "protocol/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zax {
namespace {

// A finite double as sign, decimal digits (no leading zeros unless the value is 0) and the
// exponent of the first digit: value = 0.d1d2d3… × 10^(exp10 + 1).
struct Decimal {
    bool negative = false;
    std::string digits; // at least one digit
    int exp10 = 0;      // power of ten of digits[0]
};

// -0.0125 gives "-1.25000000000000e-02", that is negative, digits "125" and exp10 -2; zero, minus
// zero included, comes out as "0" with exp10 0 and no sign.
Decimal toDecimal15(double x)
{
    Decimal d;
    char buf[64];
    // 15 significant digits: d.dddddddddddddde±XX
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    std::string s(buf, res.ptr);
    std::size_t pos = 0;
    if (s[pos] == '-') {
        d.negative = true;
        ++pos;
    }
    auto e = s.find('e');
    for (std::size_t i = pos; i < e; ++i)
        if (s[i] != '.')
            d.digits.push_back(s[i]);
    d.exp10 = std::atoi(s.c_str() + e + 1);
    // Trailing zeros carry no information.
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits == "0")
        d.negative = false, d.exp10 = 0;
    return d;
}

// Rounds `d` half away from zero so that no digit lies below 10^-decimals.
void roundToDecimals(Decimal& d, int decimals)
{
    // Index of the first digit to drop: digit i has power exp10 - i.
    long keep = static_cast<long>(d.exp10) + decimals + 1; // number of digits kept
    // When every digit already lies at or above 10^-decimals, nothing changes.
    if (keep >= static_cast<long>(d.digits.size()))
        return;
    // Every digit lies below the cut, so the whole value is under half a unit and becomes 0:
    // 0.0004 at two decimals has exp10 -4 and keep -1.
    if (keep < 0) {
        d.digits = "0";
        d.exp10 = 0;
        d.negative = false;
        return;
    }
    // Only the first dropped digit decides, and on the magnitude, hence half away from zero:
    // digits "125" with exp10 -2 at three decimals keep "12", see "5" and become "13", that is
    // ±0.013.
    bool roundUp = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (roundUp) {
        int i = static_cast<int>(keep) - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        // A carry through all nines adds a leading digit: 0.995 at two decimals becomes "100" with
        // exp10 0, trimmed to 1. With keep 0, 0.006 becomes "1" with exp10 -2, that is 0.01.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exp10;
        } else {
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    // The digits are empty only when keep was 0 and the dropped digit was below 5, as for 0.004 at
    // two decimals.
    if (d.digits.empty() || d.digits == "0") {
        d.digits = "0";
        d.exp10 = 0;
        d.negative = false;
    }
}

// Fixed-point text of `d` with between minDec and maxDec decimals.
std::string fixedText(const Decimal& d, int minDec, int maxDec)
{
    std::string intPart, fracPart;
    const long n = static_cast<long>(d.digits.size());
    // Below 1, -exp10 - 1 zeros precede the digits: "13" with exp10 -2 gives "0.013".
    if (d.exp10 < 0) {
        intPart = "0";
        fracPart.assign(static_cast<std::size_t>(-d.exp10 - 1), '0');
        fracPart += d.digits;
    } else {
        // At or above 1 the integer part takes exp10 + 1 places, padded with zeros: "1" with exp10
        // 1 gives "10".
        for (long i = 0; i <= d.exp10; ++i)
            intPart.push_back(i < n ? d.digits[static_cast<std::size_t>(i)] : '0');
        if (n > d.exp10 + 1)
            fracPart = d.digits.substr(static_cast<std::size_t>(d.exp10 + 1));
    }
    // Cut without rounding; callers that need rounding do it before.
    if (static_cast<int>(fracPart.size()) > maxDec)
        fracPart.resize(static_cast<std::size_t>(maxDec));
    // Trailing zeros beyond minDec drop, then padding fills up to minDec: "0.5" with minDec 2
    // gives "0.50".
    while (static_cast<int>(fracPart.size()) > minDec && fracPart.back() == '0')
        fracPart.pop_back();
    while (static_cast<int>(fracPart.size()) < minDec)
        fracPart.push_back('0');
    std::string out = d.negative ? "-" : "";
    out += intPart;
    if (!fracPart.empty())
        out += "." + fracPart;
    return out;
}

std::string nonFinite(double x)
{
    if (std::isnan(x))
        return "NAN";
    return x < 0 ? "-INF" : "INF";
}

} // namespace

// One decimal taken by to_chars from the exact binary value, not by the 15-digit path; a value
// such as -0.04 prints "-0.0" and is turned into "0.0". The buffer holds the widest fixed double,
// about 309 integer digits.
std::string formatFixed1(double x)
{
    if (!std::isfinite(x))
        return nonFinite(x);
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 1);
    std::string s(buf, res.ptr);
    if (s == "-0.0")
        s = "0.0";
    return s;
}

// 2.675 with (0, 2) gives "2.68": its 15-digit form is 2.67500000000000, although the double lies
// just below 2.675.
std::string formatPattern(double x, int fixedDecimals, int maxDecimals)
{
    if (!std::isfinite(x))
        return nonFinite(x);
    Decimal d = toDecimal15(x);
    roundToDecimals(d, maxDecimals);
    return fixedText(d, fixedDecimals, maxDecimals);
}

// A value whose first digit has power -5…14 prints in fixed form with every kept digit, as 123456
// gives "123456"; others print as mantissa, "E" and a bare exponent, as 1.5e-7 gives "1.5E-7" and
// 1e20 gives "1E20".
std::string formatGeneral(double x)
{
    if (!std::isfinite(x))
        return nonFinite(x);
    Decimal d = toDecimal15(x);
    if (d.digits == "0")
        return "0";
    if (d.exp10 >= -5 && d.exp10 < 15)
        return fixedText(d, 0, 400);
    std::string out = d.negative ? "-" : "";
    out += d.digits.substr(0, 1);
    if (d.digits.size() > 1)
        out += "." + d.digits.substr(1);
    out += "E" + std::to_string(d.exp10);
    return out;
}

// Keeps the first p significant digits of x, cut toward zero, and passes them to format0_hhh: x
// 123.456 with p 2 gives b 12345.6, tb 12345, dd 4, unit 1000 and e 12, so 120.
std::string CompDisplay(double x, int p)
{
    // Magnitudes up to 1e-6 print as "0" before any scaling.
    if (std::fabs(x) <= 0.000001)
        return "0";
    const double scale = std::pow(10.0, p);
    double b = x * scale;
    // x · 10^p carries binary noise (3.33 × 1000 = 3329.9999999999995): settle it at 12
    // significant digits first, so that the cut removes only digits the value really has.
    if (b != 0.0 && std::isfinite(b)) {
        const int mag = static_cast<int>(std::floor(std::log10(std::fabs(b))));
        if (mag < 11) {
            const double inv = std::pow(10.0, 11 - mag);
            b = std::round(b * inv) / inv;
        }
    }
    const double tb = std::trunc(b);
    if (tb == 0.0 || !std::isfinite(b))
        return format0_hhh(x); // fewer than p digits survive the cut
    // dd + 1 is the number of integer digits of tb, and unit is the place value of its p-th digit:
    // 3.33 with p 3 settles b to 3330, so dd 3, unit 10, e 333 and 3.33.
    const int dd = static_cast<int>(std::trunc(std::log10(std::fabs(tb))));
    const double unit = std::pow(10.0, dd - p + 1);
    const double e = std::trunc(b / unit);
    return format0_hhh(e * unit / scale);
}

// Empty text reads as 0. The shape is an optional sign, digits with an optional point and at least
// one digit, then an optional exponent with at least one digit; anything else, spaces included, is
// refused.
std::optional<double> parseDecimal(std::string_view t)
{
    if (t.empty())
        return 0.0;
    std::size_t i = 0;
    bool negative = false;
    if (t[i] == '+' || t[i] == '-') {
        negative = t[i] == '-';
        ++i;
    }
    const std::size_t mantStart = i;
    std::size_t intDigits = 0, fracDigits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        ++i, ++intDigits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i, ++fracDigits;
    }
    if (intDigits + fracDigits == 0)
        return std::nullopt;
    const std::size_t mantEnd = i;
    long expValue = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool expNeg = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            expNeg = t[i++] == '-';
        std::size_t expDigits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            // Accumulation stops past 100000, so a long exponent cannot overflow the long, while
            // its sign still decides the direction below.
            if (expValue < 100000)
                expValue = expValue * 10 + (t[i] - '0');
            ++i, ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
        if (expNeg)
            expValue = -expValue;
    }
    if (i != t.size())
        return std::nullopt;
    double v = 0;
    // from_chars starts after the sign because it takes no "+"; the sign is applied at the end.
    const auto first = t.data() + mantStart;
    const auto last = t.data() + t.size();
    auto res = std::from_chars(first, last, v, std::chars_format::general);
    // Overflow and underflow give the same error, so lead places the first non-zero digit: "1e400"
    // has lead 401 and becomes infinity, "0.001e-400" has lead -402 and becomes 0.
    if (res.ec == std::errc::result_out_of_range) {
        // Decide between overflow and underflow from the decimal exponent of the mantissa.
        std::string_view mant = t.substr(mantStart, mantEnd - mantStart);
        long lead = 0; // position of the first non-zero digit relative to the point
        auto point = mant.find('.');
        long intLen = static_cast<long>(point == std::string_view::npos ? mant.size() : point);
        long firstNonZero = -1;
        for (std::size_t k = 0, digitIndex = 0; k < mant.size(); ++k) {
            if (mant[k] == '.')
                continue;
            if (mant[k] != '0') {
                firstNonZero = static_cast<long>(digitIndex);
                break;
            }
            ++digitIndex;
        }
        if (firstNonZero < 0)
            v = 0;
        else {
            lead = intLen - firstNonZero + expValue;
            v = lead > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        }
    } else if (res.ec != std::errc() || res.ptr != last) {
        return std::nullopt;
    }
    return negative ? -v : v;
}

// An optional sign, then only digits; a lone sign or empty text fails.
std::optional<long long> parseWholeNumber(std::string_view t)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    if (i == t.size())
        return std::nullopt;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
        // Refuses before the multiply could pass the long long maximum; the bound sits a little
        // below the true limit, so a few values close to it are refused as well.
        if (v > (std::numeric_limits<long long>::max() - 9) / 10)
            return std::nullopt; // too long to be any index or address part
        v = v * 10 + (t[i] - '0');
    }
    return negative ? -v : v;
}

// NaN gives 0. std::round takes halves away from zero, and the clamp is done on the double, so the
// cast never sees a value outside lo…hi: 2.5 gives 3, -2.5 gives -3, 300.2 with hi 255 gives 255,
// and infinities clamp.
long long roundHalfAwayClamped(double x, long long lo, long long hi)
{
    if (std::isnan(x))
        return 0;
    const double r = std::round(x);
    if (r <= static_cast<double>(lo))
        return lo;
    if (r >= static_cast<double>(hi))
        return hi;
    return static_cast<long long>(r);
}

} // namespace zax
