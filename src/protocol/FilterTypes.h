#pragma once
// The filter type table shared by the band commands, the interpreter and the filter designs,
// the band selectors of the band keys, and a band's filter text, the value of its band key
// ("PARAMETRIC,1000.0Hz,1.00,3.0dB").

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zax {

enum class FilterClass { Peq, Hpf, Lpf };

struct FilterTypeRow {
    std::string_view name;
    FilterClass cls;
    std::int16_t code;
    bool hasQ;
    bool hasGain;
};

// The 30 rows in their fixed order: five peaking/shelf/band rows, the pass filters as HPF/LPF
// pairs (Bessel 12/18/24/48, Linkwitz-Riley 12/24/48, Bansen 6, Butterworth 12/18/24/48), "PINK".
const std::array<FilterTypeRow, 30>& filterTypeTable();

// Lookup rule of the band keys: the first row whose name equals `name` (without regard to case)
// and, for the HPF and LPF selectors, whose class is the selector's.
const FilterTypeRow* lookupFilterType(std::string_view name, FilterClass selector);
const FilterTypeRow* filterTypeByCode(int code);

// Band slot numbering of a channel record: HPF 0, peq<1…6> 1…6, peq<7> 9, LPF 10.
inline constexpr int kHpfSlot = 0;
inline constexpr int kLpfSlot = 10;
constexpr int peqSlot(int k) { return k == 7 ? 9 : k; }

// Selector text of band number b = slot + 1 (1…11): "HPF", "peq<1>" … "peq<6>", "Err", "Err",
// "peq<7>", "LPF"; any other number gives "Err".
std::string_view bandSelector(int bandNumber);
// Slot of a selector text ("HPF", "LPF", "peq<k>", any case); nullopt for anything else.
std::optional<int> slotOfSelector(std::string_view selector);
FilterClass classOfSlot(int slot);

// Removes the user interface's "_HIGH" / "_LOW" suffix of a pass-filter name.
std::string_view wireTypeName(std::string_view uiName);

// Filter text of a band record's stored values: "PARAMETRIC,100.0Hz,4.09,0.0dB", "12dB_BUTTERWORTH,20.0Hz",
// "BAND_PASS,1000.0Hz,2.00,NA". `typeName` may carry the "_HIGH"/"_LOW" suffix. Types without Q
// and gain get the two-field form; a type that is not in the table is sent with both fields.
std::string formatFilterText(std::string_view typeName, std::uint32_t frequencyHundredths, std::uint16_t qHundredths,
                             std::int16_t gainTenths);
// The same text from a band's designed values, as the band set sends it for band number b
// (1…11): frequency to 0.1 Hz, Q to 0.01, gain to 0.1 dB. The Q and gain fields follow the row of
// the type in the band's class; a type without such a row gets the two-field form.
std::string formatBandFilterText(int bandNumber, std::string_view typeName, double freq, double q, double gain);

} // namespace zax
