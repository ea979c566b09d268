/*
 * Drives a DeviceEngine by passing datagrams to receive() with a port, a sender and the time, then
 * checks the Outgoing datagrams it returns and its model. Control text goes to kControlPort, while
 * binary packages use the backup, restore, store, link, log and discovery ports. The fixture
 * shares the engine, which a test rebuilds after changing options, and `now`, the millisecond
 * clock passed to each call. Tests advance `now` to age host links. Keep-alives link hosts, and
 * the change ids the engine numbers decide what each host is resent.
 */
#include "device/DeviceEngine.h"

#include "presets/BlockScan.h"
#include "presets/PresetFile.h"
#include "presets/TransferPackages.h"
#include "protocol/Commands.h"
#include "protocol/Discovery.h"
#include "protocol/Password.h"
#include "protocol/ReplyBatch.h"
#include "protocol/ValueCodec.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zax;
using namespace zax::device;

namespace {

// Both hosts share one address and differ only in port, so the engine sees them as separate peers.
const Peer kHost{"127.0.0.1", 50000};
const Peer kOther{"127.0.0.1", 50001};

struct EngineFixture : ::testing::Test {
    DeviceOptions options;
    std::unique_ptr<DeviceEngine> engine;
    std::int64_t now = 1000;

    void SetUp() override { engine = std::make_unique<DeviceEngine>(options, 800000000); }

    // Sends text as bytes from `from` to the control port at the current time and returns every
    // reply.
    std::vector<Outgoing> control(const std::string& text, const Peer& from = kHost)
    {
        return engine->receive(kControlPort, from, asBytes(text), now);
    }
    static std::vector<std::string> texts(const std::vector<Outgoing>& out)
    {
        std::vector<std::string> t;
        for (const auto& o : out)
            t.push_back(bytesToString(o.data));
        return t;
    }
    // Sends a keep-alive claiming `last` as the newest change seen and parses the first reply as
    // the status. It gives nullopt when the engine answers nothing.
    std::optional<NotStorageCmd> keepAlive(std::uint32_t last, const Peer& from = kHost)
    {
        auto out = control(keepAliveMessage(last), from);
        return out.empty() ? std::nullopt : parseKeepAliveAnswer(out[0].data);
    }
    // A whole backup read over the backup port, as a host reads it.
    BackupImage readBackup()
    {
        BackupImage img;
        for (const TPackage& request : buildBackupRequests()) {
            const auto out = engine->receive(kBackupPort, kHost, request.payload, now);
            const auto answer = out.empty() ? std::nullopt : parseSaveAnswer(out[0].data);
            if (answer)
                img.storePage(answer->address, answer->page);
        }
        finishDeviceBackup(img);
        return img;
    }
};

} // namespace

TEST_F(EngineFixture, AcceptedCommandsAreEchoedAndReportedToOtherHosts)
{
    // Both hosts are linked by keep-alive, so both should hear of the change.
    keepAlive(0, kHost);
    keepAlive(0, kOther);
    const std::string cmd = inputCommand(2, "mute", "on");
    auto out = control(cmd);
    ASSERT_GE(out.size(), 1u);
    EXPECT_EQ(bytesToString(out[0].data), cmd) << "echoed byte for byte first";
    EXPECT_EQ(engine->model().live.input(2).mute(), true);
    // both linked hosts get the numbered change
    int batches = 0;
    for (const auto& o : out) {
        // Counts only replies that parse as batches and whose text is of the Reply category. Each
        // one should carry change id 1 with the key and value.
        if (auto b = parseReplyBatch(o.data); b && categoryOf(bytesToString(o.data)) == Category::Reply) {
            ++batches;
            EXPECT_EQ(b->entries[0].id, 1u);
            EXPECT_EQ(b->entries[0].text, "[input<2>.mute=on]");
        }
    }
    EXPECT_EQ(batches, 2);

    // a refused command is not echoed and changes nothing
    EXPECT_TRUE(control(inputCommand(2, "bogus", "1")).empty());
    // The refused command took no id, so the newest is still 1.
    EXPECT_EQ(engine->newestChangeId(), 1u);
}

TEST_F(EngineFixture, KeepAliveAnswersAndResendsWhatAHostMisses)
{
    auto status = keepAlive(0);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->activePreset(), 1);
    for (int i = 0; i < 25; ++i)
        control(inputCommand(1, "volume", formatLevel(-i)));
    // The host has seen 3 of 25 changes, so 4 to 25 are missing, which is 22 changes. They arrive
    // after the status as a batch of 20 and a batch of 2.
    auto out = control(keepAliveMessage(3));
    ASSERT_EQ(out.size(), 3u) << "the status, then 22 missing changes in batches of 20 and 2";
    EXPECT_EQ(parseKeepAliveAnswer(out[0].data)->newestMessageId(), 25u);
    EXPECT_EQ(parseReplyBatch(out[1].data)->count, 20);
    EXPECT_EQ(parseReplyBatch(out[1].data)->entries[0].id, 4u);
    EXPECT_EQ(parseReplyBatch(out[2].data)->count, 2);
    // a host at 0 hears everything kept (a linking host finds it not needed); one up to date
    // gets the status alone
    EXPECT_EQ(control(keepAliveMessage(0)).size(), 3u);
    EXPECT_EQ(control(keepAliveMessage(25)).size(), 1u);
}

TEST_F(EngineFixture, LoginsAndThePasswordField)
{
    // The password must be set before construction, so the engine is rebuilt.
    options.password = "secret";
    engine = std::make_unique<DeviceEngine>(options, 800000000);
    auto out = engine->receive(kLinkPort, kHost, buildLinkPackage(LinkBlock::GlobalConfig, 1), now);
    ASSERT_EQ(out.size(), 1u);
    GlobalConfig c;
    // Copies the configuration bytes, which start at offset 42 of the reply. The password field
    // then reads as the text "need password".
    std::copy_n(out[0].data.begin() + 42, kGlobalConfigSize, c.bytes.begin());
    EXPECT_EQ(c.adminPassword(), "need password");

    EXPECT_EQ(texts(control("[TAVO_ZAX|control|config.admin=" + encodePassword("secret") + "]")),
              std::vector<std::string>{"[TAVO_ZAX|control|config.admin=ok]"});
    EXPECT_EQ(texts(control("[TAVO_ZAX|control|parameter.admin=" + encodePassword("nope") + "]")),
              std::vector<std::string>{"[TAVO_ZAX|control|parameter.admin=error]"});
    // Changes the password. The next login with the new one is answered ok.
    control("[TAVO_ZAX|control|config.admin_password=" + encodePassword("new") + "]");
    EXPECT_EQ(texts(control("[TAVO_ZAX|control|config.admin=" + encodePassword("new") + "]")).back(),
              "[TAVO_ZAX|control|config.admin=ok]");
}

TEST_F(EngineFixture, ActionsWaitForTheirConfirmation)
{
    keepAlive(0);
    control(inputCommand(1, "mute", "on"));
    // Stores the live state into preset 1, so the clear has something to clear.
    engine->receive(kStorePort, kHost, buildStoreDatagram(1), now);
    // The first action is only echoed; the state changes on the _confirm message that follows.
    EXPECT_EQ(texts(control("[TAVO_ZAX|control|config.action=clear_preset]")),
              std::vector<std::string>{"[TAVO_ZAX|control|config.action=clear_preset]"});
    EXPECT_TRUE(engine->model().preset(1).input(1).mute()) << "nothing happens before the confirmation";
    control("[TAVO_ZAX|control|config.action=clear_preset_confirm]");
    EXPECT_FALSE(engine->model().preset(1).input(1).mute());
    EXPECT_EQ(engine->linkedHosts(now), 0) << "a reboot drops every host";
}

TEST_F(EngineFixture, SearchAnswerEchoesTheTime)
{
    keepAlive(0);
    SearchRequest r;
    // Time fields run from year to milliseconds. The answer formats them with the milliseconds as
    // three digits. Links reads 1 because only kHost has sent a keep-alive.
    r.time = {2026, 12, 15, 10, 0, 0, 5};
    auto out = engine->receive(kDiscoveryPort, kOther, asBytes(buildSearchMessage(r)), now);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].fromPort, kDiscoveryPort);
    auto pairs = parseSearchAnswer(out[0].data);
    ASSERT_TRUE(pairs);
    EXPECT_EQ(slpValue(*pairs, "APP_Time"), "2026/12/15 10:00:00.005");
    EXPECT_EQ(slpValue(*pairs, "Links"), "1");
    EXPECT_EQ(slpValue(*pairs, "VER"), "4.0.0.1");
    EXPECT_EQ(slpValue(*pairs, "IP"), options.ip);
}

TEST_F(EngineFixture, RestorePackagesReplacePresetsAndConfiguration)
{
    DeviceModel source;
    source.preset(2).output(5).setVolume(-55);
    source.config.setName("Restored");
    // Builds an offline backup from a model whose preset 2 output 5 is at -55 and whose name is
    // set. The backup is fed as restore packages.
    const BackupImage image = makeOfflineBackup(source);
    GlobalConfig config = source.config;
    for (const auto& p : buildRestorePackages(image, config)) {
        auto out = engine->receive(kRestorePort, kHost, p.payload, now);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].data, p.payload) << "every package is echoed";
    }
    EXPECT_EQ(engine->model().preset(2).output(5).volume(), -55);
    EXPECT_EQ(engine->model().config.name(), "Restored");
    EXPECT_EQ(engine->model().config.mac(), parseMac(options.mac)) << "the device keeps its own MAC";
}

TEST_F(EngineFixture, StateSurvivesARestart)
{
    control(inputCommand(4, "mute", "on"));
    // Stores into preset 3, then saves the state. A second engine built from that state must still
    // have the mute.
    engine->receive(kStorePort, kHost, buildStoreDatagram(3), now);
    const Bytes state = engine->saveState();
    ASSERT_EQ(state.size(), kBackupFileSize);
    DeviceEngine again(options, 800000100, state);
    EXPECT_TRUE(again.model().preset(3).input(4).mute());
    // the log continues after the earlier entries, with a new power-on
    auto out = again.receive(kLogPort, kHost, buildLogRequest(0x0803D800), 0);
    ASSERT_EQ(out.size(), 1u);
    const auto page = parseLogAnswer(out[0].data);
    ASSERT_TRUE(page);
    EXPECT_GT(page->writePosition, 0x08039000u + 8 * 17);
}

TEST_F(EngineFixture, RestoreEndsOnTheBackupsCurrentPresetWhateverHappensMeanwhile)
{
    // A backup made while preset 5 was current, restored into a device that plays preset 2. The
    // state may be saved, and a backup read, between any two packages: afterwards the device,
    // its state file and a new backup all name preset 5.
    DeviceModel source;
    source.setCurrentPreset(5);
    source.live.input(3).setMute(true); // stored into preset 5 by the backup
    const BackupImage image = makeOfflineBackup(source);
    const auto packages = buildRestorePackages(image, restoredConfig(image, "five.zax"));
    // at runs to packages.size() inclusive. At that last value the save and read never happen
    // mid-restore, which covers the plain restore.
    for (std::size_t at = 0; at <= packages.size(); ++at) {
        SCOPED_TRACE("state saved and backup read before package " + std::to_string(at));
        // Each round starts from a fresh engine on preset 2 with kHost linked.
        engine = std::make_unique<DeviceEngine>(options, 800000000);
        engine->recall(2);
        keepAlive(0);
        for (std::size_t i = 0; i < packages.size(); ++i) {
            if (i == at) {
                (void)engine->saveState();
                (void)readBackup();
            }
            engine->receive(kRestorePort, kHost, packages[i].payload, now);
        }
        EXPECT_EQ(engine->model().currentPreset(), 5);
        EXPECT_TRUE(engine->model().live.input(3).mute()) << "the restored preset plays";
        const auto status = keepAlive(0);
        ASSERT_TRUE(status);
        // 0x80 | 5 is 0x85: the high bit is set beside preset number 5.
        EXPECT_EQ(status->presetByte(), 0x80 | 5) << "hosts are told to read the preset again";
        EXPECT_EQ(readBackup().header().config.currentPreset(), 5);
        const Bytes state = engine->saveState();
        EXPECT_EQ(BackupImage::fromBytes(state)->header().config.currentPreset(), 5);
        EXPECT_EQ(DeviceEngine(options, 800000100, state).model().currentPreset(), 5);
    }

    // A preset file load carries no configuration: the device keeps playing what it played.
    engine = std::make_unique<DeviceEngine>(options, 800000000);
    engine->recall(2);
    // Loads source preset 5 as a file into slot 4 through restore packages.
    const Bytes file = encodePresetFile(source.preset(5));
    for (const TPackage& p : buildPresetLoadPackages(4, file))
        engine->receive(kRestorePort, kHost, p.payload, now);
    EXPECT_EQ(engine->model().currentPreset(), 2);
    EXPECT_TRUE(engine->model().preset(4).input(3).mute());
}

TEST_F(EngineFixture, ParameterLockHoldsUntilTheHostLogsIn)
{
    options.password = "secret";
    engine = std::make_unique<DeviceEngine>(options, 800000000);
    const std::string login = encodePassword("secret");
    keepAlive(0, kHost);
    keepAlive(0, kOther);
    const std::string lockOn = "[TAVO_ZAX|control|config.lock_parameter=on]";
    ASSERT_EQ(texts(control(lockOn)).front(), lockOn) << "configuration keys are not locked";
    ASSERT_TRUE(engine->model().config.lockParameter());

    // One command of each kind: input, output, route, band bypass, master, and one written out as
    // raw text.
    const std::string changes[] = {inputCommand(2, "mute", "on"), outputCommand(3, "mute", "on"),
                                   routeCommand(2, 5, "volume", "Off"), bandBypassCommand(true, 1, 11, true),
                                   masterCommand("mute", "on"), "[TAVO_ZAX|control|input<4>.mute=on]"};
    // Every change from `from` is refused (true) or taken, echoed and reported to the other host.
    auto expectLocked = [&](const Peer& from, bool locked, const char* when) {
        for (const std::string& cmd : changes) {
            const ConfigMap live = engine->model().live;
            const std::uint32_t id = engine->newestChangeId();
            const auto out = control(cmd, from);
            if (locked) {
                EXPECT_TRUE(out.empty()) << when << ": " << cmd;
                EXPECT_EQ(engine->model().live, live) << when << ": " << cmd;
                EXPECT_EQ(engine->newestChangeId(), id) << when << ": " << cmd;
            } else {
                ASSERT_FALSE(out.empty()) << when << ": " << cmd;
                EXPECT_EQ(bytesToString(out[0].data), cmd) << when;
                EXPECT_EQ(engine->newestChangeId(), id + 1) << when << ": " << cmd;
                EXPECT_TRUE(std::ranges::any_of(out, [&](const Outgoing& o) { return o.to == (from == kHost ? kOther : kHost); }))
                    << when << ": the other host hears of " << cmd;
            }
        }
    };
    expectLocked(kHost, true, "before a login");
    EXPECT_EQ(texts(control("[TAVO_ZAX|control|parameter.admin=" + encodePassword("nope") + "]")),
              std::vector<std::string>{"[TAVO_ZAX|control|parameter.admin=error]"});
    expectLocked(kHost, true, "after a wrong password");

    EXPECT_EQ(texts(control("[TAVO_ZAX|control|parameter.admin=" + login + "]")),
              std::vector<std::string>{"[TAVO_ZAX|control|parameter.admin=ok]"});
    expectLocked(kHost, false, "after parameter.admin");
    expectLocked(kOther, true, "another host, not logged in");
    // A config.admin login from kOther unlocks parameters as well.
    control("[TAVO_ZAX|control|config.admin=" + login + "]", kOther);
    expectLocked(kOther, false, "after config.admin");

    // The login lasts as long as the link: a disconnect or a host gone silent ends it.
    control("[TAVO_ZAX|control|config.action=disconnect]", kHost);
    keepAlive(0, kHost);
    expectLocked(kHost, true, "after a disconnect");
    now += 4000;
    keepAlive(0, kOther);
    expectLocked(kOther, false, "keep-alives 4 s apart");
    // Six seconds pass since kOther's last keep-alive. Together with the 4 s case, this puts the
    // timeout between 4 and 6 s.
    now += 6000;
    keepAlive(0, kOther);
    expectLocked(kOther, true, "after 6 s without keep-alives");
}

TEST_F(EngineFixture, NoParameterLockWithoutAPasswordOrWithTheLockOff)
{
    struct Case {
        const char* name;
        std::string password;
        bool lock;
    };
    // Either no password, or the lock off, lets commands through without a login.
    const Case cases[] = {{"no password, lock on", "", true}, {"password, lock off", "secret", false}};
    for (const auto& c : cases) {
        options.password = c.password;
        engine = std::make_unique<DeviceEngine>(options, 800000000);
        keepAlive(0);
        control(std::string("[TAVO_ZAX|control|config.lock_parameter=") + (c.lock ? "on" : "off") + "]");
        const std::string cmd = inputCommand(2, "mute", "on");
        EXPECT_EQ(texts(control(cmd)).front(), cmd) << c.name;
        EXPECT_TRUE(engine->model().live.input(2).mute()) << c.name;
    }
}
