/*
 * Holds the fixed filter table and its lookups, maps band numbers and selector texts to record
 * slots, and builds a band's filter text. Both text builders strip the user-interface suffix with
 * wireTypeName and find the row with lookupFilterType. The row's hasQ and hasGain then choose
 * between the two-field and four-field forms.
 */
#include "protocol/FilterTypes.h"

#include "protocol/Message.h"
#include "protocol/NumberFormat.h"
#include "protocol/ValueCodec.h"

namespace zax {

const std::array<FilterTypeRow, 30>& filterTypeTable()
{
    using C = FilterClass;
    // The row order matters because lookups return the first match; each pass-filter name appears
    // twice, first as Hpf and then as Lpf.
    static constexpr std::array<FilterTypeRow, 30> kTable{{
        {"PARAMETRIC", C::Peq, 1, true, true},
        {"BAND_PASS", C::Peq, 2, true, false},
        {"HIGH_SHELF", C::Peq, 3, true, true},
        {"LOW_SHELF", C::Peq, 4, true, true},
        {"NOTCH", C::Peq, 5, true, false},
        {"12dB_BESSEL", C::Hpf, 1202, false, false},
        {"12dB_BESSEL", C::Lpf, 1212, false, false},
        {"18dB_BESSEL", C::Hpf, 1802, false, false},
        {"18dB_BESSEL", C::Lpf, 1812, false, false},
        {"24dB_BESSEL", C::Hpf, 2402, false, false},
        {"24dB_BESSEL", C::Lpf, 2412, false, false},
        {"48dB_BESSEL", C::Hpf, 4802, false, false},
        {"48dB_BESSEL", C::Lpf, 4812, false, false},
        {"12dB_LINKWITZ-RILEY", C::Hpf, 1203, false, false},
        {"12dB_LINKWITZ-RILEY", C::Lpf, 1213, false, false},
        {"24dB_LINKWITZ-RILEY", C::Hpf, 2403, false, false},
        {"24dB_LINKWITZ-RILEY", C::Lpf, 2413, false, false},
        {"48dB_LINKWITZ-RILEY", C::Hpf, 4803, false, false},
        {"48dB_LINKWITZ-RILEY", C::Lpf, 4813, false, false},
        {"6dB_BANSEN", C::Hpf, 604, false, false},
        {"6dB_BANSEN", C::Lpf, 614, false, false},
        {"12dB_BUTTERWORTH", C::Hpf, 1201, false, false},
        {"12dB_BUTTERWORTH", C::Lpf, 1211, false, false},
        {"18dB_BUTTERWORTH", C::Hpf, 1801, false, false},
        {"18dB_BUTTERWORTH", C::Lpf, 1811, false, false},
        {"24dB_BUTTERWORTH", C::Hpf, 2401, false, false},
        {"24dB_BUTTERWORTH", C::Lpf, 2411, false, false},
        {"48dB_BUTTERWORTH", C::Hpf, 4801, false, false},
        {"48dB_BUTTERWORTH", C::Lpf, 4811, false, false},
        {"PINK", C::Peq, 7, false, false},
    }};
    return kTable;
}

const FilterTypeRow* lookupFilterType(std::string_view name, FilterClass selector)
{
    for (const auto& row : filterTypeTable()) {
        if (!equalsIgnoreCase(row.name, name))
            continue;
        // The Peq selector accepts a row of any class, so "12dB_BESSEL" looked up as Peq returns
        // its Hpf row; "PARAMETRIC" looked up as Lpf returns null.
        if (selector != FilterClass::Peq && row.cls != selector)
            continue;
        return &row;
    }
    return nullptr;
}

// Each code in the table appears in only one row.
const FilterTypeRow* filterTypeByCode(int code)
{
    for (const auto& row : filterTypeTable())
        if (row.code == code)
            return &row;
    return nullptr;
}

std::string_view bandSelector(int b)
{
    static constexpr std::string_view kSelectors[11] = {"HPF",    "peq<1>", "peq<2>", "peq<3>", "peq<4>", "peq<5>",
                                                        "peq<6>", "Err",    "Err",    "peq<7>", "LPF"};
    // Band b maps to index b − 1; bands 8 and 9 are slots with no peq, so they give "Err"; band 10
    // gives "peq<7>".
    if (b < 1 || b > 11)
        return "Err";
    return kSelectors[b - 1];
}

std::optional<int> slotOfSelector(std::string_view s)
{
    if (equalsIgnoreCase(s, "HPF"))
        return kHpfSlot;
    if (equalsIgnoreCase(s, "LPF"))
        return kLpfSlot;
    // Exactly six characters are required, so "peq<10>" and "peq<0>" are rejected; digit 7 maps to
    // slot 9 through peqSlot.
    if (s.size() == 6 && startsWithIgnoreCase(s, "peq<") && s[5] == '>' && s[4] >= '1' && s[4] <= '7')
        return peqSlot(s[4] - '0');
    return std::nullopt;
}

FilterClass classOfSlot(int slot)
{
    // Every slot other than 0 and 10, out-of-range ones included, counts as Peq.
    return slot == kHpfSlot ? FilterClass::Hpf : slot == kLpfSlot ? FilterClass::Lpf : FilterClass::Peq;
}

std::string_view wireTypeName(std::string_view n)
{
    // At most one suffix is removed, ignoring case, and a name that is only the suffix is kept:
    // "24dB_BUTTERWORTH_HIGH" gives "24dB_BUTTERWORTH".
    for (std::string_view suffix : {std::string_view("_HIGH"), std::string_view("_LOW")}) {
        if (n.size() > suffix.size() && equalsIgnoreCase(n.substr(n.size() - suffix.size()), suffix))
            return n.substr(0, n.size() - suffix.size());
    }
    return n;
}

std::string formatBandFilterText(int bandNumber, std::string_view typeName, double freq, double q, double gain)
{
    const std::string_view name = wireTypeName(typeName);
    // The band number minus one is the slot, and the slot's class selects the row: "PARAMETRIC" on
    // band 1 (HPF) finds no row, so the text is "PARAMETRIC,<freq>Hz".
    const FilterTypeRow* row = lookupFilterType(name, classOfSlot(bandNumber - 1));
    const bool hasQ = row && row->hasQ;
    const bool hasGain = row && row->hasGain;
    std::string s(name);
    s += ",";
    s += format0_0(freq) + "Hz";
    if (!hasQ && !hasGain)
        return s;
    s += ",";
    // When only one of Q and gain applies, kNotApplicable fills the other field, as in BAND_PASS
    // with gain "NA".
    s += hasQ ? format0_00(q) : std::string(kNotApplicable);
    s += ",";
    s += hasGain ? format0_0(gain) + "dB" : std::string(kNotApplicable);
    return s;
}

std::string formatFilterText(std::string_view typeName, std::uint32_t frequencyHundredths, std::uint16_t qHundredths,
                             std::int16_t gainTenths)
{
    const std::string_view name = wireTypeName(typeName);
    const FilterTypeRow* row = lookupFilterType(name, FilterClass::Peq);
    // An unknown type keeps both fields here, while formatBandFilterText drops both.
    const bool hasQ = row ? row->hasQ : true;
    const bool hasGain = row ? row->hasGain : true;
    std::string s(name);
    s += ",";
    s += formatFrequency(frequencyHundredths);
    if (!hasQ && !hasGain)
        return s;
    s += ",";
    s += hasQ ? formatQ(qHundredths) : std::string(kNotApplicable);
    s += ",";
    // Gain is stored in tenths: 30 gives "3.0dB". Frequency and Q pass their hundredths to
    // formatFrequency and formatQ.
    s += hasGain ? format0_0(gainTenths / 10.0) + "dB" : std::string(kNotApplicable);
    return s;
}

} // namespace zax
