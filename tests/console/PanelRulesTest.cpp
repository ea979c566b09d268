/*
 * Checks the pure rules behind the console's strip handling, with no widgets. They cover how a
 * channel name is padded, trimmed and keyed; when paste is offered; the commands a paste produces,
 * with their order and formatted values; and how the matrix and DSP panels exclude each other. A
 * further test covers where the detail panel is placed. `pasteCommands` returns ordered key/value
 * pairs. `keys` keeps that order to check it, while `values` turns the pairs into a map for
 * lookups.
 */
#include "console/ChannelCopy.h"
#include "console/ChannelNaming.h"
#include "console/ChannelPanels.h"

#include "protocol/FilterTypes.h"

#include <gtest/gtest.h>

#include <map>

using namespace zax;
using namespace zax::console;

namespace {
// Inputs are named by letter, so input 1 is A and input 3 is C.
const StripRef inA{StripKind::Input, 1}, inB{StripKind::Input, 2}, inC{StripKind::Input, 3};
const StripRef out2{StripKind::Output, 2}, out4{StripKind::Output, 4}, out5{StripKind::Output, 5};

using Commands = std::vector<std::pair<std::string, std::string>>;

std::vector<std::string> keys(const Commands& c)
{
    std::vector<std::string> k;
    for (const auto& [key, value] : c)
        k.push_back(key);
    return k;
}

// A map keeps a single entry per key. The tests use it for lookups only, never to check order.
std::map<std::string, std::string> values(const Commands& c)
{
    return {c.begin(), c.end()};
}
} // namespace

TEST(ChannelNaming, PaddingKeysAndGlobalNames)
{
    // The name key depends only on the strip and the global flag. The text is padded to five
    // characters: "Kick" gets one space and "Vox" two.
    auto kick = commitName(inC, "C", "Kick", false);
    ASSERT_TRUE(kick);
    EXPECT_EQ(kick->label, "Kick ");
    EXPECT_EQ(kick->key, "input<3>.name");
    EXPECT_EQ(kick->value, "Kick ");

    auto vox = commitName(inA, "A", "Vox", true);
    ASSERT_TRUE(vox);
    EXPECT_EQ(vox->key, "config.input<1>.name");
    EXPECT_EQ(vox->value, "Vox  ") << "the spaces are sent";

    // A six-character name is sent as it is, with no padding.
    EXPECT_EQ(commitName(out4, "Sub", "Subwoo", false)->key, "output<4>.name");
    EXPECT_FALSE(commitName(out4, "Sub  ", "Sub  ", false)) << "an unchanged name sends nothing";
    // six bytes at most, never half a two-byte character
    EXPECT_EQ(commitName(inA, "A", "\xC9\xF9\xC9\xF9\xC9\xF9\xC9", false)->value, "\xC9\xF9\xC9\xF9\xC9\xF9");
    EXPECT_EQ(commitName(inA, "A", "ab\xC9\xF9\xC9\xF9\xC9\xF9", false)->value, "ab\xC9\xF9\xC9\xF9");
    EXPECT_EQ(commitName(inA, "A", "abc\xC9\xF9\xC9\xF9", false)->value, "abc\xC9\xF9");

    // An empty name falls back to the strip's letter or number. With the global flag set, the
    // global name is shown instead.
    EXPECT_EQ(nameLabel(inC, "", "Glob", false), "C");
    EXPECT_EQ(nameLabel(inC, "", "Glob", true), "Glob");
    EXPECT_EQ(nameLabel(out4, "", "", false), "4");
    EXPECT_EQ(nameLabel(out4, "Sub", "", false), "Sub");
}

TEST(ChannelCopy, WhenPasteIsOffered)
{
    EXPECT_TRUE(pasteEnabled(inC, out4));
    EXPECT_FALSE(pasteEnabled(inC, inC));
    // Paste needs both a copied strip and a target that is a different strip.
    EXPECT_FALSE(pasteEnabled(std::nullopt, inC));
    EXPECT_FALSE(pasteEnabled(inC, std::nullopt)) << "the master section is no target";
}

TEST(ChannelCopy, InputOntoOutputCarriesTheSharedFieldsInOrder)
{
    ConfigMap image = defaultPreset();
    auto a = image.input(1);
    a.setMute(true);
    a.setVolume(-105);
    a.setEq(true);
    a.setDelay(1500);
    a.setInsideVolume(-35);
    BandRecord hpf = a.band(kHpfSlot);
    // The HPF type is looked up by its name within the HPF class, so the copy must send that same
    // name back.
    hpf.type = lookupFilterType("24dB_BUTTERWORTH", FilterClass::Hpf)->code;
    hpf.frequency = 8000;
    a.setBand(kHpfSlot, hpf);
    // The last argument is the compressor flag. It makes no difference here because the source is
    // an input.
    const Commands c = pasteCommands(image, inA, out4, true);
    const auto k = keys(c);
    const std::vector<std::string> head(k.begin(), k.begin() + 6);
    EXPECT_EQ(head, (std::vector<std::string>{"output<4>.eq", "output<4>.invert", "output<4>.mute", "output<4>.volume",
                                             "output<4>.inside_volume", "output<4>.delay"}));
    const auto v = values(c);
    EXPECT_EQ(v.at("output<4>.mute"), "on");
    // Stored values are formatted on the way out. A volume of -105 tenths becomes "-10.5dB", a
    // delay of 1500 becomes "1.5ms", and a frequency of 8000 becomes "80.0Hz".
    EXPECT_EQ(v.at("output<4>.volume"), "-10.5dB");
    EXPECT_EQ(v.at("output<4>.inside_volume"), "-3.5dB");
    EXPECT_EQ(v.at("output<4>.delay"), "1.5ms");
    EXPECT_EQ(v.at("output<4>.HPF"), "24dB_BUTTERWORTH,80.0Hz");
    // The bands follow the six level fields: each filter with its bypass, then the peq bands, in
    // an order where peq<2> comes before peq<1>.
    EXPECT_EQ(c[6].first, "output<4>.HPF");
    EXPECT_EQ(c[7].first, "output<4>.HPF.bypass");
    EXPECT_EQ(c[8].first, "output<4>.LPF");
    EXPECT_EQ(c[10].first, "output<4>.peq<2>");
    EXPECT_EQ(c[20].first, "output<4>.peq<1>");
    EXPECT_EQ(c[22].first, "output<4>.peq<7>");
    EXPECT_EQ(c.size(), 24u) << "no compressor from an input, no gain, name or routes";
}

TEST(ChannelCopy, InputsKeepTheirOwnNoiseGateAndPhantomWhenAnOutputIsPasted)
{
    ConfigMap image = defaultPreset();
    image.input(1).setPhantom(true);
    image.input(2).setNoise(true);
    // Between two inputs, phantom and noise are copied from the source.
    const auto fromInput = values(pasteCommands(image, inA, inB, true));
    EXPECT_EQ(fromInput.at("input<2>.phantom"), "on") << "copied from A";
    EXPECT_EQ(fromInput.at("input<2>.noise"), "off");
    // An output has no noise gate or phantom, so the target input keeps its own values, and they
    // are still sent.
    const Commands fromOutput = pasteCommands(image, out2, inB, true);
    EXPECT_EQ(values(fromOutput).at("input<2>.noise"), "on") << "kept";
    EXPECT_EQ(values(fromOutput).at("input<2>.phantom"), "off") << "kept";
    const auto k = keys(fromOutput);
    EXPECT_EQ((std::vector<std::string>(k.begin(), k.begin() + 8)),
              (std::vector<std::string>{"input<2>.eq", "input<2>.invert", "input<2>.noise", "input<2>.mute",
                                        "input<2>.volume", "input<2>.phantom", "input<2>.inside_volume",
                                        "input<2>.delay"}));
}

TEST(ChannelCopy, CompressorSettingsOnlyBetweenOutputsWithTheFlag)
{
    ConfigMap image = defaultPreset();
    auto o = image.output(2);
    o.setComp(true);
    o.setAutoComp(true);
    o.setCompThreshold(-100);
    o.setCompAttack(640);
    // Without the flag, output to output yields the same 24 commands as input to output.
    const Commands without = pasteCommands(image, out2, out5, false);
    EXPECT_EQ(without.size(), 24u);
    const Commands with = pasteCommands(image, out2, out5, true);
    ASSERT_EQ(with.size(), 31u);
    const auto k = keys(with);
    const std::vector<std::string> tail(k.begin() + 24, k.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"output<5>.comp", "output<5>.comp.ratio", "output<5>.comp.threshold",
                                             "output<5>.comp.gain", "output<5>.auto_comp", "output<5>.comp.attack_time",
                                             "output<5>.comp.release_time"}));
    EXPECT_EQ(values(with).at("output<5>.auto_comp"), "on");
    // The compressor values are formatted too: a threshold of -100 is "-10dB" and an attack of 640
    // is "64ms".
    EXPECT_EQ(values(with).at("output<5>.comp.threshold"), "-10dB");
    EXPECT_EQ(values(with).at("output<5>.comp.attack_time"), "64ms");
}

TEST(ChannelPanels, MatrixAndDspPanelsNeverShowTogether)
{
    ChannelPanels p;
    // The first member shows whether a DSP panel had to close. The second names an output whose
    // button must be released. The third is the output the matrix now shows, 0 for none.
    EXPECT_EQ(pressMatrixButton(p, 3, true), (MatrixPress{false, 0, 3}));
    EXPECT_EQ(pressMatrixButton(p, 5, true), (MatrixPress{false, 3, 5})) << "switching releases output 3's button";
    // Pressing an open output's button again closes the matrix and clears `matrixOutput`.
    EXPECT_EQ(pressMatrixButton(p, 5, false), (MatrixPress{false, 0, 0})) << "the same button again closes";
    EXPECT_EQ(p.matrixOutput, 0);

    pressMatrixButton(p, 2, true);
    // Opening the DSP panel returns the matrix output whose button it released, here 2.
    EXPECT_EQ(openDspPanel(p, 101), 2) << "opening the DSP panel releases the matrix button";
    EXPECT_EQ(p.matrixOutput, 0);
    EXPECT_EQ(pressMatrixButton(p, 4, true), (MatrixPress{true, 0, 4})) << "and the matrix closes the DSP panel";
    // Closing both panels resets both fields to 0.
    closeChannelPanels(p);
    EXPECT_EQ(p.matrixOutput, 0);
    EXPECT_EQ(p.dspChannel, 0);
}

TEST(ChannelPanels, TheDetailPanelLinesUpWithItsStrips)
{
    struct Case {
        bool output;
        StripSpan strips;
        int pageWidth;
        int left;
    };
    // The panel, 773 pixels wide, starts at an input span's left edge or ends at an output span's
    // right edge: 1160 − 773 = 387. When that would run past the page's right edge, it moves left
    // to 784 − 773 = 11. A negative start, such as 488 − 773, is clamped to 0.
    const Case cases[] = {
        {false, {488, 872}, 1648, 488},  // 8 × 4: from input A's left edge
        {true, {968, 1160}, 1648, 387},  // ending at output 4's right edge
        {false, {296, 344}, 784, 11},    // a narrow window: the panel stays on the page
        {true, {440, 488}, 784, 0},      // and never starts left of it
    };
    for (const Case& c : cases)
        EXPECT_EQ(detailPanelLeft(c.output, c.strips, 773, c.pageWidth), c.left) << c.strips.left << " " << c.output;
}
