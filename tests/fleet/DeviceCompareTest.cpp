/*
 * Checks how two device states are compared and how their differences are sorted. compareStates
 * turns each differing field into its key, the first side's value and the second side's value. It
 * lists them in its own key order and leaves out the file-name record. States come either from
 * key=value commands applied to the defaults, or from backup and preset files read by
 * stateOfBackup and stateOfPreset. A failed read carries a reason and, where it applies, a
 * version, a check or a damaged block. A preset-file state has no configuration, so a comparison
 * against it covers channel keys only; groupByChannel and copyableKey then sort and filter the
 * keys.
 */
#include "fleet/DeviceCompare.h"

#include "presets/PresetFile.h"
#include "protocol/Interpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

using namespace zax;
using namespace zax::fleet;

namespace {

// A device state: the default preset and configuration with `commands` (key=value each) applied.
DeviceState stateWith(std::initializer_list<const char*> commands)
{
    // Every state starts from the same defaults, so the listed commands are all that set two
    // states apart. A command that applyCommand rejects (a nonzero return) fails the test, with
    // the command as the message.
    DeviceState s{defaultPreset(), defaultGlobalConfig()};
    // The changed offsets that applyCommand reports are not needed here, so one collector takes
    // them for all commands.
    ChangedOffsets ignored;
    // Each command is passed with a trailing "]", the same form used with applyCommand on the
    // model further down.
    for (const char* cmd : commands)
        EXPECT_EQ(applyCommand(std::string(cmd) + "]", s.image, *s.config, ignored), 0) << cmd;
    return s;
}

// Reduces differences to their keys, so order and membership can be checked without the values.
std::vector<std::string> keysOf(const std::vector<FieldDifference>& fields)
{
    std::vector<std::string> keys;
    for (const auto& f : fields)
        keys.push_back(f.key);
    return keys;
}

// Inverts every bit of one byte. The result always differs from what the byte held, so any check
// over that byte sees a change.
void flipByte(Bytes& file, std::size_t at)
{
    file[at] = static_cast<std::uint8_t>(~file[at]);
}

} // namespace

TEST(DeviceCompare, EachChangedFieldIsItsKeyWithBothValues)
{
    struct Case {
        const char* what;
        const char* a;
        const char* b;
        FieldDifference expected;
    };
    // Each case sets one key to a different value on each side. The expected difference is that
    // key, then side a's value, then side b's value, written in the same text form the commands
    // use.
    const Case cases[] = {
        {"a band",
         "output<3>.peq<2>=PARAMETRIC,1000.0Hz,4.09,0.0dB",
         "output<3>.peq<2>=PARAMETRIC,2000.0Hz,4.09,4.0dB",
         {"output<3>.peq<2>", "PARAMETRIC,1000.0Hz,4.09,0.0dB", "PARAMETRIC,2000.0Hz,4.09,4.0dB"}},
        {"a fader", "input<2>.volume=0.0dB", "input<2>.volume=-12.0dB", {"input<2>.volume", "0.0dB", "-12.0dB"}},
        {"a mute", "input<16>.mute=off", "input<16>.mute=on", {"input<16>.mute", "off", "on"}},
        {"a matrix route",
         "output<5>.route_input<7>.mute=on",
         "output<5>.route_input<7>.mute=off",
         {"output<5>.route_input<7>.mute", "on", "off"}},
        {"the master", "master.volume=0.0dB", "master.volume=-20.0dB", {"master.volume", "0.0dB", "-20.0dB"}},
        {"the device's name", "config.name=Hall A", "config.name=Hall B", {"config.name", "Hall A", "Hall B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DeviceState a = stateWith({c.a});
        const DeviceState b = stateWith({c.b});
        // Exactly one difference is expected, so setting one key must not make any other field
        // differ.
        EXPECT_EQ(compareStates(a, b), std::vector<FieldDifference>{c.expected});
        // Swapping the sides swaps the two values: the fader case gives key input<2>.volume with
        // "-12.0dB" first and "0.0dB" second.
        const FieldDifference back{c.expected.key, c.expected.after, c.expected.before};
        EXPECT_EQ(compareStates(b, a), std::vector<FieldDifference>{back}) << "the sides swap their values";
        EXPECT_TRUE(compareStates(a, a).empty()) << "a state is the same as itself";
    }
}

TEST(DeviceCompare, SeveralFieldsComeInKeyOrderWithoutTheFileNameRecord)
{
    // Side a differs from the defaults only in the file-name record, which must therefore never
    // appear among the differences.
    const DeviceState a = stateWith({"config.filename=s1"});
    const DeviceState b = stateWith({"master.mute=on", "config.name=Other", "output<16>.delay=1000us",
                                     "input<1>.mute=on", "config.filename=l2"});
    // The expected order is inputs, outputs, master, configuration. This is neither the order the
    // commands were applied in nor alphabetical order, so it is the comparison's own order.
    EXPECT_EQ(keysOf(compareStates(a, b)),
              (std::vector<std::string>{"input<1>.mute", "output<16>.delay", "master.mute", "config.name"}));

    EXPECT_TRUE(compareStates(stateWith({"config.filename=s1"}), stateWith({"config.filename=l2"})).empty())
        << "a different backup record alone is no difference";
}

TEST(DeviceCompare, AgainstAPresetFileOnlyTheChannelsAreCompared)
{
    // The model differs from the defaults in its name, one shared input name, the current preset
    // and input 1's mute. Only the mute belongs to a channel.
    DeviceModel model;
    model.config = defaultGlobalConfig();
    model.config.setName("Hall B");
    model.config.setGlobalInputName(3, "VOX");
    model.setCurrentPreset(3);
    ChangedOffsets ignored;
    ASSERT_EQ(applyCommand("input<1>.mute=on]", model.live, model.config, ignored), 0);
    const Bytes backup = makeOfflineBackup(model).bytes();

    const StateFileRead fromBackup = stateOfBackup(backup);
    ASSERT_TRUE(fromBackup.ok());
    EXPECT_EQ(fromBackup.state->image, model.live) << "a backup gives its current preset";
    ASSERT_TRUE(fromBackup.state->config);
    EXPECT_EQ(fromBackup.state->config->bytes, model.config.bytes) << "and its configuration as backed up";

    // The preset file is encoded from the default preset, so its state has channels only and
    // config stays empty.
    const StateFileRead fromPreset = stateOfPreset(encodePresetFile(defaultPreset()));
    ASSERT_TRUE(fromPreset.ok());
    EXPECT_FALSE(fromPreset.state->config);

    const FieldDifference mute{"input<1>.mute", "on", "off"};
    // The backup's name and its input 3 name both differ from the defaults. They still do not
    // show, because the preset side has no configuration to compare them with.
    EXPECT_EQ(compareStates(*fromBackup.state, *fromPreset.state), std::vector<FieldDifference>{mute})
        << "neither the device's name nor the shared channel names count against a preset file";
    const FieldDifference back{"input<1>.mute", "off", "on"};
    EXPECT_EQ(compareStates(*fromPreset.state, *fromBackup.state), std::vector<FieldDifference>{back});
}

TEST(DeviceCompare, FilesThatAreNoStateSayWhy)
{
    DeviceModel model;
    model.config = defaultGlobalConfig();
    const BackupImage image = makeOfflineBackup(model);
    const Bytes& backup = image.bytes();
    const Bytes preset = encodePresetFile(defaultPreset());

    BackupImage oldVersion = image;
    BackupHeader header = oldVersion.header();
    header.formatVersion = 2;
    oldVersion.setHeader(header);
    BackupImage blank = image;
    // Zeroing the whole flash area leaves a backup of the right size and version but with no
    // blocks in it.
    std::ranges::fill(blank.flash(), 0);
    Bytes damagedBackup = backup;
    flipByte(damagedBackup, kBackupHeaderSize + 100); // inside preset 1's first block
    Bytes damagedPreset = preset;
    flipByte(damagedPreset, kParamBlockSize + 100);
    Bytes misplacedSection = preset; // section 0 where section 2 belongs: it adds up, but is not section 2
    // Block 0 copied over block 2 passes its own check but sits in the wrong place. The read calls
    // this Malformed and names block 2.
    std::copy_n(preset.begin(), kParamBlockSize, misplacedSection.begin() + 2 * static_cast<std::ptrdiff_t>(kParamBlockSize));
    Bytes longPreset = preset;
    // A single extra byte makes the file TooLong, because a preset file must have an exact size.
    longPreset.push_back(0);

    struct Case {
        const char* what;
        StateFileRead read;
        StateFileError error;
    };
    const Case cases[] = {
        {"a short backup", stateOfBackup(ByteSpan(backup).first(kBackupFileSize - 1)), StateFileError::TooShort},
        {"a backup of another format", stateOfBackup(oldVersion.bytes()), StateFileError::WrongVersion},
        {"a backup without blocks", stateOfBackup(blank.bytes()), StateFileError::NoBlocks},
        {"a damaged backup", stateOfBackup(damagedBackup), StateFileError::Damaged},
        {"a short preset file", stateOfPreset(ByteSpan(preset).first(100)), StateFileError::TooShort},
        {"a long preset file", stateOfPreset(longPreset), StateFileError::TooLong},
        {"a damaged preset file", stateOfPreset(damagedPreset), StateFileError::Damaged},
        {"a preset file with a misplaced section", stateOfPreset(misplacedSection), StateFileError::Malformed},
        {"a backup read as a preset file", stateOfPreset(backup), StateFileError::TooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every refused read has its reason set, reports ok() as false and carries no state.
        EXPECT_EQ(c.read.error, c.error);
        EXPECT_FALSE(c.read.ok());
        EXPECT_FALSE(c.read.state);
    }
    EXPECT_EQ(cases[1].read.version, 2u);
    // The damaged backup's check records the fault, so sound() is false.
    EXPECT_FALSE(cases[3].read.check.sound());
    EXPECT_EQ(cases[6].read.damagedBlock, 1);
    EXPECT_EQ(cases[7].read.damagedBlock, 2);

    // Backups and preset files differ here: bytes past a backup's size are ignored, while a preset
    // file refuses even one extra byte (the long-preset and backup-as-preset cases).
    Bytes longer = backup;
    longer.resize(backup.size() + 10, 0xEE);
    EXPECT_TRUE(stateOfBackup(longer).ok()) << "a backup is its first 133,560 bytes";
}

TEST(DeviceCompare, GroupsFollowTheDeviceTheMasterTheInputsAndTheOutputs)
{
    // Grouping goes by key alone, so every difference gets the same placeholder values.
    const auto field = [](const char* key) { return FieldDifference{key, "a", "b"}; };
    // The keys are given out of order, and some configuration keys name a channel.
    const std::vector<FieldDifference> differences{
        field("input<10>.mute"),         field("input<2>.volume"),  field("output<3>.peq<1>"),
        field("output<1>.mute"),         field("output<3>.route_input<2>.mute"), field("master.mute"),
        field("config.name"),            field("input<2>.mute"),    field("config.input<2>.name"),
        field("config.output<1>.name"),  field("config.lock_key"),
    };
    using Kind = changes::KeyChannel::Kind;
    struct Expected {
        changes::KeyChannel channel;
        std::vector<std::string> keys;
    };
    // Groups come in this order: device, master, inputs by ascending number, then outputs by
    // ascending number. Device and master use channel 0. Inside a group the input order is kept,
    // which is why input<2>.volume stays before input<2>.mute. Configuration keys that name a
    // channel join that channel's group; other configuration keys join the device group.
    const std::vector<Expected> expected{
        {{Kind::Device, 0}, {"config.name", "config.lock_key"}},
        {{Kind::Master, 0}, {"master.mute"}},
        {{Kind::Input, 2}, {"input<2>.volume", "input<2>.mute", "config.input<2>.name"}},
        {{Kind::Input, 10}, {"input<10>.mute"}},
        {{Kind::Output, 1}, {"output<1>.mute", "config.output<1>.name"}},
        {{Kind::Output, 3}, {"output<3>.peq<1>", "output<3>.route_input<2>.mute"}},
    };
    const std::vector<CompareGroup> groups = groupByChannel(differences);
    ASSERT_EQ(groups.size(), expected.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(groups[i].channel, expected[i].channel);
        EXPECT_EQ(keysOf(groups[i].fields), expected[i].keys);
    }
    // No differences give no groups.
    EXPECT_TRUE(groupByChannel({}).empty());
}

TEST(DeviceCompare, TheConfigurationIsNeverCopied)
{
    for (const char* key : {"input<1>.mute", "output<16>.route_input<3>.volume", "output<2>.comp.ratio", "master.volume"})
        EXPECT_TRUE(copyableKey(key)) << key;
    // Every "config." key is refused, even config.input<3>.name, which names a channel. Channel
    // and master keys are accepted.
    for (const char* key : {"config.name", "config.ip", "config.admin_password", "config.input<3>.name"})
        EXPECT_FALSE(copyableKey(key)) << key;
}
