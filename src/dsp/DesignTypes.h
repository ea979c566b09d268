#pragma once
// The band types a `Coefficient` can design: name (with "_HIGH"/"_LOW" for the pass filters),
// the code the parameter image stores, how the type is realised, and how many processing
// sections of the device's equaliser it occupies.

#include "dsp/Section.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace zax {

enum class DesignKind {
    Parametric,
    BandPass,
    HighShelf,
    LowShelf,
    Notch,
    Pink,
    Pass,            // a family of passSections()
    LinkwitzRiley24, // twice the 12 dB Butterworth response
    LinkwitzRiley48, // twice the 24 dB Butterworth response
};

struct DesignType {
    std::string_view name;
    std::int16_t code;
    DesignKind kind;
    PassFamily family; // for DesignKind::Pass
    bool lowPass;
    int sections; // device processing sections
};

inline constexpr std::size_t kDesignTypeCount = 30;
const std::array<DesignType, kDesignTypeCount>& designTypes();

// Byte-exact, case-sensitive lookup by name; nullptr for a name outside the table.
const DesignType* findDesignType(std::string_view name);
const DesignType* designTypeOfCode(int code);

// Device processing sections of a type name: 2 for the 18 and 24 dB Bessel and Butterworth and
// the 24 dB Linkwitz-Riley types, 4 for the 48 dB types, 1 for every other name.
int sectionsOfType(std::string_view name);

} // namespace zax
