// Fitting equaliser files onto a channel: exact where our bands can say the same, the subset that
// carries most of the response when there are more filters than bands, and an export that comes
// back bit for bit.
#include "exchange/EqFit.h"

#include "dsp/FilterSet.h"
#include "exchange/EqExport.h"
#include "protocol/Commands.h"
#include "protocol/Interpreter.h"

#include "support/EqFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace zax;
using namespace zax::exchange;

namespace {

// Tests that equaliser text files are parsed, fitted onto a channel's bands and turned back into
// parameter commands, and that the fit report agrees with the channel's actual response. Each test
// builds a FilterBlock from file text with blockOf, runs one of the fitBlock overloads, and checks
// the report, the fitted bands and the edits; several then push the edits through the command
// interpreter with applied and measure the result with channelResponse. The export path runs the
// other way, from a configured image through exportChannel and writeEqText and back through the
// fit. The optimised fit is compared against the best-subset fit on the same block. kOutput3 is
// output 3, the channel most tests fit onto; its edits appear as "output<3>...".
const ChannelRef kOutput3{true, 3};

// Only the first block is returned; at(0) throws if the text produced none, which fails the
// calling test loudly instead of fitting an empty block.
FilterBlock blockOf(const std::string& text)
{
    const EqFile f = parseEqText(text);
    // The ternary keeps the message from touching problems.front() when parsing succeeded, since
    // the problem list may then be empty.
    EXPECT_TRUE(f.ok()) << "problem at line " << (f.ok() ? 0 : f.problems.front().line);
    return f.blocks.at(0);
}

// Replays the fit's edits as parameter commands on a copy of image, so the default preset is
// changed only in this copy. The global config and changed-offset set are scratch state the
// interpreter needs but the tests never inspect.
ConfigMap applied(const EqFit& fit, ConfigMap image = defaultPreset())
{
    GlobalConfig config;
    ChangedOffsets changed;
    for (const KeyValue& e : fit.edits())
        EXPECT_EQ(interpretCommand(parameterCommand(e.key, e.value), image, config, changed), Refusal::None) << e.key;
    return image;
}

int count(const FitReport& r, FilterChange::Kind kind)
{
    // Adding the bool from the comparison counts matches: each matching change adds 1 and each
    // other change adds 0.
    int n = 0;
    for (const FilterChange& c : r.changes)
        n += c.kind == kind;
    return n;
}

} // namespace

// One filter of each shape our bands can express, plus a preamp, so nothing should be dropped and
// the deviation should stay near zero.
TEST(EqFit, FiltersOurBandsCanSayFitAlmostExactly)
{
    const FilterBlock block = blockOf("Preamp: -4.5 dB\n"
                                      "Filter 1: ON HP Fc 40 Hz\n"
                                      "Filter 2: ON PK Fc 120.5 Hz Gain -3.5 dB Q 1.24\n"
                                      "Filter 3: ON LSC Fc 90 Hz Gain 4 dB Q 0.7071\n"
                                      "Filter 4: ON HSC Fc 9000 Hz Gain -2.5 dB Q 0.7071\n"
                                      "Filter 5: ON NO Fc 60 Hz Q 8\n"
                                      "Filter 6: ON BP Fc 3000 Hz Q 0.5\n"
                                      "Filter 7: ON PK Fc 2500 Hz Gain 2 dB BW Oct 1\n"
                                      "Filter 8: ON LPQ Fc 16000 Hz Q 0.5\n");
    const EqFit fit = fitBlock(block, kOutput3);
    EXPECT_LT(fit.report.maxDeviationDb, 0.05) << "worst at " << fit.report.worstFrequencyHz.value_or(0.0) << " Hz";
    EXPECT_EQ(count(fit.report, FilterChange::Kind::Dropped), 0);
    // Of the eight filters only the LPQ one changes type; the rest keep their shape, so exactly
    // one Retyped entry is expected.
    EXPECT_EQ(count(fit.report, FilterChange::Kind::Retyped), 1) << "the low-pass with Q 0.5 becomes our 12 dB Linkwitz-Riley";
    ASSERT_TRUE(fit.insideVolumeDb.has_value());
    // The file's preamp of -4.5 dB becomes the channel's inside volume unchanged.
    EXPECT_DOUBLE_EQ(*fit.insideVolumeDb, -4.5);
    EXPECT_EQ(fit.bands.front().typeName, "12dB_BUTTERWORTH_HIGH");
    EXPECT_EQ(fit.bands.back().typeName, "12dB_LINKWITZ-RILEY_LOW");
    const std::vector<KeyValue> edits = fit.edits();
    // Edits open by switching the channel's EQ on and close with the inside volume, with the band
    // settings in between, such as peq<1> for the 120.5 Hz peak.
    EXPECT_EQ(edits.front(), (KeyValue{"output<3>.eq", "on"}));
    EXPECT_NE(std::find(edits.begin(), edits.end(), KeyValue{"output<3>.peq<1>", "PARAMETRIC,120.5Hz,1.24,-3.5dB"}), edits.end());
    EXPECT_EQ(edits.back(), (KeyValue{"output<3>.inside_volume", "-4.5dB"}));
    // What the report promises is what the channel does once the commands are in.
    const Curve done = channelResponse(applied(fit), kOutput3);
    // The intended curve is the sum of each file filter's own response; filters in series multiply
    // in magnitude, so their dB responses add.
    Curve intended{};
    for (const FileFilter& f : block.filters) {
        const Curve r = referenceResponse(f);
        for (std::size_t i = 0; i < intended.size(); ++i)
            intended[i] += r[i];
    }
    // The report's worst deviation must match this independent measurement to 1e-9, so the report
    // cannot describe bands other than those the commands set.
    EXPECT_NEAR(deviation(intended, done).maxDb, fit.report.maxDeviationDb, 1e-9);
}

TEST(EqFit, MoreFiltersThanBandsKeepsTheSubsetThatCarriesMostAndListsTheRest)
{
    // Seven gentle corrections first, three large ones last: taking the first seven would leave
    // the large ones out.
    const FilterBlock block = blockOf("Filter 1: ON PK Fc 100 Hz Gain 0.5 dB Q 2\n"
                                      "Filter 2: ON PK Fc 200 Hz Gain -0.4 dB Q 2\n"
                                      "Filter 3: ON PK Fc 400 Hz Gain 0.3 dB Q 2\n"
                                      "Filter 4: ON PK Fc 800 Hz Gain -0.5 dB Q 2\n"
                                      "Filter 5: ON PK Fc 1600 Hz Gain 0.4 dB Q 2\n"
                                      "Filter 6: ON PK Fc 3200 Hz Gain -0.3 dB Q 2\n"
                                      "Filter 7: ON PK Fc 6400 Hz Gain 0.5 dB Q 2\n"
                                      "Filter 8: ON PK Fc 55 Hz Gain -9 dB Q 4\n"
                                      "Filter 9: ON PK Fc 1000 Hz Gain 6 dB Q 1\n"
                                      "Filter 10: ON LSC Fc 10000 Hz Gain -8 dB Q 0.7071\n"
                                      "Filter 11: OFF PK Fc 700 Hz Gain 3 dB Q 1\n");
    // BestSubset returns an optional and is dereferenced here; the boolean overload gives the fit
    // the test calls first, for comparison.
    const EqFit best = *fitBlock(block, kOutput3, FitMethod::BestSubset);
    const EqFit first = fitBlock(block, kOutput3, true);
    EXPECT_LT(best.report.rmsDeviationDb, first.report.rmsDeviationDb);
    EXPECT_LT(best.report.maxDeviationDb, 1.0);
    // The first-filters fit misses at least the -9 dB, 6 dB and -8 dB corrections, so its worst
    // error passes 5 dB while the best subset stays under 1 dB.
    EXPECT_GT(first.report.maxDeviationDb, 5.0);
    std::vector<int> dropped;
    for (const FilterChange& c : best.report.changes) {
        EXPECT_EQ(c.line, c.filter.line);
        if (c.kind != FilterChange::Kind::Dropped) {
            ASSERT_TRUE(c.band.has_value()) << "line " << c.line;
            // In subset mode each kept filter gets a band of its own, so the band's source lines
            // are exactly the one line of that filter.
            EXPECT_EQ(c.band->sourceLines, std::vector<int>{c.line});
            continue;
        }
        dropped.push_back(c.line);
        EXPECT_FALSE(c.band.has_value()) << "line " << c.line;
        EXPECT_EQ(c.reason, c.line == 11 ? FilterChange::Reason::DisabledNoFreeBand : FilterChange::Reason::NoFreeBand)
            << "line " << c.line;
    }
    EXPECT_EQ(dropped.size(), 4u) << "three active filters and the disabled one";
    EXPECT_EQ(std::count(dropped.begin(), dropped.end(), 8), 0);
    EXPECT_EQ(std::count(dropped.begin(), dropped.end(), 11), 1);
}

TEST(EqFit, ShelvesOfAnotherSlopeAreRefittedAndSaySo)
{
    // An LS with no Q and an HSC with Q 1.2 both have slopes our shelves lack, so both are
    // retyped; the target is input 1, not output 3.
    const EqFit fit = fitBlock(blockOf("Filter 1: ON LS Fc 300 Hz Gain 5.0 dB\nFilter 2: ON HSC Fc 5000 Hz Gain -4 dB Q 1.2\n"),
                               ChannelRef{false, 1});
    EXPECT_EQ(count(fit.report, FilterChange::Kind::Retyped), 2);
    EXPECT_LT(fit.report.maxDeviationDb, 1.5);
    // Index 1 follows the high-pass band at the front of bands, so it holds the first file filter,
    // the low shelf.
    EXPECT_EQ(fit.bands.at(1).typeName, "LOW_SHELF");
    EXPECT_GT(fit.bands.at(1).freq, 300.0) << "the corner lies below the centre of a boosting low shelf";
}

TEST(EqFit, AnExportReadBackGivesTheSameBandsBitForBit)
{
    // The round trip is repeated for each pass-filter family, and each family sets both the HPF
    // and LPF, which gain the high and low suffixes seen in other tests.
    const char* passTypes[] = {"12dB_BUTTERWORTH", "12dB_LINKWITZ-RILEY", "24dB_BUTTERWORTH", "48dB_BUTTERWORTH",
                               "24dB_LINKWITZ-RILEY", "48dB_LINKWITZ-RILEY"};
    for (const char* pass : passTypes) {
        ConfigMap image = defaultPreset();
        GlobalConfig config;
        ChangedOffsets changed;
        // The commands cover a parametric band, both shelf kinds, a notch and a band-pass with NA
        // gain, a bypassed peq<5>, an inside volume and a bypassed LPF, so the export must carry
        // types, bypass flags and the preamp.
        for (const std::string& c : {std::string("output<3>.HPF=") + pass + ",45.3Hz", std::string("output<3>.LPF=") + pass + ",12345.6Hz",
                                    std::string("output<3>.peq<1>=PARAMETRIC,63.2Hz,4.09,-6.5dB"),
                                    std::string("output<3>.peq<2>=LOW_SHELF,150.0Hz,1.00,3.5dB"),
                                    std::string("output<3>.peq<3>=NOTCH,50.0Hz,12.50,NA"),
                                    std::string("output<3>.peq<4>=BAND_PASS,1500.0Hz,0.71,NA"),
                                    std::string("output<3>.peq<5>.bypass=on"),
                                    std::string("output<3>.peq<7>=HIGH_SHELF,7000.0Hz,1.00,-2.0dB"),
                                    std::string("output<3>.inside_volume=-3.0dB"), std::string("output<3>.LPF.bypass=on")})
            ASSERT_EQ(interpretCommand("[TAVO_ZAX|parameter|" + c + "]", image, config, changed), Refusal::None) << c;

        std::vector<UnexpressedBand> unexpressed;
        std::optional<double> preamp;
        // exportChannel returns the file filters and fills unexpressed and preamp through its
        // reference arguments.
        const std::vector<FileFilter> filters = exportChannel(image, kOutput3, unexpressed, preamp);
        EXPECT_TRUE(unexpressed.empty()) << pass;
        // Both file formats must read back to the same bands, so writer and parser are checked for
        // each.
        for (EqFormat format : {EqFormat::Generic, EqFormat::Configuration}) {
            const EqFile back = parseEqText(writeEqText(filters, preamp, format));
            ASSERT_TRUE(back.ok()) << "problem at line " << back.problems.front().line;
            const EqFit fit = fitBlock(back.blocks.at(0), kOutput3);
            // The fit is applied onto the original image, and each slot must come out equal to the
            // one the commands set.
            const ConfigMap again = applied(fit, image);
            // The loop checks slots 0 to 10, each band slot the test reads back; slot is the band
            // number minus one, as the last test's band(b.band - 1) shows.
            for (int slot = 0; slot < 11; ++slot) {
                BandRecord a = image.output(3).band(slot), b = again.output(3).band(slot);
                // A shelf's Q field shapes nothing (our shelves have one slope); it comes back as
                // that slope's Q.
                if (a.type == 3 || a.type == 4)
                    a.q = b.q;
                EXPECT_TRUE(a == b) << pass << " slot " << slot << ": type " << a.type << "/" << b.type << " freq "
                                    << a.frequency << "/" << b.frequency << " q " << a.q << "/" << b.q << " gain "
                                    << a.gain << "/" << b.gain << " bypass " << int(a.bypass) << "/" << int(b.bypass);
            }
            // Volume is stored in tenths of a dB: -3.0 dB becomes -30.
            EXPECT_EQ(again.output(3).insideVolume(), -30);
        }
    }
}

// The report's filters and bands as messages quote them: values in the files' and the wire's own
// vocabulary, with only the fields the type takes.
TEST(EqFit, FiltersAndBandsAreQuotedWithTheValuesTheirTypeTakes)
{
    const FilterBlock block = blockOf("Filter 1: OFF PEQ Fc 2500 Hz Gain 2 dB BW Oct 0.5\n"
                                      "Filter 2: ON NO Fc 60 Hz Q 8\n"
                                      "Filter 3: ON HP Fc 40 Hz\n"
                                      "Filter 4: ON None\n");
    // Only a disabled filter carries the OFF prefix, bandwidth is quoted in octaves, and an HP
    // filter shows only its frequency, as it takes no gain or Q.
    EXPECT_EQ(filterText(block.filters[0]), "OFF PEQ 2500 Hz 2 dB BW 0.5 oct");
    EXPECT_EQ(filterText(block.filters[1]), "NO 60 Hz Q 8");
    EXPECT_EQ(filterText(block.filters[2]), "HP 40 Hz");
    EXPECT_EQ(filterText(block.filters[3]), "NONE");
    const EqFit fit = fitBlock(block, kOutput3);
    // The report holds one change per file filter, in file order, including the empty None filter,
    // which is why changes[i] lines up with filters[i].
    ASSERT_EQ(fit.report.changes.size(), 4u);
    const FilterChange& peak = fit.report.changes[0];
    ASSERT_TRUE(peak.band.has_value());
    EXPECT_TRUE(peak.band->bypassed) << "a filter off in the file is a bypassed band";
    // rfind with start position 0 only matches at the very beginning, so this checks that the band
    // text starts with "peq<".
    EXPECT_EQ(bandText(*peak.band).rfind("peq<", 0), 0u) << bandText(*peak.band);
    ASSERT_TRUE(fit.report.changes[1].band.has_value());
    const std::string notch = bandText(*fit.report.changes[1].band);
    // The text after the first space drops the band name, leaving type and values; the notch's Q 8
    // is kept but it has no gain field.
    EXPECT_EQ(notch.substr(notch.find(' ') + 1), "NOTCH 60 Hz Q 8") << "a notch has no gain";
    ASSERT_TRUE(fit.report.changes[2].band.has_value());
    EXPECT_EQ(fit.report.changes[2].kind, FilterChange::Kind::Kept);
    EXPECT_EQ(bandText(*fit.report.changes[2].band), "HPF 12dB_BUTTERWORTH_HIGH 40 Hz");
    EXPECT_EQ(fit.report.changes[3].kind, FilterChange::Kind::Empty);
    // A None filter becomes an Empty change with no band, not a dropped one.
    EXPECT_EQ(fit.report.changes[3].reason, FilterChange::Reason::EmptySlot);
    EXPECT_FALSE(fit.report.changes[3].band.has_value());
}

TEST(EqFit, BandsTheFilesCannotSayAreListedWithTheirValues)
{
    ConfigMap image = defaultPreset();
    GlobalConfig config;
    ChangedOffsets changed;
    // A 24 dB Bessel high-pass has no counterpart in the file formats, while the parametric band
    // on peq<2> does.
    for (const std::string c : {"output<3>.HPF=24dB_BESSEL,45.3Hz", "output<3>.peq<2>=PARAMETRIC,100.0Hz,2.00,1.0dB"})
        ASSERT_EQ(interpretCommand("[TAVO_ZAX|parameter|" + c + "]", image, config, changed), Refusal::None) << c;
    std::vector<UnexpressedBand> unexpressed;
    std::optional<double> preamp;
    const std::vector<FileFilter> filters = exportChannel(image, kOutput3, unexpressed, preamp);
    ASSERT_EQ(unexpressed.size(), 1u);
    // Band numbers start at 1 for the high-pass, so band 3 is peq<2>, as the PINK line below
    // shows.
    EXPECT_EQ(unexpressed[0].band, 1) << "the high-pass band";
    EXPECT_EQ(unexpressed[0].typeName, "24dB_BESSEL_HIGH");
    EXPECT_EQ(bandText(unexpressed[0]), "HPF 24dB_BESSEL_HIGH 45.3 Hz");
    // With no values the band text is just its slot name and type name.
    EXPECT_EQ(bandText(UnexpressedBand{3, "PINK", std::nullopt}), "peq<2> PINK");
    // The Bessel band is listed rather than approximated, so the exported filters hold no
    // high-pass at all.
    EXPECT_TRUE(std::none_of(filters.begin(), filters.end(), [](const FileFilter& f) { return f.shape == FilterShape::HighPass; }))
        << "nothing is written for the Bessel high-pass";
}

TEST(EqFit, ChannelNamesOfTheCommandLine)
{
    struct Case {
        const char* text;
        bool ok, output;
        int channel;
    };
    // Input channels take a letter, A giving 1 and lower-case p giving 16, or a number; the output
    // prefix is accepted in any case, and output 17, an output letter, an unknown prefix or a
    // missing channel are refused.
    for (const Case c : {Case{"input.A", true, false, 1}, Case{"input.p", true, false, 16}, Case{"output.3", true, true, 3},
                         Case{"Output.16", true, true, 16}, Case{"input.3", true, false, 3}, Case{"output.17", false, false, 0},
                         Case{"output.C", false, false, 0}, Case{"mixer.1", false, false, 0}, Case{"input", false, false, 0}}) {
        const auto r = parseChannelRef(c.text);
        // has_value must match ok before the fields are read; the refused cases carry placeholder
        // values that are never compared.
        ASSERT_EQ(r.has_value(), c.ok) << c.text;
        if (r) {
            EXPECT_EQ(r->output, c.output) << c.text;
            EXPECT_EQ(r->channel, c.channel) << c.text;
        }
    }
}

TEST(EqFit, AVeryLongFileIsCutDownByExchangesAndStillBeatsTheFirstFilters)
{
    std::string text;
    for (int i = 1; i <= 36; ++i) {
        // Small corrections first, the large ones spread over the end of the file.
        const double gain = i > 29 ? (i % 2 ? -7.0 : 6.0) : (i % 2 ? -0.3 : 0.3);
        text += "Filter " + std::to_string(i) + ": ON PK Fc " + std::to_string(30.0 * std::pow(1.18, i)) + " Hz Gain "
                + std::to_string(gain) + " dB Q 3\n";
    }
    const FilterBlock block = blockOf(text);
    const EqFit best = *fitBlock(block, kOutput3, FitMethod::BestSubset);
    const EqFit first = fitBlock(block, kOutput3, true);
    EXPECT_LT(best.report.rmsDeviationDb, first.report.rmsDeviationDb / 3.0);
    // Seven bands keep seven of the 36 filters, dropping 29.
    EXPECT_EQ(count(best.report, FilterChange::Kind::Dropped), 36 - 7);
    for (const FilterChange& c : best.report.changes) {
        if (c.line > 29) {
            EXPECT_NE(c.kind, FilterChange::Kind::Dropped) << "line " << c.line;
        }
    }
}

namespace {

// `n` peaking filters spread over the band, with a high shelf now and then (the costliest kind).
std::string manyFilters(int n)
{
    // Every tenth filter is a high shelf without Q; the others are Q 2 peaks whose frequency
    // cycles through 25 × 1.03^(i % 220), from 25 Hz to about 16 kHz, with gains from -3 to 3 dB,
    // zero when i % 7 is 3.
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += "Filter " + std::to_string(i) + (i % 10 == 0 ? ": ON HS Fc " : ": ON PK Fc ")
                + std::to_string(25.0 * std::pow(1.03, i % 220)) + " Hz Gain " + std::to_string((i % 7) - 3.0) + " dB"
                + (i % 10 == 0 ? "\n" : " Q 2\n");
    return text;
}

} // namespace

TEST(EqFit, BlocksWithNothingOrTooMuchToFitAreRefusedWithTheReason)
{
    // An empty block is refused as NothingToFit with a count of 0; a block holding only a preamp
    // has something to fit and is not refused.
    EXPECT_EQ(fitRefusal(FilterBlock{}), (FitRefusal{FitRefusal::Kind::NothingToFit, 0}));
    FilterBlock preamp;
    preamp.hasPreamp = true;
    EXPECT_EQ(fitRefusal(preamp), std::nullopt);
    // Exactly kMaxFitFilters filters is still accepted, and 10000 is refused, with the count
    // reported.
    EXPECT_EQ(fitRefusal(blockOf(manyFilters(static_cast<int>(kMaxFitFilters)))), std::nullopt);
    EXPECT_EQ(fitRefusal(blockOf(manyFilters(10000))), (FitRefusal{FitRefusal::Kind::TooManyFilters, 10000}));

    // Fitted all the same, a block past the limit is cut to it and says so filter by filter.
    const EqFit fit = fitBlock(blockOf(manyFilters(260)), kOutput3);
    int beyond = 0;
    for (const FilterChange& c : fit.report.changes)
        if (c.reason == FilterChange::Reason::BeyondFitLimit) {
            // With no header, filter i sits on line i, so lines past 200 are the ones beyond the
            // limit; 260 filters less the 60 dropped leave the 200 that are fitted.
            EXPECT_GT(c.line, 200);
            EXPECT_EQ(c.kind, FilterChange::Kind::Dropped);
            EXPECT_FALSE(c.band.has_value());
            ++beyond;
        }
    EXPECT_EQ(beyond, 60);
}

TEST(EqFit, ALongFitReportsItsProgressAndStopsWhenCancelled)
{
    const FilterBlock block = blockOf(manyFilters(static_cast<int>(kMaxFitFilters)));
    std::vector<double> progress;
    FitControl control;
    // The progress callback only records values here; control has no cancel check yet.
    control.progress = [&](double done) { progress.push_back(done); };
    const auto fit = fitBlock(block, kOutput3, control);
    ASSERT_TRUE(fit.has_value());
    ASSERT_GT(progress.size(), 10u);
    EXPECT_EQ(progress.front(), 0.0);
    EXPECT_EQ(progress.back(), 1.0);
    // Progress starts at 0, ends at 1 and never goes back, so a progress bar can use it directly.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // A fit run with progress reporting must make the same edits as one run without any control.
    EXPECT_EQ(fit->edits(), fitBlock(block, kOutput3).edits()) << "watching changes nothing";

    // Cancelled half-way through the subset search, and at the start.
    for (double at : {0.7, 0.0}) {
        bool cancel = false;
        int reportsAfterCancel = 0;
        // reportsAfterCancel is bumped before cancel is updated, so the report that triggers the
        // cancel is not counted, only later ones.
        control.progress = [&](double done) {
            reportsAfterCancel += cancel;
            cancel = cancel || done >= at;
        };
        // With at = 0.0 the very first report, 0.0, sets cancel, testing a stop at the start; 0.7
        // stops partway through.
        control.cancelled = [&] { return cancel; };
        // A cancelled fit returns no result instead of a partial one.
        EXPECT_FALSE(fitBlock(block, kOutput3, control).has_value()) << at;
        EXPECT_TRUE(cancel);
        EXPECT_EQ(reportsAfterCancel, 0) << "the fit stops at the next step, at " << at;
    }
}

TEST(EqFit, AnExactFitNamesNoWorstFrequency)
{
    const EqFit preampOnly = fitBlock(blockOf("Preamp: -6 dB\n"), kOutput3);
    // A preamp alone is matched exactly by the inside volume, so the worst deviation is 0 and no
    // frequency is named for it.
    EXPECT_EQ(preampOnly.report.maxDeviationDb, 0.0);
    EXPECT_FALSE(preampOnly.report.worstFrequencyHz.has_value());
    const EqFit shelf = fitBlock(blockOf("Filter 1: ON HSC Fc 5000 Hz Gain -4 dB Q 1.2\n"), kOutput3);
    ASSERT_TRUE(shelf.report.worstFrequencyHz.has_value()) << "a shelf of another slope deviates somewhere";
    // The worst point of the refitted shelf is expected above 20 Hz.
    EXPECT_GT(*shelf.report.worstFrequencyHz, 20.0);
}

namespace {

// The twenty filters after a measurement program's header with its measurement's name.
std::string sevenBandsInTwentyFilters()
{
    return test::sevenBandsInTwentyFilters("Filter Settings file\nEqualiser: Generic\nAverage 1\n");
}

} // namespace

TEST(EqFit, TheOptimisedFitMovesTheKeptBandsToCarryTheDroppedFilters)
{
    const FilterBlock block = blockOf(sevenBandsInTwentyFilters());
    ASSERT_EQ(block.filters.size(), 20u);
    const EqFit subset = *fitBlock(block, kOutput3, FitMethod::BestSubset);
    const EqFit fit = fitBlock(block, kOutput3);
    // Letting kept bands move to absorb the dropped filters must cut the RMS error to at most
    // three quarters of the best subset's.
    EXPECT_LE(fit.report.rmsDeviationDb, 0.75 * subset.report.rmsDeviationDb)
        << fit.report.rmsDeviationDb << " against " << subset.report.rmsDeviationDb;
    EXPECT_LT(fit.report.maxDeviationDb, subset.report.maxDeviationDb);
    // Every filter is carried by the band of its own group, and that band names it.
    ASSERT_EQ(fit.report.changes.size(), 20u);
    for (const FilterChange& c : fit.report.changes) {
        ASSERT_TRUE(c.band.has_value()) << "line " << c.line;
        EXPECT_TRUE(c.kind == FilterChange::Kind::Merged || c.kind == FilterChange::Kind::Reshaped) << "line " << c.line;
        EXPECT_EQ(c.band->band, kParametricBands[static_cast<std::size_t>(std::min((c.line - 4) / 3, 6))]) << "line " << c.line;
        EXPECT_NE(std::find(c.band->sourceLines.begin(), c.band->sourceLines.end(), c.line), c.band->sourceLines.end())
            << "line " << c.line;
    }
    // What the report promises is what the channel does once the commands are in.
    Curve intended{};
    for (const FileFilter& f : block.filters) {
        const Curve r = referenceResponse(f);
        for (std::size_t i = 0; i < intended.size(); ++i)
            intended[i] += r[i];
    }
    // As in the first test, the reported RMS must equal the deviation measured on the image the
    // edits produce.
    EXPECT_NEAR(deviation(intended, channelResponse(applied(fit), kOutput3)).rmsDb, fit.report.rmsDeviationDb, 1e-9);
}

TEST(EqFit, TheOptimisedFitIsDeterministic)
{
    const FilterBlock block = blockOf(sevenBandsInTwentyFilters());
    // Two runs on the same block must give identical bands and edits, compared exactly rather than
    // within a tolerance.
    const EqFit a = fitBlock(block, kOutput3), b = fitBlock(block, kOutput3);
    ASSERT_EQ(a.bands.size(), b.bands.size());
    for (std::size_t i = 0; i < a.bands.size(); ++i) {
        EXPECT_EQ(a.bands[i].typeName, b.bands[i].typeName);
        EXPECT_EQ(a.bands[i].freq, b.bands[i].freq);
        EXPECT_EQ(a.bands[i].gain, b.bands[i].gain);
        EXPECT_EQ(a.bands[i].q, b.bands[i].q);
    }
    EXPECT_EQ(a.edits(), b.edits());
}

TEST(EqFit, TheOptimisedFitKeepsASubsetThatIsAlreadyExact)
{
    // Seven bands our records hold exactly, and two filters that do nothing.
    const FilterBlock block = blockOf("Filter 1: ON PK Fc 63.2 Hz Gain -6.5 dB Q 4.09\n"
                                      "Filter 2: ON PK Fc 150 Hz Gain 0 dB Q 1\n"
                                      "Filter 3: ON PK Fc 240 Hz Gain 3.5 dB Q 1.5\n"
                                      "Filter 4: ON NO Fc 50 Hz Q 12.5\n"
                                      "Filter 5: ON HSC Fc 7000 Hz Gain -2 dB Q 0.7071\n"
                                      "Filter 6: ON PK Fc 1000 Hz Gain 2 dB Q 0.8\n"
                                      "Filter 7: ON PK Fc 2500 Hz Gain -4 dB Q 3\n"
                                      "Filter 8: ON PK Fc 3000 Hz Gain 0 dB Q 2\n"
                                      "Filter 9: ON LSC Fc 120 Hz Gain 3 dB Q 0.7071\n");
    // The nine filters hold seven real bands and two 0 dB peaks; the subset fit is already within
    // 0.01 dB.
    const EqFit subset = *fitBlock(block, kOutput3, FitMethod::BestSubset);
    const EqFit fit = fitBlock(block, kOutput3);
    EXPECT_LT(subset.report.maxDeviationDb, 0.01);
    EXPECT_LE(fit.report.rmsDeviationDb, subset.report.rmsDeviationDb);
    // The optimised fit must then make exactly the same edits, not merely reach the same error.
    EXPECT_EQ(fit.edits(), subset.edits());
}

TEST(EqFit, TheOptimisedFitStaysWithinWhatTheBandRecordsTake)
{
    // Asks for more than a band can do: a deep stacked cut, a boost far above a band's gain, and
    // narrow dips at both ends of the range.
    std::string text;
    int n = 0;
    // Six -12 dB peaks stacked at 100 Hz ask for -72 dB, and four 9 dB peaks at 3 kHz ask for 36
    // dB, more than one band can give in either direction.
    for (int i = 0; i < 6; ++i)
        text += "Filter " + std::to_string(++n) + ": ON PK Fc 100 Hz Gain -12 dB Q 0.5\n";
    for (int i = 0; i < 4; ++i)
        text += "Filter " + std::to_string(++n) + ": ON PK Fc 3000 Hz Gain 9 dB Q 0.4\n";
    // Q 40 dips at 20 kHz and at 20 Hz test the frequency limits at both ends of the range.
    text += "Filter " + std::to_string(++n) + ": ON PK Fc 20000 Hz Gain -15 dB Q 40\n";
    text += "Filter " + std::to_string(++n) + ": ON PK Fc 20 Hz Gain -15 dB Q 40\n";
    const FilterBlock block = blockOf(text);
    const EqFit subset = *fitBlock(block, kOutput3, FitMethod::BestSubset);
    const EqFit fit = fitBlock(block, kOutput3);
    EXPECT_LE(fit.report.rmsDeviationDb, subset.report.rmsDeviationDb);
    const ConfigMap image = applied(fit);
    for (const FittedBand& b : fit.bands) {
        // Unused bands and the high- and low-pass bands are skipped; the limits below apply to the
        // parametric records.
        if (b.typeName.empty() || b.band == kHighPassBand || b.band == kLowPassBand)
            continue;
        EXPECT_GE(b.freq, 20.0) << b.band;
        EXPECT_LE(b.freq, 20000.0) << b.band;
        EXPECT_GE(b.gain, -30.0) << b.band;
        EXPECT_LE(b.gain, 15.0) << b.band;
        EXPECT_GE(b.q, 0.27) << b.band;
        EXPECT_LE(b.q, 100.0) << b.band;
        // The values are the ones the record holds: nothing is lost on the way to the device.
        const BandRecord r = image.output(3).band(b.band - 1);
        // Records hold frequency in hundredths of a Hz, gain in tenths of a dB and Q in
        // hundredths, so 63.2 Hz is 6320; matching the rounded values means the fitted band is
        // exactly what the device gets.
        EXPECT_EQ(r.frequency, std::lround(b.freq * 100.0)) << b.band;
        EXPECT_EQ(r.gain, std::lround(b.gain * 10.0)) << b.band;
        EXPECT_EQ(r.q, std::lround(b.q * 100.0)) << b.band;
    }
}
