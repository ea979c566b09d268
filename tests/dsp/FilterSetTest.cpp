/*
 * Drives FilterSet, the band set shown for one channel, through a Recorder that acts both as the
 * BandCommandSink receiving key=value edits and as the FilterSetObserver receiving repaint,
 * refresh and highlight events. The fixture wires a default-preset ConfigMap image, the sink and
 * the observer before startUp, then clears what was recorded so each test sees only its own
 * traffic. Tests cover which bands stay available as crossovers steepen, wrapping navigation,
 * exact command texts and image records per channel tag, the cases that send nothing, ResetEq, and
 * the truncating encoding of a band into a record.
 */
#include "dsp/FilterSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zax;

namespace {

struct Recorder : BandCommandSink, FilterSetObserver {
    std::vector<std::string> sent;
    std::vector<std::string> events;
    void edit(const std::string& key, const std::string& value) override { sent.push_back(key + "=" + value); }
    void repaintGraphs() override { events.push_back("repaint"); }
    void refreshBandPanel(int b) override { events.push_back("refresh " + std::to_string(b)); }
    void highlightBandPanel(int b, bool on) override { events.push_back((on ? "on " : "off ") + std::to_string(b)); }
};

// The main band set after start-up, wired to an image, a sink and an observer.
struct FilterSetTest : ::testing::Test {
    ConfigMap image = defaultPreset();
    Recorder rec;
    FilterSet set;
    FilterSetTest()
    {
        set.setImage(&image);
        set.setSink(&rec);
        set.setObserver(&rec);
        set.startUp();
        // Clearing after startUp lets every check count edits and events from zero.
        rec.sent.clear();
        rec.events.clear();
    }
    std::vector<int> available() const
    {
        std::vector<int> v;
        for (int b = 0; b < kBandCount; ++b)
            if (set.IsBandAvailable(b))
                v.push_back(b);
        return v;
    }
};

} // namespace

TEST_F(FilterSetTest, StartUpDesignsLabelsAndSendsNothing)
{
    // Bands 0, 8 and 9 are never available. Bands 1 and 11 are the crossovers, labelled H and L,
    // and they start bypassed.
    EXPECT_EQ(available(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 10, 11}));
    struct Expect {
        int band;
        const char* label;
        const char* type;
        double freq;
        bool bypassed;
    };
    static constexpr Expect kBands[] = {
        {1, "H", "12dB_BUTTERWORTH_HIGH", 20, true}, {2, "1", "LOW_SHELF", 50, false},
        {3, "2", "PARAMETRIC", 100, false},          {7, "6", "PARAMETRIC", 2000, false},
        {10, "7", "HIGH_SHELF", 10000, false},       {11, "L", "12dB_BUTTERWORTH_LOW", 20000, true},
    };
    for (const Expect& e : kBands) {
        EXPECT_EQ(set.Band(e.band).Label(), e.label);
        EXPECT_EQ(set.Band(e.band).TypeName(), e.type);
        EXPECT_EQ(set.Band(e.band).Freq(), e.freq);
        EXPECT_EQ(set.Band(e.band).Q(), 4.09);
        EXPECT_EQ(set.IsBypassed(e.band), e.bypassed);
    }
    // A fresh set with a sink and an image sends no edit on startUp and leaves the image equal to
    // the default preset.
    FilterSet fresh;
    Recorder r;
    fresh.setSink(&r);
    fresh.setImage(&image);
    fresh.startUp();
    EXPECT_TRUE(r.sent.empty());
    EXPECT_EQ(image, defaultPreset());
}

TEST_F(FilterSetTest, SteepCrossoversTakeOverParametricBands)
{
    struct Case {
        const char* hpf;
        bool hpfBypassed;
        const char* lpf;
        bool lpfBypassed;
        std::vector<int> available;
    };
    // Only an active crossover takes bands, and steeper slopes take more. A 48 dB high-pass takes
    // 2–4, an 18 dB high-pass takes 2, a 24 dB low-pass takes 10, and a 48 dB low-pass takes 6, 7
    // and 10.
    const Case kCases[] = {
        {"48dB_BUTTERWORTH_HIGH", false, "12dB_BUTTERWORTH_LOW", true, {1, 5, 6, 7, 10, 11}},
        {"48dB_BUTTERWORTH_HIGH", true, "12dB_BUTTERWORTH_LOW", true, {1, 2, 3, 4, 5, 6, 7, 10, 11}},
        {"18dB_BESSEL_HIGH", false, "24dB_BESSEL_LOW", false, {1, 3, 4, 5, 6, 7, 11}},
        {"12dB_BUTTERWORTH_HIGH", false, "24dB_BESSEL_LOW", false, {1, 2, 3, 4, 5, 6, 7, 11}},
        {"12dB_BUTTERWORTH_HIGH", false, "48dB_LINKWITZ-RILEY_LOW", false, {1, 2, 3, 4, 5, 11}},
        {"12dB_BUTTERWORTH_HIGH", false, "48dB_LINKWITZ-RILEY_LOW", true, {1, 2, 3, 4, 5, 6, 7, 10, 11}},
    };
    for (const Case& c : kCases) {
        set.Band(1).Design(c.hpf, 100, 0, 1);
        set.SetBypass(1, c.hpfBypassed);
        set.Band(11).Design(c.lpf, 10000, 0, 1);
        set.SetBypass(11, c.lpfBypassed);
        EXPECT_EQ(available(), c.available) << c.hpf << " / " << c.lpf;
    }
}

TEST_F(FilterSetTest, NavigationWrapsAndSkipsUnavailableBands)
{
    // From 7 the next band is 10, skipping 8 and 9. From 11 Next wraps to 1, and Previous from 1
    // wraps back to 11.
    set.SelectBand(7);
    EXPECT_EQ(set.NextBand(), 10);
    set.SelectBand(11);
    EXPECT_EQ(set.NextBand(), 1);
    EXPECT_EQ(set.PreviousBand(), 11);
    EXPECT_EQ(set.PreviousBand(), 10);
    EXPECT_EQ(set.PreviousBand(), 7);

    set.Band(1).Design("48dB_BUTTERWORTH_HIGH", 100, 0, 1);
    set.SetBypass(1, false);
    set.SelectBand(1);
    // With the 48 dB high-pass active, Next from 1 skips 2–4 and lands on 5. Previous from band 0,
    // which is not available, wraps to 11.
    EXPECT_EQ(set.NextBand(), 5);
    EXPECT_EQ(set.PreviousBand(), 1);
    set.SelectBand(0);
    EXPECT_EQ(set.PreviousBand(), 11);

    rec.events.clear();
    set.SelectBand(3);
    // Band 11 was left selected by the last Previous, so its highlight goes off before band 3's
    // comes on.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"off 11", "on 3"}));

    // A set in which no band exists keeps its selection rather than search forever.
    FilterSet empty;
    // A default-constructed set starts at band 0 and stays there.
    EXPECT_EQ(empty.NextBand(), 0);
    EXPECT_EQ(empty.PreviousBand(), 0);
}

TEST_F(FilterSetTest, BandCommandsSendExactTextsAndWriteTheImage)
{
    struct Case {
        int tag, band;
        const char* type;
        double freq, gain, q;
        const char* edit; // key=value as the sink got it
        BandRecord record;
    };
    // Tags 1–16 address inputs and 101–116 outputs. Bands 1 and 11 use the HPF and LPF keys,
    // without the slope's HIGH or LOW, and the other bands use peq<label>. The text rounds:
    // 12345.678 Hz becomes 12345.7Hz and Q 0.707 becomes 0.71. The record truncates: 1234567, Q
    // 70, gain −7.25 becomes −72. HIGH_SHELF's 14 dB is stored as 12. Types without gain write NA,
    // and the crossover records carry bypass 1 from start-up.
    const Case kCases[] = {
        {103, 1, "12dB_BUTTERWORTH_HIGH", 80, 0, 4.09, "output<3>.HPF=12dB_BUTTERWORTH,80.0Hz",
         {1201, 0, 8000, 409, 1, 0}},
        {1, 5, "PARAMETRIC", 500, -3.5, 4.09, "input<1>.peq<4>=PARAMETRIC,500.0Hz,4.09,-3.5dB",
         {1, -35, 50000, 409, 0, 0}},
        {2, 2, "BAND_PASS", 50, 3, 4.09, "input<2>.peq<1>=BAND_PASS,50.0Hz,4.09,NA",
         {2, 30, 5000, 409, 0, 0}},
        {16, 10, "NOTCH", 12345.678, -7.25, 0.5, "input<16>.peq<7>=NOTCH,12345.7Hz,0.50,NA",
         {5, -72, 1234567, 50, 0, 0}},
        {116, 11, "24dB_LINKWITZ-RILEY_LOW", 80, 0, 4.09,
         "output<16>.LPF=24dB_LINKWITZ-RILEY,80.0Hz", {2413, 0, 8000, 409, 1, 0}},
        {101, 10, "HIGH_SHELF", 8000, 14, 0.707, "output<1>.peq<7>=HIGH_SHELF,8000.0Hz,0.71,12.0dB",
         {3, 120, 800000, 70, 0, 0}},
    };
    for (const Case& c : kCases) {
        rec.sent.clear();
        set.setShownChannel(c.tag);
        set.Band(c.band).Design(c.type, c.freq, c.gain, c.q);
        set.SendBandParameters(c.band);
        ASSERT_EQ(rec.sent.size(), 1u) << c.type;
        EXPECT_EQ(rec.sent[0], c.edit);
        const int slot = c.band - 1;
        // Band b is stored in image slot b − 1.
        const BandRecord stored = c.tag > 100 ? image.output(c.tag - 100).band(slot) : image.input(c.tag).band(slot);
        EXPECT_EQ(stored, c.record) << c.type;
    }

    // The bypass command also writes the whole record; band 0 is the current band.
    set.setShownChannel(4);
    // Selected band 3 is peq<2>. After the bypass commands, the record holds its default design
    // with bypass 0.
    set.SelectBand(3);
    set.SetBypass(3, true);
    rec.sent.clear();
    set.SendBandBypass();
    set.SetBypass(3, false);
    set.SendBandBypass(3);
    EXPECT_EQ(rec.sent, (std::vector<std::string>{"input<4>.peq<2>.bypass=on", "input<4>.peq<2>.bypass=off"}));
    EXPECT_EQ(image.input(4).band(2), (BandRecord{1, 0, 10000, 409, 0, 0}));
}

TEST_F(FilterSetTest, NoCommandWithoutAChannelOrABand)
{
    set.Band(5).Design("PARAMETRIC", 800, 4, 2);
    // Tags 0, 17, 100 and 117 fall outside both ranges. Band 0 while the selection is itself 0,
    // and bands −1 and 12, send nothing either.
    for (int tag : {0, 17, 100, 117}) {
        set.setShownChannel(tag);
        set.SendBandParameters(5);
        set.SendBandBypass(5);
    }
    set.setShownChannel(1);
    set.SelectBand(0);
    set.SendBandParameters(0);
    set.SendBandBypass(0);
    set.SendBandParameters(-1);
    set.SendBandParameters(12);
    EXPECT_TRUE(rec.sent.empty());
    EXPECT_EQ(image, defaultPreset());
}

TEST_F(FilterSetTest, ResetEqRestoresParametricBandsAndLeavesCrossovers)
{
    set.setShownChannel(105);
    set.Band(1).Design("24dB_BESSEL_HIGH", 120, 0, 1);
    set.SetBypass(1, false);
    set.Band(11).Design("6dB_BANSEN_LOW", 9000, 0, 1);
    for (int b : {2, 3, 10}) {
        set.Band(b).Design("NOTCH", 3000, -6, 9);
        set.SetBypass(b, true);
    }
    rec.events.clear();
    set.ResetEq();

    // That is a parameter edit and a bypass-off edit for each of seven bands. Band 3 comes first,
    // the low shelf's pair sits at index 10, and the high shelf's bypass is last. The repaint
    // precedes the first refresh.
    ASSERT_EQ(rec.sent.size(), 14u);
    EXPECT_EQ(rec.sent[0], "output<5>.peq<2>=PARAMETRIC,100.0Hz,4.09,0.0dB");
    EXPECT_EQ(rec.sent[1], "output<5>.peq<2>.bypass=off");
    EXPECT_EQ(rec.sent[10], "output<5>.peq<1>=LOW_SHELF,50.0Hz,4.09,0.0dB");
    EXPECT_EQ(rec.sent[13], "output<5>.peq<7>.bypass=off");
    EXPECT_EQ(rec.events.front(), "repaint");
    EXPECT_EQ(rec.events[1], "refresh 3");

    // The crossovers keep their type and bypass state.
    EXPECT_EQ(set.Band(1).TypeName(), "24dB_BESSEL_HIGH");
    EXPECT_FALSE(set.IsBypassed(1));
    EXPECT_EQ(set.Band(11).TypeName(), "6dB_BANSEN_LOW");
    EXPECT_TRUE(set.IsBypassed(11));
    EXPECT_EQ(set.Band(2).TypeName(), "LOW_SHELF");
    EXPECT_EQ(set.Band(10).TypeName(), "HIGH_SHELF");
    EXPECT_EQ(set.Band(10).Label(), "7");
    for (int b : {2, 3, 10})
        EXPECT_FALSE(set.IsBypassed(b));
    // Only the parametric slots of the image were written.
    const auto out5 = image.output(5);
    EXPECT_EQ(out5.band(0), defaultBand(0));
    EXPECT_EQ(out5.band(10), defaultBand(10));
    for (int slot : {1, 2, 3, 4, 5, 6, 9})
        EXPECT_EQ(out5.band(slot), defaultBand(slot)) << slot;
}

TEST(BandRecordEncoding, TruncatesAfterDoubleProducts)
{
    // encodeBand multiplies gain by 10 and frequency and Q by 100 in double, then truncates toward
    // zero: −3.55 becomes −35, and 1000.009 becomes 100000.
    struct Case {
        double gain, freq, q;
        std::int16_t gainTenths;
        std::uint32_t freqHundredths;
        std::uint16_t qHundredths;
    };
    static constexpr Case kCases[] = {
        {-3.55, 1000.009, 4.09, -35, 100000, 409},
        {0.15, 20, 0.57, 1, 2000, 57}, // 0.57 × 100 lies below 57, 0.57 × 1000 is 570
        {-30, 20000, 100, -300, 2000000, 10000},
        {1.99, 99.999, -1, 19, 9999, 0},     // negative Q saturates at 0
        {0, 50, 1e9, 0, 5000, 65535},        // and a huge one at the top
    };
    for (const Case& k : kCases) {
        Coefficient c;
        c.Design("PARAMETRIC", k.freq, k.gain, k.q);
        // The second argument becomes the record's bypass field.
        const BandRecord r = encodeBand(c, true);
        EXPECT_EQ(r.type, 1);
        EXPECT_EQ(r.gain, k.gainTenths) << k.gain;
        EXPECT_EQ(r.frequency, k.freqHundredths) << k.freq;
        EXPECT_EQ(r.bypass, 1);
        EXPECT_EQ(r.q, k.qHundredths) << k.q;
    }
}
