/*
 * Checks the text protocol's framing and its command builders. Every message is
 * "[TAVO_ZAX|category|body]". The tests pin each category's prefix and how categoryOf, stripPrefix
 * and commandKey take a frame apart. They also cover the builders for each key family, the mapping
 * from a bare key to its category, and the masking of password values before logging.
 */
#include "protocol/Commands.h"
#include "protocol/Message.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace zax;

TEST(Message, FramingCategoriesAndPrefixes)
{
    // buildMessage adds the prefix and the closing bracket around the body as given.
    EXPECT_EQ(buildMessage(Category::Parameter, "input<1>.volume=-10.0dB"), "[TAVO_ZAX|parameter|input<1>.volume=-10.0dB]");
    static constexpr std::array all{
        std::pair{Category::Parameter, "[TAVO_ZAX|parameter|"}, std::pair{Category::Control, "[TAVO_ZAX|control|"},
        std::pair{Category::KeepLive, "[TAVO_ZAX|keep_live|"},  std::pair{Category::Reply, "[TAVO_ZAX|reply|"},
        std::pair{Category::Debug, "[TAVO_ZAX|debug|"},         std::pair{Category::Test, "[TAVO_ZAX|test|"},
        std::pair{Category::Link, "[TAVO_ZAX|link|"},           std::pair{Category::Search, "[TAVO_ZAX|Search|"},
        std::pair{Category::MSearch, "[TAVO_ZAX|M_Search|"},    std::pair{Category::ReadLog, "[TAVO_ZAX|read_LOG|"},
        std::pair{Category::Load, "[TAVO_ZAX|load|"},           std::pair{Category::Save, "[TAVO_ZAX|save|"},
        std::pair{Category::Preset, "[TAVO_ZAX|preset|"},
    };
    for (auto [c, prefix] : all) {
        EXPECT_EQ(prefixOf(c), prefix);
        // A category is recognised from the prefix alone: the body "x]" is enough.
        EXPECT_EQ(categoryOf(std::string(prefix) + "x]"), c) << prefix;
    }
    // the prefix is compared byte for byte
    EXPECT_EQ(categoryOf("[TAVO_ZAX|Parameter|x]"), Category::Unknown);
    // The prefix comparison is case-sensitive. The Search and M_Search prefixes keep their
    // capitals, and lower-case text is not recognised.
    EXPECT_EQ(categoryOf("[tavo_zax|search|x]"), Category::Unknown);
    EXPECT_EQ(categoryOf(""), Category::Unknown);

    // Only the control and keep_live prefixes are stripped. A reply frame comes back whole.
    EXPECT_EQ(stripPrefix("[TAVO_ZAX|control|config.name=A]"), "config.name=A]");
    EXPECT_EQ(stripPrefix("[TAVO_ZAX|keep_live|x]"), "x]");
    EXPECT_EQ(stripPrefix("[TAVO_ZAX|reply|x]"), "[TAVO_ZAX|reply|x]");

    // The key runs up to and including the first "=", so "a=b=c" gives "a=". Text without "="
    // gives an empty key.
    EXPECT_EQ(commandKey("[TAVO_ZAX|parameter|input<1>.volume=-10.0dB]"), "[TAVO_ZAX|parameter|input<1>.volume=");
    EXPECT_EQ(commandKey("no equals"), "");
    EXPECT_EQ(commandKey("a=b=c"), "a=");
}

TEST(Commands, KeyFamilyBuilders)
{
    EXPECT_EQ(inputCommand(1, "volume", "-10.0dB"), "[TAVO_ZAX|parameter|input<1>.volume=-10.0dB]");
    EXPECT_EQ(outputCommand(16, "mute", "on"), "[TAVO_ZAX|parameter|output<16>.mute=on]");
    // Band 10 maps to peq<7>, band 1 to HPF and band 11 to LPF, following bandSelector's
    // numbering.
    EXPECT_EQ(bandCommand(false, 2, 10, "HIGH_SHELF,10000.0Hz,4.09,0.0dB"),
              "[TAVO_ZAX|parameter|input<2>.peq<7>=HIGH_SHELF,10000.0Hz,4.09,0.0dB]");
    EXPECT_EQ(bandCommand(true, 3, 1, "12dB_BUTTERWORTH,20.0Hz"), "[TAVO_ZAX|parameter|output<3>.HPF=12dB_BUTTERWORTH,20.0Hz]");
    EXPECT_EQ(bandBypassCommand(true, 1, 11, true), "[TAVO_ZAX|parameter|output<1>.LPF.bypass=on]");
    EXPECT_EQ(compCommand(4, "ratio", "2"), "[TAVO_ZAX|parameter|output<4>.comp.ratio=2]");
    EXPECT_EQ(routeCommand(2, 5, "volume", "Off"), "[TAVO_ZAX|parameter|output<2>.route_input<5>.volume=Off]");
    EXPECT_EQ(masterCommand("mute", "off"), "[TAVO_ZAX|parameter|master.mute=off]");
    EXPECT_EQ(configCommand("name", "Hall B"), "[TAVO_ZAX|control|config.name=Hall B]");
    // configCommand picks the category from the key. config.name goes out as control, while
    // active_preset and per-channel names go out as parameter.
    EXPECT_EQ(configCommand("active_preset", "2"), "[TAVO_ZAX|parameter|config.active_preset=2]");
    EXPECT_EQ(configCommand("input<3>.name", "VOX"), "[TAVO_ZAX|parameter|config.input<3>.name=VOX]");
    EXPECT_EQ(channelKey(false, 3, "delay"), "input<3>.delay");
    // Band 4 is peq<3>, because band 1 is the high-pass and the peq bands start at band 2.
    EXPECT_EQ(bandKey(true, 2, 4), "output<2>.peq<3>");
    EXPECT_EQ(bandBypassKey(false, 1, 1), "input<1>.HPF.bypass");
    EXPECT_EQ(parameterCommand("output<2>.peq<3>", "PINK,1000.0Hz"), "[TAVO_ZAX|parameter|output<2>.peq<3>=PINK,1000.0Hz]");

    EXPECT_EQ(keepAliveMessage(42), "[TAVO_ZAX|keep_live|config.action.keeplive=42]");
    EXPECT_EQ(replyAckMessage(7), "[TAVO_ZAX|reply|config.action.syn_msg_id=7]");
    EXPECT_EQ(disconnectMessage(), "[TAVO_ZAX|control|config.action=disconnect]");
    EXPECT_EQ(probeMessage("777"), "[TAVO_ZAX|debug|probe=777]");
    // The confirmation takes the action's value from the given body and answers "<value>_confirm"
    // in the control category.
    EXPECT_EQ(confirmationMessage("config.action=reboot]"), "[TAVO_ZAX|control|config.action=reboot_confirm]");

    const std::vector<int> idx{1, 2, 3, 5, 7, 8};
    // Consecutive indices collapse into ranges, and even a run of two becomes "7-8". A lone index
    // such as 5 stays as it is.
    EXPECT_EQ(indexListText(idx), "1-3,5,7-8");
}

TEST(Commands, CategoryOfKeyFollowsTheKeyTables)
{
    // The longest matching key decides the category. config.action.keeplive is KeepLive, while
    // config.action alone is Control. parameter.admin is Control, yet parameter.volume is unknown.
    static constexpr std::array cases{
        std::pair{"input<1>.volume", Category::Parameter},
        std::pair{"output<1-4>.route_input<2>.mute", Category::Parameter},
        std::pair{"master.volume", Category::Parameter},
        std::pair{"config.active_preset", Category::Parameter},
        std::pair{"config.output<2>.name", Category::Parameter},
        std::pair{"config.name", Category::Control},
        std::pair{"config.avaliable_preset<3>", Category::Control},
        std::pair{"config.action", Category::Control},
        std::pair{"parameter.admin", Category::Control},
        std::pair{"config.action.keeplive", Category::KeepLive},
        std::pair{"config.action.syn_msg_id", Category::Reply},
        std::pair{"input", Category::Unknown},
        std::pair{"volume", Category::Unknown},
        std::pair{"parameter.volume", Category::Unknown},
    };
    for (auto [key, c] : cases)
        EXPECT_EQ(categoryOfKey(key), c) << key;
}

TEST(Commands, PasswordValuesAreRedacted)
{
    // Values of the admin keys become "***". The plain answers "ok" and "error" stay readable.
    EXPECT_EQ(redactSecrets("[TAVO_ZAX|control|config.admin=QUJD]"), "[TAVO_ZAX|control|config.admin=***]");
    EXPECT_EQ(redactSecrets("[TAVO_ZAX|control|parameter.admin=QUJD]"), "[TAVO_ZAX|control|parameter.admin=***]");
    EXPECT_EQ(redactSecrets("[TAVO_ZAX|control|config.admin_password=QUJD]"),
              "[TAVO_ZAX|control|config.admin_password=***]");
    EXPECT_EQ(redactSecrets("[TAVO_ZAX|control|config.name=A]"), "[TAVO_ZAX|control|config.name=A]");
    // the device's login answers carry no secret and stay readable in the log
    EXPECT_EQ(redactSecrets("[TAVO_ZAX|control|config.admin=ok]"), "[TAVO_ZAX|control|config.admin=ok]");
    EXPECT_EQ(redactSecrets("[TAVO_ZAX|control|parameter.admin=error]"), "[TAVO_ZAX|control|parameter.admin=error]");
}
