/*
 * Checks the filter type table and the text forms of filter settings. These include the numeric
 * code rule for pass filters and name lookup by band class. They also cover the mapping between
 * band numbers, band selectors and record slots, and how frequency, Q and gain are written as wire
 * text.
 */
#include "protocol/FilterTypes.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

using namespace zax;

TEST(FilterTypes, TableOrderAndCodeRule)
{
    const auto& t = filterTypeTable();
    // Rows 0…4 are the non-pass types and rows 5…28 are twelve high-pass/low-pass pairs. Row 29 is
    // PINK.
    ASSERT_EQ(t.size(), 30u);
    EXPECT_EQ(t[0].name, "PARAMETRIC");
    EXPECT_EQ(t[4].name, "NOTCH");
    EXPECT_EQ(t[5].name, "12dB_BESSEL");
    EXPECT_EQ(t[19].name, "6dB_BANSEN");
    EXPECT_EQ(t[28].name, "48dB_BUTTERWORTH");
    EXPECT_EQ(t[29].name, "PINK");
    std::set<int> codes;
    // For example, 24dB_LINKWITZ-RILEY is 2403 as a high-pass and 2413 as a low-pass: slope 24 ×
    // 100, plus 10 for low-pass, plus family 3.
    for (std::size_t i = 5; i < 29; i += 2) {
        // pass filters come as HPF/LPF pairs of one name; code = slope × 100 + (10 low-pass) + family
        EXPECT_EQ(t[i].name, t[i + 1].name);
        EXPECT_EQ(t[i].cls, FilterClass::Hpf);
        EXPECT_EQ(t[i + 1].cls, FilterClass::Lpf);
        EXPECT_EQ(t[i + 1].code, t[i].code + 10);
        const int slope = std::stoi(std::string(t[i].name));
        EXPECT_EQ(t[i].code / 100, slope) << t[i].name;
        EXPECT_FALSE(t[i].hasQ || t[i].hasGain);
    }
    for (const auto& r : t)
        EXPECT_TRUE(codes.insert(r.code).second) << "duplicate code " << r.code;
}

TEST(FilterTypes, LookupUsesTheSelectorClassOnlyForPassBands)
{
    // Names match without regard to case. For pass-filter names, the selector's class chooses the
    // HPF or LPF row.
    EXPECT_EQ(lookupFilterType("24dB_linkwitz-riley", FilterClass::Hpf)->code, 2403);
    EXPECT_EQ(lookupFilterType("24dB_LINKWITZ-RILEY", FilterClass::Lpf)->code, 2413);
    // a peq selector takes the first row of the name, a high-pass one
    EXPECT_EQ(lookupFilterType("12dB_BUTTERWORTH", FilterClass::Peq)->code, 1201);
    EXPECT_EQ(lookupFilterType("parametric", FilterClass::Peq)->code, 1);
    // A non-pass type is not found under a pass selector. A name carrying a _HIGH suffix is not
    // found at all.
    EXPECT_EQ(lookupFilterType("PARAMETRIC", FilterClass::Hpf), nullptr);
    EXPECT_EQ(lookupFilterType("24dB_LINKWITZ-RILEY_HIGH", FilterClass::Lpf), nullptr);
    EXPECT_EQ(filterTypeByCode(4811)->name, "48dB_BUTTERWORTH");
    EXPECT_EQ(filterTypeByCode(0), nullptr);
}

TEST(FilterTypes, BandSelectorsBothWays)
{
    // Bands 8 and 9 have no selector and give "Err", so band 10 is peq<7>. Each valid selector
    // maps back to slot band − 1.
    static constexpr std::array names{"HPF", "peq<1>", "peq<2>", "peq<3>", "peq<4>", "peq<5>",
                                      "peq<6>", "Err", "Err", "peq<7>", "LPF"};
    for (int b = 1; b <= 11; ++b) {
        EXPECT_EQ(bandSelector(b), names[static_cast<std::size_t>(b - 1)]);
        if (b != 8 && b != 9) {
            EXPECT_EQ(slotOfSelector(bandSelector(b)), b - 1);
        }
    }
    EXPECT_EQ(bandSelector(0), "Err");
    EXPECT_EQ(bandSelector(12), "Err");
    // Selectors are matched without regard to case, and peq<7> sits in slot 9.
    EXPECT_EQ(slotOfSelector("PEQ<7>"), 9);
    for (const char* bad : {"peq<8>", "peq<0>", "peq", "Err", "peq<1"})
        EXPECT_FALSE(slotOfSelector(bad)) << bad;
    EXPECT_EQ(classOfSlot(0), FilterClass::Hpf);
    EXPECT_EQ(classOfSlot(10), FilterClass::Lpf);
    EXPECT_EQ(classOfSlot(9), FilterClass::Peq);
}

TEST(FilterTypes, FilterText)
{
    // Frequency is in hundredths of a Hz, Q in hundredths and gain in tenths of a dB: 800000, 70
    // and 120 give 8000.0Hz, 0.70 and 12.0dB. BAND_PASS and NOTCH write NA for gain, and pass
    // types and PINK write only the frequency.
    EXPECT_EQ(formatFilterText("PARAMETRIC", 10000, 409, 0), "PARAMETRIC,100.0Hz,4.09,0.0dB");
    EXPECT_EQ(formatFilterText("HIGH_SHELF", 800000, 70, 120), "HIGH_SHELF,8000.0Hz,0.70,12.0dB");
    EXPECT_EQ(formatFilterText("BAND_PASS", 100000, 200, 55), "BAND_PASS,1000.0Hz,2.00,NA");
    EXPECT_EQ(formatFilterText("NOTCH", 100000, 1000, 0), "NOTCH,1000.0Hz,10.00,NA");
    EXPECT_EQ(formatFilterText("24dB_LINKWITZ-RILEY_HIGH", 8000, 27, 0), "24dB_LINKWITZ-RILEY,80.0Hz");
    EXPECT_EQ(formatFilterText("12dB_BUTTERWORTH_LOW", 2000000, 409, 0), "12dB_BUTTERWORTH,20000.0Hz");
    EXPECT_EQ(formatFilterText("PINK", 100000, 27, 0), "PINK,1000.0Hz");
    // 12345 hundredths is 123.45 Hz, which is written with one decimal as 123.5Hz.
    EXPECT_EQ(formatFilterText("PARAMETRIC", 12345, 409, -35), "PARAMETRIC,123.5Hz,4.09,-3.5dB");
    // From a band's designed values: rounded to the wire's digits; the band's class picks the row,
    // and a type without one is sent without Q and gain.
    EXPECT_EQ(formatBandFilterText(4, "PARAMETRIC", 1000.04, 0.996, 2.96), "PARAMETRIC,1000.0Hz,1.00,3.0dB");
    EXPECT_EQ(formatBandFilterText(11, "24dB_LINKWITZ-RILEY_LOW", 80, 4.09, 0), "24dB_LINKWITZ-RILEY,80.0Hz");
    EXPECT_EQ(formatBandFilterText(3, "SOMETHING", 100, 4.09, 1), "SOMETHING,100.0Hz");
    // The _low suffix is removed without regard to case. Names without a suffix pass through
    // unchanged.
    EXPECT_EQ(wireTypeName("6dB_BANSEN_low"), "6dB_BANSEN");
    EXPECT_EQ(wireTypeName("HIGH_SHELF"), "HIGH_SHELF");
}
