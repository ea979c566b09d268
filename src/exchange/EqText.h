#pragma once
// Equaliser files of measurement and equaliser tools, read and written as plain text: the generic
// filter export of measurement programs ("Filter 1: ON PK Fc 120.0 Hz Gain -3.5 dB Q 1.24") and the
// parametric-equaliser configuration text ("Preamp: -6 dB", "Filter: ON PEQ Fc 100 Hz Gain 1 dB BW
// Oct 0.167", "Channel: L"). Reading never drops anything silently: every line is a filter, a
// preamp, a channel block, a comment, a known header line of the export (matched whole), free text
// above the first filter (the measurement's name, which the export writes on a line of its own),
// or a problem with its line number, its kind and the text in question. Free text among the
// filters is a problem, and so is a line above them that holds a filter or looks like one. Lines end with LF, CR LF or a
// lone CR; a UTF-8 byte-order mark is skipped, and a file in a wider encoding (UTF-16, UTF-32) is
// refused once, naming it. A file with neither a filter nor a preamp is refused: read as "no
// filters" it would flatten the channel it is imported onto. Problems are codes and values; the
// programs word them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zax::exchange {

enum class FilterShape {
    None,      // an empty filter slot of the file ("Filter 8: ON None")
    Peak,      // PK, PEQ
    LowShelf,  // LS (corner frequency), LSC (centre frequency)
    HighShelf, // HS, HSC
    HighPass,  // HP (second-order Butterworth), HPQ (with Q)
    LowPass,   // LP, LPQ
    Notch,     // NO
    BandPass,  // BP
};

struct FileFilter {
    int line = 0;          // 1-based line of the file
    bool enabled = true;   // OFF filters are kept, as bypassed
    FilterShape shape = FilterShape::None;
    std::string token;     // the type as written ("PK", "LSC" …), upper case
    double freq = 0.0;     // Hz
    double gain = 0.0;     // dB
    std::optional<double> q;
    std::optional<double> bandwidthOct; // "BW Oct", peaks only
    bool shelfAtCorner = false;         // LS/HS: Fc is the corner, not the centre

    // The Q the filter acts with: the written Q, or the one its bandwidth gives, or the type's
    // default (Butterworth for pass filters and shelves, 30 for a notch, 1/√2 otherwise).
    double effectiveQ() const;
    bool hasGain() const;
};

struct FilterBlock {
    std::string channels; // "" before any Channel: line, else its text ("L", "1 2")
    int line = 0;         // line of the Channel: command, 0 for the first block
    double preampDb = 0.0;
    bool hasPreamp = false;
    std::vector<FileFilter> filters;
};

// What keeps a line of the file, or the file as a whole, from being read.
enum class ProblemKind {
    WideEncoding,             // the file is in `encoding`, not UTF-8 or ASCII (line 0)
    NothingToImport,          // the file holds no filter and no preamp (line 0)
    NotALine,                 // not a filter, preamp, channel or comment line, below the first filter
    HeaderHoldsFilter,        // a header line holds a filter; a filter takes a line of its own
    BadPreamp,                // a Preamp line without a level in dB
    ChannelWithoutName,       // a Channel: line naming no channel
    NoOnOrOff,                // a filter that does not start with ON or OFF
    NoType,                   // a filter without a type
    UnknownType,              // the type `text` is none of the formats'
    NoValue,                  // `parameter` has no value
    NotANumber,               // the value `text` of `parameter` is not a number
    NotAParameter,            // `text` is not a parameter of a `token` filter
    NoFc,                     // a filter without its frequency
    FcNotAboveZero,           // a frequency of 0 Hz or below
    NoGain,                   // a gain-type filter without its gain
    QOrBandwidthNotAboveZero, // a Q or a bandwidth of 0 or below
    BothQAndBandwidth,        // a filter that gives both Q and BW
};

// The parameters of a filter line.
enum class FilterParameter { Fc, Gain, Q, BandwidthOct };
// The parameter as the files spell it: "Fc", "Gain", "Q", "BW Oct".
std::string_view keyword(FilterParameter p);

// The wider encodings a file is refused in.
enum class TextEncoding { Utf16LittleEndian, Utf16BigEndian, Utf32LittleEndian, Utf32BigEndian };

struct ParseProblem {
    int line = 0; // 0: the file as a whole
    ProblemKind kind = ProblemKind::NotALine;
    std::string text;  // the piece of the file in question, as printable() shows it
    std::string token; // the filter's type, upper case (NotAParameter)
    FilterParameter parameter = FilterParameter::Fc;          // NoValue, NotANumber
    TextEncoding encoding = TextEncoding::Utf16LittleEndian; // WideEncoding
};

// Two blocks for the channel asked for: which one was meant cannot be told.
struct BlockClash {
    std::string channels; // the second block's channel text, as printable() shows it
    int firstLine = 0;    // the lines of the two Channel: commands
    int secondLine = 0;
};

struct EqFile {
    std::vector<FilterBlock> blocks;
    std::vector<ParseProblem> problems;
    bool ok() const { return problems.empty(); }
    // The block whose channel text equals `name` (case-insensitive, runs of spaces as one); the
    // only block when `name` is empty and there is exactly one; nullptr otherwise, and when two
    // blocks carry that name (`clash`, if given, then names both).
    const FilterBlock* block(std::string_view name, std::optional<BlockClash>* clash = nullptr) const;
};

EqFile parseEqText(std::string_view text);

enum class EqFormat {
    Generic,      // "Filter 1: ON PK Fc … Hz Gain … dB Q …"
    Configuration // "Preamp: … dB" and "Filter: ON PK Fc … Hz Gain … dB Q …"
};

// Writes the filters (and the preamp in the configuration format) so that reading the text back
// gives the same values: numbers are written with every digit they carry.
std::string writeEqText(const std::vector<FileFilter>& filters, std::optional<double> preampDb, EqFormat format);

// A decimal number with "." or "," as its decimal mark (not both, no thousands separators).
std::optional<double> parseLocaleNumber(std::string_view text);

// Text of a file as a message may show it: UTF-8 characters as they are, every other byte (control
// bytes, NUL, bytes of no UTF-8 character) and the backslash escaped ("\x00", "\\"), cut after
// `maxChars` characters with "…", so that one line of a message stays one short line.
std::string printable(std::string_view text, std::size_t maxChars = 32);

// `s` without the white space at either end.
std::string_view trimSpaces(std::string_view s);

// At most this many problems of a file are listed; a last line says how many more there are.
inline constexpr std::size_t kListedProblems = 10;

} // namespace zax::exchange
