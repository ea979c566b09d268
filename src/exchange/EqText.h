#pragma once
// Equaliser files of measurement and equaliser tools, read and written as plain text: the generic
// filter export of measurement programs ("Filter 1: ON PK Fc 120.0 Hz Gain -3.5 dB Q 1.24") and the
// parametric-equaliser configuration text ("Preamp: -6 dB", "Filter: ON PEQ Fc 100 Hz Gain 1 dB BW
// Oct 0.167", "Channel: L"). Reading never drops anything silently: every line is a filter, a
// preamp, a channel block, a comment, a known header line of the export (matched whole), or a
// problem with its line number and reason. Lines end with LF, CR LF or a lone CR; a UTF-8
// byte-order mark is skipped, and a file in a wider encoding (UTF-16, UTF-32) is refused once,
// naming it. A file with neither a filter nor a preamp is refused: read as "no filters" it would
// flatten the channel it is imported onto.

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

struct ParseProblem {
    int line = 0; // 0: the file as a whole
    std::string reason;
};

struct EqFile {
    std::vector<FilterBlock> blocks;
    std::vector<ParseProblem> problems;
    bool ok() const { return problems.empty(); }
    // The block whose channel text equals `name` (case-insensitive, runs of spaces as one); the
    // only block when `name` is empty and there is exactly one; nullptr otherwise, and when two
    // blocks carry that name (`why`, if given, then names both lines).
    const FilterBlock* block(std::string_view name, std::string* why = nullptr) const;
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

// At most this many problems of a file are listed; a last line says how many more there are.
inline constexpr std::size_t kListedProblems = 10;

} // namespace zax::exchange
