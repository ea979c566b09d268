/*
 * Checks planCopy, which compares a source image with a target image. It returns the differing
 * fields as keys with the target's and the source's value texts, in key order. Keys on channels
 * beyond the target's input or output count are set apart in leftOut. A channel argument narrows
 * the plan to one input or output.
 */
#include "protocol/FieldCopy.h"
#include "protocol/Interpreter.h"

#include <gtest/gtest.h>

using namespace zax;

namespace {

// Reduces a plan to its keys, so that cases can compare lists of names.
std::vector<std::string> keysOf(const std::vector<FieldDifference>& fields)
{
    std::vector<std::string> keys;
    for (const auto& f : fields)
        keys.push_back(f.key);
    return keys;
}

} // namespace

TEST(FieldCopy, ChannelsTheTargetHasAndTheFieldsThatBelongToThem)
{
    const ConfigMap target = defaultPreset();
    ConfigMap source = target;
    GlobalConfig config;
    ChangedOffsets ignored;
    // The changes are made with applyCommand. config.name lands in the configuration, not the
    // image, so no plan includes it.
    for (const char* cmd :
         {"input<1>.mute=on", "input<1>.name=VOX", "input<2>.volume=-6.0dB", "input<12>.delay=1000us",
          "output<3>.peq<2>=PARAMETRIC,1000.0Hz,4.09,3.0dB", "output<3>.comp.ratio=4",
          "output<3>.route_input<2>.mute=off", "output<3>.route_input<12>.volume=-3.0dB", "output<10>.mute=on",
          "master.mute=on", "config.name=Other"})
        ASSERT_EQ(applyCommand(std::string(cmd) + "]", source, config, ignored), 0) << cmd;

    struct Case {
        const char* what;
        std::optional<CopiedChannel> channel;
        int inputs, outputs;
        std::vector<std::string> sent, leftOut;
    };
    const std::vector<std::string> output3{"output<3>.peq<2>", "output<3>.comp.ratio", "output<3>.route_input<2>.mute",
                                           "output<3>.route_input<12>.volume"};
    // An input's plan omits the outputs' routes from it, while an output's plan takes its
    // compressor and its whole route row. Routes from inputs above the target's input count go to
    // leftOut, as does an output above its output count.
    const Case cases[] = {
        {"the whole device, in key order, without the configuration",
         std::nullopt,
         16,
         16,
         {"input<1>.mute", "input<1>.name", "input<2>.volume", "input<12>.delay", "output<3>.peq<2>",
          "output<3>.comp.ratio", "output<3>.route_input<2>.mute", "output<3>.route_input<12>.volume",
          "output<10>.mute", "master.mute"},
         {}},
        {"the whole device onto a smaller one",
         std::nullopt,
         8,
         8,
         {"input<1>.mute", "input<1>.name", "input<2>.volume", "output<3>.peq<2>", "output<3>.comp.ratio",
          "output<3>.route_input<2>.mute", "master.mute"},
         {"input<12>.delay", "output<3>.route_input<12>.volume", "output<10>.mute"}},
        {"input 1, not input 12", CopiedChannel{false, 1}, 16, 16, {"input<1>.mute", "input<1>.name"}, {}},
        {"an input without the outputs' routes from it", CopiedChannel{false, 2}, 16, 16, {"input<2>.volume"}, {}},
        {"an output with its compressor and its matrix row", CopiedChannel{true, 3}, 16, 16, output3, {}},
        {"an output's routes from inputs the target lacks",
         CopiedChannel{true, 3},
         8,
         16,
         {"output<3>.peq<2>", "output<3>.comp.ratio", "output<3>.route_input<2>.mute"},
         {"output<3>.route_input<12>.volume"}},
        {"an output the target lacks", CopiedChannel{true, 10}, 16, 8, {}, {"output<10>.mute"}},
        {"a channel in which nothing differs", CopiedChannel{true, 1}, 16, 16, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CopyPlan plan = planCopy(source, target, c.channel, c.inputs, c.outputs);
        EXPECT_EQ(keysOf(plan.fields), c.sent);
        EXPECT_EQ(plan.leftOut, c.leftOut);
    }
}

TEST(FieldCopy, SendsTheSourcesValueOverTheTargets)
{
    ConfigMap source = defaultPreset();
    ConfigMap target = source;
    source.input(4).setVolume(-60);
    target.input(4).setVolume(-120);
    const CopyPlan plan = planCopy(source, target, CopiedChannel{false, 4}, 16, 16);
    ASSERT_EQ(plan.fields.size(), 1u);
    // The expected difference lists the key, then the target's text, then the source's. In tenths
    // of a dB, -120 reads "-12.0dB" and -60 reads "-6.0dB".
    EXPECT_EQ(plan.fields[0], (FieldDifference{"input<4>.volume", "-12.0dB", "-6.0dB"}));
    // Two equal images give an empty plan.
    EXPECT_TRUE(planCopy(source, source, std::nullopt, 16, 16).fields.empty());
}
