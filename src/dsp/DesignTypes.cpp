/*
 * Holds one static table of equaliser band types and looks entries up by name or by stored code.
 * Each lookup scans the table in order and returns a pointer into static storage, or nullptr when
 * nothing matches. sectionsOfType counts a name outside the table as one section.
 * Coefficient::Design reads the kind, and for pass and Linkwitz-Riley kinds also the family and
 * the low-pass flag.
 */
#include "dsp/DesignTypes.h"

namespace zax {

// Fields are name, code, kind, family, low-pass flag and section count. Example: 2413 = 24 × 100 +
// 10 (low-pass) + 3 (Linkwitz-Riley). The non-pass kinds carry Bansen6 and false, which Design
// never reads for them. The Linkwitz-Riley kinds name the Butterworth family of half their slope,
// and Design doubles that response.
const std::array<DesignType, kDesignTypeCount>& designTypes()
{
    using K = DesignKind;
    using F = PassFamily;
    // The code of a pass filter is slope in dB × 100, + 10 for a low-pass, + the family digit
    // (1 Butterworth, 2 Bessel, 3 Linkwitz-Riley, 4 Bansen).
    static constexpr std::array<DesignType, kDesignTypeCount> kTypes{{
        {"PARAMETRIC", 1, K::Parametric, F::Bansen6, false, 1},
        {"BAND_PASS", 2, K::BandPass, F::Bansen6, false, 1},
        {"HIGH_SHELF", 3, K::HighShelf, F::Bansen6, false, 1},
        {"LOW_SHELF", 4, K::LowShelf, F::Bansen6, false, 1},
        {"NOTCH", 5, K::Notch, F::Bansen6, false, 1},
        {"PINK", 7, K::Pink, F::Bansen6, false, 1},
        {"6dB_BANSEN_HIGH", 604, K::Pass, F::Bansen6, false, 1},
        {"6dB_BANSEN_LOW", 614, K::Pass, F::Bansen6, true, 1},
        {"12dB_BUTTERWORTH_HIGH", 1201, K::Pass, F::Butterworth12, false, 1},
        {"12dB_BUTTERWORTH_LOW", 1211, K::Pass, F::Butterworth12, true, 1},
        {"12dB_BESSEL_HIGH", 1202, K::Pass, F::Bessel12, false, 1},
        {"12dB_BESSEL_LOW", 1212, K::Pass, F::Bessel12, true, 1},
        {"12dB_LINKWITZ-RILEY_HIGH", 1203, K::Pass, F::LinkwitzRiley12, false, 1},
        {"12dB_LINKWITZ-RILEY_LOW", 1213, K::Pass, F::LinkwitzRiley12, true, 1},
        {"18dB_BUTTERWORTH_HIGH", 1801, K::Pass, F::Butterworth18, false, 2},
        {"18dB_BUTTERWORTH_LOW", 1811, K::Pass, F::Butterworth18, true, 2},
        {"18dB_BESSEL_HIGH", 1802, K::Pass, F::Bessel18, false, 2},
        {"18dB_BESSEL_LOW", 1812, K::Pass, F::Bessel18, true, 2},
        {"24dB_BUTTERWORTH_HIGH", 2401, K::Pass, F::Butterworth24, false, 2},
        {"24dB_BUTTERWORTH_LOW", 2411, K::Pass, F::Butterworth24, true, 2},
        {"24dB_BESSEL_HIGH", 2402, K::Pass, F::Bessel24, false, 2},
        {"24dB_BESSEL_LOW", 2412, K::Pass, F::Bessel24, true, 2},
        {"24dB_LINKWITZ-RILEY_HIGH", 2403, K::LinkwitzRiley24, F::Butterworth12, false, 2},
        {"24dB_LINKWITZ-RILEY_LOW", 2413, K::LinkwitzRiley24, F::Butterworth12, true, 2},
        {"48dB_BUTTERWORTH_HIGH", 4801, K::Pass, F::Butterworth48, false, 4},
        {"48dB_BUTTERWORTH_LOW", 4811, K::Pass, F::Butterworth48, true, 4},
        // The 48 dB Bessel is realised as the eighth-order Butterworth; only its code differs.
        {"48dB_BESSEL_HIGH", 4802, K::Pass, F::Butterworth48, false, 4},
        {"48dB_BESSEL_LOW", 4812, K::Pass, F::Butterworth48, true, 4},
        {"48dB_LINKWITZ-RILEY_HIGH", 4803, K::LinkwitzRiley48, F::Butterworth24, false, 4},
        {"48dB_LINKWITZ-RILEY_LOW", 4813, K::LinkwitzRiley48, F::Butterworth24, true, 4},
    }};
    return kTypes;
}

// The first exact, case-sensitive match wins; "parametric" gives nullptr, and Design then keeps
// the previous curve.
const DesignType* findDesignType(std::string_view name)
{
    for (const auto& t : designTypes())
        if (t.name == name)
            return &t;
    return nullptr;
}

// A nullptr here makes Coefficient::TypeNameOfCode fall back to "PARAMETRIC".
const DesignType* designTypeOfCode(int code)
{
    for (const auto& t : designTypes())
        if (t.code == code)
            return &t;
    return nullptr;
}

int sectionsOfType(std::string_view name)
{
    const DesignType* t = findDesignType(name);
    return t ? t->sections : 1;
}

} // namespace zax
