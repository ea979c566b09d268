#pragma once
// A measured frequency response (or a house curve written the same way) read from text: points of
// frequency in Hz, strictly increasing, and level in dB. Three forms are read:
//
// - a measurement program's text export: comment lines starting with "*" (or "#") and blank lines,
//   then rows "freq level [phase]" separated by spaces, tabs, commas or semicolons. Within a row
//   separated by spaces, tabs or semicolons a comma is a decimal mark ("20,5 -3,2" is 20.5 Hz and
//   -3.2 dB); when commas separate the values ("20.5,-3.2", "20.5, -3.2") the mark is the point.
//   The first row with a comma decides which it is for the whole file. Values may be quoted;
// - CSV "frequency,dB", with or without a header: a first line whose first value is not a number
//   is a header; any later line that is not a row is refused;
// - a parametric-equaliser configuration holding one "GraphicEQ: 20 -3.2; 25 -2.9; …" line: every
//   other line of such a file is ignored, a second GraphicEQ line is refused.
//
// Reading stops at the first fault and names its line (and, on a GraphicEQ line, the entry) and
// its kind; no exceptions. Work and memory are bounded by the size limits below. A phase column is
// checked to be a number and then dropped: nothing downstream uses phase.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zax::exchange {

struct ResponsePoint {
    double hz = 0.0;
    double db = 0.0;
};

struct Measurement {
    std::vector<ResponsePoint> points; // frequencies positive, finite and strictly increasing
};

// Larger texts are refused before they are read; more points than this are refused at the row
// that exceeds it. 200,000 points cover a dense FFT export with room to spare.
inline constexpr std::size_t kMaxMeasurementBytes = 8u * 1024u * 1024u;
inline constexpr std::size_t kMaxMeasurementPoints = 200000;

enum class MeasurementErrorKind {
    TooLarge,             // the text is over kMaxMeasurementBytes (line 0)
    NotText,              // the line holds a NUL byte: a binary or UTF-16/32 file
    NoPoints,             // nothing but comments, a header or blank lines (line 0)
    TooManyPoints,        // the row that goes over kMaxMeasurementPoints
    NotANumber,           // `text` is not a number (a second header, a word in a row)
    NotFinite,            // `text` is NaN, infinite or out of range
    MissingLevel,         // a row (or GraphicEQ entry) with a frequency and nothing else
    TooManyValues,        // more than frequency, level and phase (or frequency and gain)
    FrequencyNotPositive, // a frequency of 0 Hz or below
    FrequencyNotIncreasing, // equal to or below the one before
    SecondGraphicEq,      // a configuration with more than one GraphicEQ line
};

struct MeasurementError {
    int line = 0;  // 1-based; 0: the text as a whole
    int entry = 0; // 1-based entry of a GraphicEQ line; 0 elsewhere
    MeasurementErrorKind kind = MeasurementErrorKind::NotANumber;
    std::string text; // the value in question, as printable() shows it
};

enum class MeasurementFormat { Rows, GraphicEq };

struct MeasurementRead {
    Measurement measurement; // empty when `error` is set
    std::optional<MeasurementError> error;
    MeasurementFormat format = MeasurementFormat::Rows;
    bool ok() const { return !error.has_value(); }
};

MeasurementRead parseMeasurement(std::string_view text);

} // namespace zax::exchange
