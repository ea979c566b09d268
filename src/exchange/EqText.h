#pragma once
// Equaliser files of measurement and equaliser tools, read and written as plain text: the generic
// filter export of measurement programs ("Filter 1: ON PK Fc 120.0 Hz Gain -3.5 dB Q 1.24") and the
// parametric-equaliser configuration text ("Preamp: -6 dB", "Filter: ON PEQ Fc 100 Hz Gain 1 dB BW
// Oct 0.167", "Channel: L"). Reading never drops anything silently: every line is a filter, a
// preamp, a channel block, a comment, a known header line of the export, or a problem with its
// line number and reason.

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
    int line = 0;
    std::string reason;
};

struct EqFile {
    std::vector<FilterBlock> blocks;
    std::vector<ParseProblem> problems;
    bool ok() const { return problems.empty(); }
    // The block whose channel text equals `name` (case-insensitive); the only block when `name`
    // is empty and there is exactly one; nullptr otherwise.
    const FilterBlock* block(std::string_view name) const;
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

} // namespace zax::exchange
