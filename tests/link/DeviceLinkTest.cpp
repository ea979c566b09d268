/*
 * Exercises DeviceLink from end to end over the fakes. It covers connecting, the first read of
 * preset, identity and configuration, routing of datagrams by port, preset recall and store,
 * backup, restore and preset-file transfers with their retry schedule, event-log reads and
 * disconnecting. The fixture acts as the device: presetAnswer and blockAnswer build answers from
 * the request in flight, and answerLinkRequests answers until the reader's list is empty.
 * connectAndSync leaves a synchronised link with the transport log cleared, so later assertions
 * see only what each test causes.
 */
#include "support/LinkFakes.h"
#include "support/RecordingObserver.h"

#include "link/DeviceLink.h"
#include "presets/FieldTable.h"
#include "presets/PresetFile.h"
#include "protocol/Commands.h"
#include "protocol/ReplyBatch.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

using namespace zax;
using namespace zax::link;
using namespace zax::link::test;

namespace {

// A discovery row. Its mark and link count are what connect checks: mark 05000001 or 16 links are
// refused, while YES, or YELLOW with 15 links, connect.
DeviceData deviceRow(const std::string& ip = "127.0.0.2", const std::string& mark = "YES", int links = 0)
{
    DeviceData d;
    d.ip = ip;
    d.mac = "00:1A:2B:3C:4D:5E";
    d.name = "Hall";
    d.device = "ZAX1616";
    d.sn = "SN1";
    d.version = 0x04000001;
    d.links = links;
    d.localAddress = "127.0.0.1";
    d.mark = mark;
    return d;
}

struct LinkFixture : ::testing::Test {
    DeviceModel model;
    FakeTransport transport;
    FakeClock clock;
    CaptureSink sink;
    DebugLog log{sink, clock};
    RecordingObserver observer;
    MemoryFiles files;
    MemorySettings settings;
    // link takes references to the members declared above it, which are therefore constructed
    // before it.
    DeviceLink link{model, transport, log, observer, files, settings};
    ChangeRecorder changes;

    void SetUp() override
    {
        // The transport starts inactive, as with no connection yet.
        transport.active = false;
        link.changes().subscribe(&changes);
    }

    // The answer of a device to the request in flight on the link port.
    Bytes presetAnswer(const Sent& request, const ConfigMap& device)
    {
        // Offset 34 of a request names the preset part. Parts 0 to 3 are inputs and 4 to 7 are
        // outputs, four channels each: part 5 gives outputs 4*1+1 to 4*1+4, that is 5 to 8.
        const std::uint32_t part = readU32(request.data, 34);
        const bool outputs = part >= 4;
        const FieldTable& table = outputs ? outputFieldTable() : inputFieldTable();
        // An answer carries the field table followed by the four channel records taken from the
        // given image.
        Bytes payload = table.encode();
        for (int i = 0; i < 4; ++i) {
            const int ch = 4 * static_cast<int>(part % 4) + i + 1;
            const ByteSpan rec = recordBytes(device, outputs ? RecordKind::Output : RecordKind::Input, ch);
            payload.insert(payload.end(), rec.begin(), rec.end());
        }
        return buildPresetAnswer(request.data, payload);
    }

    Bytes blockAnswer(const Sent& request)
    {
        const std::uint32_t block = readU32(request.data, 34);
        // Block 1 is answered with identity data and any other block with the global
        // configuration. The cpu id word is later checked against the mask.
        if (block == 1) {
            DeviceInfoBlock info;
            info.bytes[285] = 1;
            info.setHwWord(hw::inputs, 16);
            info.setHwWord(hw::outputs, 16);
            info.setCpuIdWord(0, 0x12345678);
            return buildPresetAnswer(request.data, info.bytes);
        }
        GlobalConfig c;
        c.setName("Hall B");
        c.setBlockSize(984);
        return buildPresetAnswer(request.data, c.bytes);
    }

    // Answers every request of a read until the list is empty, as a device would: the keep-alive
    // before a link's read with a status naming `newestId`, the link-port requests with data.
    void answerLinkRequests(const ConfigMap& device, std::uint32_t newestId = 0)
    {
        // The guard caps the loop at 20 answers, so a reader that never empties ends the test
        // instead of hanging it.
        for (int guard = 0; guard < 20 && link.reader().inFlight(); ++guard) {
            // A request on the control port is the keep-alive that comes before a read. It gets a
            // status answer, not link data.
            if (link.reader().inFlight()->port == kControlPort) {
                NotStorageCmd s;
                s.setPresetByte(1);
                s.setNewestMessageId(newestId);
                link.onDatagram(kControlPort, buildKeepAliveAnswer(s));
                continue;
            }
            const Sent request{kLinkPort, link.reader().inFlight()->payload, ""};
            // A zero word at offset 30 marks the device's own blocks. Any other value, such as 255
            // for the current preset, asks for preset parts.
            const bool deviceBlock = readU32(request.data, 30) == 0;
            link.onDatagram(kLinkPort, deviceBlock ? blockAnswer(request) : presetAnswer(request, device));
        }
    }

    std::vector<Sent> sentTo(std::uint16_t port) const
    {
        std::vector<Sent> out;
        for (const auto& s : transport.sent)
            if (s.port == port)
                out.push_back(s);
        return out;
    }

    // How many debug-log lines are `text` behind the time prefix ("nn:ss.zzz "); untimed ones
    // count as missing.
    int timedLines(const std::string& text) const
    {
        // The prefix is ten characters, "nn:ss.zzz " with its trailing space.
        static const std::regex prefix("^\\d\\d:\\d\\d\\.\\d\\d\\d ");
        int n = 0;
        for (const auto& l : sink.lines)
            n += l.size() == 10 + text.size() && l.ends_with(text) && std::regex_search(l, prefix);
        return n;
    }

    void connectAndSync(const ConfigMap& device = defaultPreset())
    {
        ASSERT_TRUE(link.connect(deviceRow()).ok());
        // The first answer only sets the baseline and starts the read. The answer after the read
        // links the channel, and the tick flushes what it armed.
        answerLinkRequests(device);
        NotStorageCmd s;
        s.setPresetByte(1);
        link.onDatagram(kControlPort, buildKeepAliveAnswer(s));
        link.replyTimerTick();
        transport.clear();
    }
};

} // namespace

TEST_F(LinkFixture, ConnectionReadsThePresetThenTheIdentityAndConfiguration)
{
    ConfigMap device = defaultPreset();
    device.input(3).setVolume(-123);
    device.output(16).setMute(true);

    ASSERT_TRUE(link.connect(deviceRow()).ok());
    EXPECT_EQ(transport.deviceAddress, "127.0.0.2");
    EXPECT_EQ(transport.localAddress, "127.0.0.1");
    EXPECT_EQ(link.controlPort(), 50000);
    EXPECT_EQ(settings.lastId, "00:1A:2B:3C:4D:5E");
    // The watchdog stays off while the read runs and is turned on only once it has finished.
    EXPECT_FALSE(link.channel().watchdogEnabled());
    EXPECT_EQ(link.channel().state(), LinkState::Synchronising);
    // First a keep-alive: its answer tells the device's newest change before the image is read.
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_EQ(transport.sent[0].text(), keepAliveMessage(0));
    EXPECT_TRUE(sink.contains("上位机关闭连接: 准备连接到新的下位机, 重置连接"));
    NotStorageCmd baseline;
    baseline.setPresetByte(1);
    baseline.setNewestMessageId(9);
    link.onDatagram(kControlPort, buildKeepAliveAnswer(baseline));
    EXPECT_EQ(link.channel().lastSynchronisedId(), 9u);
    EXPECT_FALSE(link.channel().linked()) << "the answer only sets the baseline";
    ASSERT_EQ(transport.sent.size(), 2u);
    // The baseline answer starts the read with part 0 of the current preset.
    EXPECT_EQ(transport.sent[1].data, buildPresetReadRequest(255, 0, 1));

    // preset parts 0…7 first, then the identity block, then the configuration
    std::vector<std::pair<std::uint32_t, std::uint32_t>> order;
    // The guard caps the read at 20 answers. The order list records each request's group and part
    // words.
    for (int guard = 0; guard < 20 && link.reader().inFlight(); ++guard) {
        const Sent request{kLinkPort, link.reader().inFlight()->payload, ""};
        order.emplace_back(readU32(request.data, 30), readU32(request.data, 34));
        const bool deviceBlock = readU32(request.data, 30) == 0;
        link.onDatagram(kLinkPort, deviceBlock ? blockAnswer(request) : presetAnswer(request, device));
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> want;
    for (std::uint32_t part = 0; part < 8; ++part)
        want.emplace_back(255, part);
    // The identity block, 1, comes before the configuration block, 0.
    want.emplace_back(0, 1);
    want.emplace_back(0, 0);
    EXPECT_EQ(order, want);

    EXPECT_EQ(model.live.input(3).volume(), -123);
    EXPECT_TRUE(model.live.output(16).mute());
    EXPECT_EQ(model.config.name(), "Hall B");
    EXPECT_TRUE(model.configReceived);
    // The stored cpu id word is the device's word combined by XOR with the mask's first word.
    EXPECT_EQ(model.info.cpuIdWord(0), 0x12345678u ^ CpuIdMask{}.words[0]);
    EXPECT_TRUE(sink.contains("同步完成"));
    EXPECT_TRUE(link.channel().watchdogEnabled());
    EXPECT_EQ(observer.syncs, 1);
    // When the read is done the state moves from Synchronising to Waiting, and a single sync is
    // reported.
    EXPECT_EQ(link.channel().state(), LinkState::Waiting);
}

TEST_F(LinkFixture, ASecondDeviceHearsTheDisconnectBeforeItsLinkStarts)
{
    connectAndSync();
    // Connecting to another device sends a disconnect to the old device, then one to the new
    // device before its keep-alive.
    ASSERT_TRUE(link.connect(deviceRow("127.0.0.3")).ok());
    ASSERT_GE(transport.sent.size(), 3u);
    EXPECT_EQ(transport.sent[0].text(), disconnectMessage());
    EXPECT_EQ(transport.sent[0].to, "127.0.0.2");
    EXPECT_EQ(transport.sent[1].text(), disconnectMessage());
    EXPECT_EQ(transport.sent[1].to, "127.0.0.3");
    EXPECT_EQ(transport.sent[2].text(), keepAliveMessage(0));
    EXPECT_EQ(transport.sent[2].to, "127.0.0.3");
    // Two rebinds over the two connects of this test.
    EXPECT_EQ(transport.rebinds, 2);
    EXPECT_EQ(link.controlPort(), 50000) << "the port of the previous connection is kept";
}

TEST_F(LinkFixture, RefusedConnections)
{
    const Outcome incompatible = link.connect(deviceRow("127.0.0.2", "05000001"));
    // A mark that does not match is refused, and the problem reports both that mark and the host's
    // own version.
    ASSERT_FALSE(incompatible);
    EXPECT_EQ(incompatible.problem().code, ProblemCode::IncompatibleFirmware);
    EXPECT_EQ(incompatible.problem().mark, "05000001");
    EXPECT_EQ(incompatible.problem().hostVersion, 0x04000001u);
    EXPECT_EQ(link.connect(deviceRow("127.0.0.2", "YES", 16)).problem().code, ProblemCode::ConnectionPoolFull);
    EXPECT_TRUE(transport.sent.empty()) << "a refused connection sends nothing";
    EXPECT_TRUE(observer.problems.empty()) << "refusals are the caller's to show";
    // 15 links leave room in the pool, and YELLOW is not a refused mark.
    EXPECT_TRUE(link.connect(deviceRow("127.0.0.2", "YELLOW", 15)).ok());
    EXPECT_TRUE(transport.sent.size() > 0);
}

TEST_F(LinkFixture, AnswersForAnotherPartOrShortAreIgnoredAndAskedAgain)
{
    ASSERT_TRUE(link.connect(deviceRow()).ok());
    NotStorageCmd baseline;
    link.onDatagram(kControlPort, buildKeepAliveAnswer(baseline));
    const Sent request{kLinkPort, link.reader().inFlight()->payload, ""};
    Bytes wrong = presetAnswer(request, defaultPreset());
    // Changing the part word at 34 makes the answer belong to another part, so it is ignored.
    writeU32(wrong, 34, 3);
    EXPECT_EQ(link.onDatagram(kLinkPort, wrong), Routed::Ignored);
    // One byte short of a full answer is also ignored.
    EXPECT_EQ(link.onDatagram(kLinkPort, Bytes(request.data.begin(), request.data.end() - 1)), Routed::Ignored);
    // All 10 requests stay pending: eight preset parts plus the two device blocks.
    EXPECT_EQ(link.reader().pending(), 10u);

    // the transfer timer repeats the request 240, 540 and 840 ms after it was sent…
    transport.clear();
    std::vector<int> resendTicks;
    for (int t = 1; t <= 15; ++t) {
        const auto before = sentTo(kLinkPort).size();
        link.transferTimerTick();
        if (sentTo(kLinkPort).size() > before)
            resendTicks.push_back(t);
    }
    // A tick is 60 ms, so repeats at ticks 4, 9 and 14 are 240, 540 and 840 ms.
    EXPECT_EQ(resendTicks, (std::vector<int>{4, 9, 14}));
    EXPECT_TRUE(sink.contains("retry read_one_preset_package_list"));
    // …and gives up at 900 ms: the link is closed
    EXPECT_FALSE(transport.active);
    EXPECT_TRUE(sink.contains("上位机关闭连接: read_one_preset_package_list 超时太多"));
}

// A read given more time than a transfer (zaxctl's --timeout) keeps asking once a period while the
// device is silent, takes a late answer, and closes the link only when the time is spent.
TEST_F(LinkFixture, APatientPresetReadAsksUntilItsTimeIsSpent)
{
    link.transfer().setPresetReadPatience(3000); // 50 ticks of 60 ms
    ASSERT_TRUE(link.connect(deviceRow()).ok());
    link.onDatagram(kControlPort, buildKeepAliveAnswer(NotStorageCmd{}));
    transport.clear();
    std::vector<int> resendTicks;
    for (int t = 1; t <= 40; ++t) {
        const auto before = sentTo(kLinkPort).size();
        link.transferTimerTick();
        if (sentTo(kLinkPort).size() > before)
            resendTicks.push_back(t);
    }
    // While the patience lasts, the read keeps the five-tick rhythm after its first repeat at tick
    // 4: eight repeats in 40 ticks.
    EXPECT_EQ(resendTicks, (std::vector<int>{4, 9, 14, 19, 24, 29, 34, 39}));
    ASSERT_TRUE(transport.active) << "2.4 s without an answer, within the read's time";

    const std::size_t pending = link.reader().pending();
    const Sent request{kLinkPort, link.reader().inFlight()->payload, ""};
    ASSERT_EQ(link.onDatagram(kLinkPort, presetAnswer(request, defaultPreset())), Routed::LinkPackage);
    EXPECT_EQ(link.reader().pending(), pending - 1) << "the late answer is taken";
    // The next request has the whole time again, and no more.
    for (int t = 1; t < 50; ++t)
        link.transferTimerTick();
    EXPECT_TRUE(transport.active);
    // At most one more retry round of 15 ticks spends the remaining time and closes the link.
    for (int t = 0; t < 15 && transport.active; ++t)
        link.transferTimerTick();
    EXPECT_FALSE(transport.active) << "given up within a retry round after 3 s";
    EXPECT_TRUE(sink.contains("read_one_preset_package_list 超时太多"));

    // A transfer gives up after 900 ms, whatever time a read is given.
    connectAndSync();
    ASSERT_TRUE(link.backupToFile("dev.zax", "dev.zax"));
    for (int t = 0; t < 15; ++t)
        link.transferTimerTick();
    // The backup gives up after 15 ticks, 900 ms, although a read was given 3000 ms.
    EXPECT_FALSE(link.transfer().busy());
}

TEST_F(LinkFixture, ConnectingWhileATransferIsPendingDoesNothing)
{
    connectAndSync();
    ASSERT_TRUE(link.backupToFile("out.zax", "out.zax"));
    EXPECT_TRUE(link.transfer().busy());
    transport.clear();
    // While a transfer is busy, a new connect and a second backup are both refused with
    // DeviceBusy, and nothing is sent.
    EXPECT_EQ(link.connect(deviceRow("127.0.0.3")).problem().code, ProblemCode::DeviceBusy);
    EXPECT_TRUE(transport.sent.empty());
    const Outcome again = link.backupToFile("again.zax", "again.zax");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.problem().code, ProblemCode::DeviceBusy);
}

TEST_F(LinkFixture, ControlPortRouting)
{
    connectAndSync();
    // a keep_live text of 507 bytes is no status: only the acknowledgement check sees it
    NotStorageCmd s;
    Bytes shortStatus = buildKeepAliveAnswer(s);
    shortStatus.pop_back();
    // buildKeepAliveAnswer yields exactly the status length, so one byte more or fewer routes the
    // datagram as plain text.
    EXPECT_EQ(link.onDatagram(kControlPort, shortStatus), Routed::Text);
    Bytes longStatus = buildKeepAliveAnswer(s);
    longStatus.push_back(0);
    EXPECT_EQ(link.onDatagram(kControlPort, longStatus), Routed::Text);

    // Extra text after ok still counts as an accepted configuration login.
    link.onDatagram(kControlPort, asBytes("[TAVO_ZAX|control|config.admin=ok and more]"));
    link.onDatagram(kControlPort, asBytes("[TAVO_ZAX|control|parameter.admin=error]"));
    EXPECT_EQ(observer.loginsOk, std::vector<LoginKind>{LoginKind::Configuration});
    EXPECT_EQ(observer.loginsRefused, std::vector<LoginKind>{LoginKind::Parameter});

    // the device asks for its configuration to be read again
    link.onDatagram(kControlPort, asBytes("[TAVO_ZAX|control|config.action=Reload_Link]"));
    ASSERT_EQ(sentTo(kLinkPort).size(), 1u);
    // A reload request reads the global configuration block again over the link port.
    EXPECT_EQ(sentTo(kLinkPort)[0].data, buildLinkPackage(LinkBlock::GlobalConfig, 0));

    // a device reboot is confirmed
    link.onDatagram(kControlPort, asBytes("[TAVO_ZAX|control|config.action=init]"));
    EXPECT_EQ(transport.lastText(), "[TAVO_ZAX|control|config.action=init_confirm]");
    // Confirming the init also sets the misses to kMissLimit, so the link is read afresh.
    EXPECT_EQ(link.channel().missCounter(), kMissLimit);

    EXPECT_EQ(link.onDatagram(kProbeTextPort, asBytes("line one\nline two\n")), Routed::ProbeText);
    // Probe text arrives on its own port, and the entry shown loses its trailing newline.
    EXPECT_EQ(observer.probes.back(), "line one\nline two");
    // Port 4000 matches no route.
    EXPECT_EQ(link.onDatagram(4000, Bytes{1, 2, 3}), Routed::Ignored);
}

TEST_F(LinkFixture, EchoesAcknowledgeAndReplyBatchesReachTheImage)
{
    connectAndSync();
    link.channel().queuedSend(inputCommand(1, "mute", "on"));
    EXPECT_EQ(link.channel().queue().size(), 1u);
    // The echo of the queued command acknowledges it.
    link.onDatagram(kControlPort, asBytes(inputCommand(1, "mute", "on")));
    EXPECT_TRUE(link.channel().queue().empty());

    int started = 0;
    link.startReplyTimer = [&] { ++started; };
    // A reply batch on the control port calls startReplyTimer. The entry is applied only on the
    // tick, with -6.0dB stored as -60.
    link.onDatagram(kControlPort, buildReplyBatch({{1, "[output<2>.volume=-6.0dB]"}}));
    EXPECT_EQ(started, 1);
    link.replyTimerTick();
    EXPECT_EQ(model.live.output(2).volume(), -60);
    EXPECT_EQ(changes.facts().back(), "output<2>.volume=-6.0dB");
}

TEST_F(LinkFixture, FollowingTheDevicesPresetAndRecall)
{
    connectAndSync();
    ConfigMap preset3 = defaultPreset();
    preset3.input(1).setVolume(-33);
    bool delayedRunning = false;
    link.delayedRefreshTimer = [&](bool run) { delayedRunning = run; };

    // recall sends the switch and starts the delayed refresh timer. The model keeps preset 1 until
    // the device names the new one.
    link.recall(3, false);
    EXPECT_EQ(transport.lastText(), "[TAVO_ZAX|parameter|config.active_preset=3]");
    EXPECT_TRUE(delayedRunning);
    EXPECT_EQ(model.currentPreset(), 1) << "the switch completes when the device reports it";

    NotStorageCmd s;
    s.setPresetByte(3);
    // The keep-alive naming preset 3 switches the model and starts reading that preset. Once the
    // read finishes, the delayed timer is stopped.
    link.onDatagram(kControlPort, buildKeepAliveAnswer(s));
    EXPECT_EQ(model.currentPreset(), 3);
    EXPECT_TRUE(sink.contains("同步当前Preset数据"));
    answerLinkRequests(preset3);
    EXPECT_EQ(model.live.input(1).volume(), -33);
    EXPECT_FALSE(delayedRunning);

    // the changed mark reads the current preset again
    transport.clear();
    // 0x83 is preset 3 with its changed mark, which sends one link request to read the current
    // preset again.
    s.setPresetByte(0x83);
    link.onDatagram(kControlPort, buildKeepAliveAnswer(s));
    EXPECT_EQ(sentTo(kLinkPort).size(), 1u);
}

TEST_F(LinkFixture, PresetOperationsWithoutALink)
{
    model.live.input(1).setMute(true);
    // With no link, storeAs copies live into preset 3, marks it available and sends nothing.
    link.storeAs(3);
    EXPECT_TRUE(model.preset(3).input(1).mute());
    EXPECT_TRUE(model.config.availablePreset(3));
    EXPECT_TRUE(transport.sent.empty());

    model.preset(2).input(2).setVolume(-20);
    // recall loads preset 2 into live and publishes Preset-origin changes: -20 tenths shows as
    // -2.0dB.
    link.recall(2, false);
    EXPECT_EQ(model.currentPreset(), 2);
    EXPECT_EQ(model.live.input(2).volume(), -20);
    EXPECT_EQ(changes.facts().back(), "input<2>.volume=-2.0dB");
    EXPECT_EQ(changes.changes.back().origin, Origin::Preset);

    model.live.input(4).setMute(true);
    // The edit in live is saved into preset 2, the preset being left, before preset 5 loads.
    link.recall(5, true); // auto-save keeps the edit in preset 2
    EXPECT_TRUE(model.preset(2).input(4).mute());
}

TEST_F(LinkFixture, PresetOperationsWithALink)
{
    connectAndSync();
    model.live.output(1).setMute(true);
    link.storeAs(3);
    ASSERT_EQ(sentTo(kStorePort).size(), 1u);
    // With a link, storeAs sends the preset number to the store port and leaves the current preset
    // as it is. store sends 255.
    EXPECT_EQ(sentTo(kStorePort)[0].data, Bytes{3});
    EXPECT_EQ(model.currentPreset(), 1);
    link.store();
    EXPECT_EQ(sentTo(kStorePort)[1].data, Bytes{255});

    model.config.setAvailablePreset(1, true);
    std::array<bool, 8> none{};
    transport.clear();
    // A selection with nothing ticked is refused and sends nothing.
    EXPECT_FALSE(link.setAvailablePresets(none));
    EXPECT_TRUE(transport.sent.empty());
    std::array<bool, 8> ticks{};
    ticks[0] = true;
    ticks[2] = true; // preset 3 is available already
    ticks[3] = true;
    EXPECT_TRUE(link.setAvailablePresets(ticks));
    // Presets 1 and 3 are available already, so only preset 4 is sent.
    EXPECT_EQ(transport.texts(), std::vector<std::string>{"[TAVO_ZAX|control|config.avaliable_preset<4>=on]"});
    ticks[3] = false;
    link.setAvailablePresets(ticks);
    EXPECT_EQ(transport.lastText(), "[TAVO_ZAX|control|config.avaliable_preset<4>=off]");

    transport.clear();
    // The twenty-character name goes out cut to its first 16 characters, "A name of twenty".
    link.rename("A name of twenty chr");
    EXPECT_EQ(transport.lastText(), "[TAVO_ZAX|control|config.preset_name<1>=A name of twenty]");
}

TEST_F(LinkFixture, BackupReadsAllPagesAndEndsTheLink)
{
    connectAndSync();
    ASSERT_TRUE(link.backupToFile("dev.zax", "dev.zax"));
    // The backup sends the file name with an s prefix, while the restore uses an l prefix.
    EXPECT_EQ(transport.sent[0].text(), "[TAVO_ZAX|control|config.filename=sdev.zax]");
    auto requests = sentTo(kBackupPort);
    ASSERT_EQ(requests.size(), 1u);
    // Pages start at 0x08023800. The progress total is 114 pages, and the third tuple field is
    // true while the progress shows.
    EXPECT_EQ(readU32(requests[0].data, 30), 0x08023800u);
    EXPECT_TRUE(observer.progress.size() > 0 && std::get<2>(observer.progress.back()));
    EXPECT_EQ(std::get<0>(observer.progress.back()), 114);

    // a page for another address is ignored; the timer asks again
    Bytes page(1024, 0xAB);
    // A page for 0x08023C00 while 0x08023800 is in flight is ignored, so all 114 pages are still
    // pending.
    link.onDatagram(kBackupPort, buildSaveAnswer(buildSaveRequest(0x08023C00), page));
    EXPECT_EQ(link.transfer().pending(), 114u);

    // the watchdog rests while the progress shows
    for (int i = 0; i < 8; ++i)
        link.watchdogTick();
    EXPECT_EQ(link.channel().missCounter(), 0);

    for (int guard = 0; guard < 200 && link.transfer().busy(); ++guard) {
        const std::uint32_t address = readU32(link.transfer().inFlight()->payload, 30);
        // Each page is filled with its address shifted right by 10, so its place in the file can
        // be checked.
        Bytes p(1024, static_cast<std::uint8_t>(address >> 10));
        link.onDatagram(kBackupPort, buildSaveAnswer(link.transfer().inFlight()->payload, p));
    }
    ASSERT_EQ(files.files.count("dev.zax"), 1u);
    const Bytes& file = files.files["dev.zax"];
    EXPECT_EQ(file.size(), 133560u);
    // The second page, 0x08023C00, sits 1024 bytes after the first, so pages begin at offset 2488
    // of the file.
    EXPECT_EQ(file[2488 + 1024], static_cast<std::uint8_t>(0x08023C00 >> 10));
    // Offset 1424 holds the file version, 3 here. The restore test shows that 4 is refused.
    EXPECT_EQ(readU32(file, 1424), 3u);
    EXPECT_EQ(link.channel().missCounter(), kMissLimit) << "the next link reads the device afresh";
    // The end of the backup is logged exactly once, with the time prefix.
    EXPECT_EQ(timedLines("package_list.empty2()"), 1);
    EXPECT_FALSE(std::get<2>(observer.progress.back()));
    ASSERT_EQ(observer.transfers.size(), 1u);
    EXPECT_EQ(observer.transfers[0].first, TransferKind::Backup);
    EXPECT_TRUE(observer.transfers[0].second.ok());
    EXPECT_EQ(observer.transfers[0].second.done, 114);
}

TEST_F(LinkFixture, TransferResendsAndGivesUp)
{
    connectAndSync();
    link.backupToFile("dev.zax", "dev.zax");
    transport.clear();
    std::vector<int> resendTicks;
    for (int t = 1; t <= 15; ++t) {
        const auto before = transport.sent.size();
        link.transferTimerTick();
        if (transport.sent.size() > before)
            resendTicks.push_back(t);
    }
    EXPECT_EQ(resendTicks, (std::vector<int>{4, 9, 14})); // 240, 540 and 840 ms
    EXPECT_EQ(timedLines("retry package_list"), 3);
    // With no page answered, the backup is abandoned after 15 ticks with DeviceSilent. No file is
    // written and the link stays up.
    EXPECT_FALSE(link.transfer().busy()) << "given up at 900 ms";
    EXPECT_TRUE(transport.active) << "an abandoned backup keeps the link";
    EXPECT_TRUE(files.files.empty());
    ASSERT_EQ(observer.transfers.size(), 1u);
    EXPECT_EQ(observer.transfers[0].second.result, TransferOutcome::Result::DeviceSilent);
    EXPECT_EQ(observer.transfers[0].second.done, 0) << "no page arrived";
    EXPECT_EQ(observer.transfers[0].second.total, 114);
}

TEST_F(LinkFixture, TransferTimerLinesCarryTheTime)
{
    // A preset read nobody answers is asked again, with the time, like every other debug line.
    ASSERT_TRUE(link.connect(deviceRow()).ok());
    // Four ticks reach the first repeat of the preset read.
    for (int t = 1; t <= 4; ++t)
        link.transferTimerTick();
    EXPECT_EQ(timedLines("retry read_one_preset_package_list"), 1);

    // With both lists empty the timer says so once and stops.
    answerLinkRequests(defaultPreset());
    for (int t = 1; t <= 15; ++t)
        link.transferTimerTick();
    // After 15 more ticks the empty-list line appears only once.
    EXPECT_EQ(timedLines("列表空"), 1);
}

TEST_F(LinkFixture, RestoreSendsConfigurationPresetsAndTheLastMark)
{
    // an image with blocks for presets 1 and 2 only
    DeviceModel source;
    BackupImage image = makeOfflineBackup(source);
    // Filling flash slots 8 to 42, each 2048 bytes, with 0xFF leaves blocks only for presets 1 and
    // 2.
    for (int slot = 8; slot < 43; ++slot)
        std::fill_n(image.flash().begin() + slot * 2048, 2048, 0xFF);
    connectAndSync();
    ASSERT_TRUE(link.restoreFromFile(image.bytes(), "show.zax"));
    // 18 packages: group 128, then eight parts each for 129 and 130, then 137. This is consistent
    // with preset 5 going to 133 in the preset-file test.
    EXPECT_EQ(std::get<0>(observer.progress.back()), 18);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> order;
    bool lastMarked = false;
    for (int guard = 0; guard < 40 && link.transfer().busy(); ++guard) {
        const TPackage& p = *link.transfer().inFlight();
        order.emplace_back(readU32(p.payload, 30), readU32(p.payload, 34));
        // lastMarked is overwritten on every pass, so only the mark of the final package counts.
        lastMarked = p.lastMark == kLastPackageMark;
        // Echoing a package's payload on the restore port acknowledges it.
        link.onDatagram(kRestorePort, p.payload);
    }
    ASSERT_EQ(order.size(), 18u);
    EXPECT_EQ(order.front(), (std::pair<std::uint32_t, std::uint32_t>{128, 0}));
    EXPECT_EQ(order[1], (std::pair<std::uint32_t, std::uint32_t>{129, 0}));
    EXPECT_EQ(order[16], (std::pair<std::uint32_t, std::uint32_t>{130, 7}));
    EXPECT_EQ(order.back(), (std::pair<std::uint32_t, std::uint32_t>{137, 0}));
    EXPECT_TRUE(lastMarked);
    // A finished restore sets the misses to kMissLimit, so the next link reads the device afresh.
    EXPECT_EQ(link.channel().missCounter(), kMissLimit);
    EXPECT_EQ(timedLines("package_list.empty()"), 1);
    // the configuration sent carries the restored file's name
    EXPECT_EQ(model.config.filename().substr(0, 5), "lshow");
}

TEST_F(LinkFixture, RefusedRestoreFilesChangeNothing)
{
    DeviceModel source;
    Bytes file = makeOfflineBackup(source).bytes();
    // Offset 1424 holds the version word, and 4 is refused.
    writeU32(file, 1424, 4);
    // The copy lets the test show that a refused file leaves both the configuration and the
    // presets unchanged.
    const DeviceModel before = model;
    const Outcome wrongVersion = link.restoreFromFile(file, "x.zax");
    ASSERT_FALSE(wrongVersion);
    EXPECT_EQ(wrongVersion.problem().code, ProblemCode::BackupFileWrongVersion);
    EXPECT_EQ(wrongVersion.problem().version, 4u);
    // 1000 bytes is refused as too short before any version check.
    EXPECT_EQ(link.restoreFromFile(Bytes(1000), "x.zax").problem().code, ProblemCode::BackupFileTooShort);
    EXPECT_EQ(model.config, before.config);
    EXPECT_EQ(model.presets, before.presets);
}

TEST_F(LinkFixture, LinkedPresetFileLoadKeepsTheLink)
{
    connectAndSync();
    ConfigMap image = defaultPreset();
    image.output(4).setVolume(-44);
    const Bytes file = encodePresetFile(image);
    transport.clear();
    ASSERT_TRUE(link.loadPresetFile(5, file));
    // Loading into preset 5 first marks it available on the device.
    EXPECT_EQ(transport.sent[0].text(), "[TAVO_ZAX|control|config.avaliable_preset<5>=on]");
    int packages = 0;
    for (int guard = 0; guard < 20 && link.transfer().busy(); ++guard) {
        const TPackage& p = *link.transfer().inFlight();
        // Eight parts go to group 133, one package to 137, and none carries the last mark.
        EXPECT_EQ(readU32(p.payload, 30), packages < 8 ? 133u : 137u);
        EXPECT_NE(p.lastMark, kLastPackageMark);
        link.onDatagram(kRestorePort, p.payload);
        ++packages;
    }
    EXPECT_EQ(packages, 9);
    // The link survives with misses at 0, and live is left as the device last reported it.
    EXPECT_EQ(link.channel().missCounter(), 0);
    EXPECT_EQ(model.preset(5).output(4).volume(), -44);
    EXPECT_EQ(model.live, defaultPreset()) << "the device reports its own state";
}

TEST_F(LinkFixture, SavingAPresetReadsItFromTheDeviceFirst)
{
    connectAndSync();
    // Nothing is written until the device's copy of preset 4 has been read.
    link.savePresetToFile(4, "four.preset");
    EXPECT_TRUE(files.files.empty());
    ConfigMap stored = defaultPreset();
    stored.input(2).setMute(true);
    answerLinkRequests(stored);
    ASSERT_EQ(files.files.count("four.preset"), 1u);
    const auto read = readPresetFile(files.files["four.preset"]);
    ASSERT_EQ(read.error, PresetFileError::None);
    EXPECT_TRUE(read.image.input(2).mute());
    // The single sync counted is the one from connectAndSync.
    EXPECT_EQ(observer.syncs, 1) << "a read for a file does not refresh the strips";
}

TEST_F(LinkFixture, EventLogPagesAreAssembled)
{
    // A log read needs a link and is refused with NotLinked before one.
    EXPECT_EQ(link.requestEventLog().problem().code, ProblemCode::NotLinked);
    connectAndSync();
    ASSERT_TRUE(link.requestEventLog());
    EXPECT_EQ(observer.logReadStarts, 1);
    ASSERT_EQ(sentTo(kLogPort).size(), 1u);
    Bytes ring(18432, 0xFF);
    // two entries: power on (code 40) and a preset save (code 3)
    writeU32(ring, 0, 10);
    writeU32(ring, 4, 40 | (7u << 16));
    writeU32(ring, 8, 25);
    writeU32(ring, 12, 3 | (0x0301u << 16));
    Bytes macs(2048, 0xFF);
    for (int i = 0; i < 6; ++i)
        macs[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i + 1);
    // The back of the queue is the request in flight. The guard stops the loop after 40 answers.
    for (int guard = 0; guard < 40 && !link.channel().queue().empty(); ++guard) {
        const std::uint32_t address = readU32(link.channel().queue().back().payload, 30);
        Bytes page(1024);
        // The ring covers 18432 bytes from 0x08039000, so the MAC area starts at 0x0803D800. The
        // first six bytes there form one MAC.
        if (address < 0x0803D800)
            std::copy_n(ring.begin() + (address - 0x08039000), 1024, page.begin());
        else
            std::copy_n(macs.begin() + (address - 0x0803D800), 1024, page.begin());
        link.onDatagram(kLogPort, buildLogAnswer(address, page, 0x08039000 + 16));
    }
    // 18 ring pages plus 2 MAC pages make 20 requests.
    EXPECT_EQ(sentTo(kLogPort).size(), 20u);
    EXPECT_EQ(link.eventLog().entries().size(), 2u);
    EXPECT_EQ(link.eventLog().macs().size(), 1u);
    // an answer nobody waits for is logged
    link.onDatagram(kLogPort, Bytes(40));
    EXPECT_TRUE(sink.contains("Reply Buff"));
}

TEST_F(LinkFixture, DisconnectIsRememberedAndStopsAutomaticLinks)
{
    connectAndSync();
    model.config.setAdminPassword("QUJD");
    // disconnect records the choice in settings, clears the admin password and the remembered MAC,
    // and sends the disconnect.
    link.disconnect();
    EXPECT_TRUE(settings.isDisconnect);
    EXPECT_EQ(transport.lastText(), disconnectMessage());
    EXPECT_EQ(model.config.adminPassword(), "");
    EXPECT_TRUE(link.rememberedMac().empty());
    // The next watchdog tick takes the transport down and reports one link-down.
    link.watchdogTick();
    EXPECT_FALSE(transport.active);
    EXPECT_EQ(observer.linkDowns, 1);
}

TEST(LinkHelpers, ProbeMemoAndDebugCaptions)
{
    // With true, each newline becomes CRLF. With false, the first line is dropped when there is
    // more than one, and a single line is kept.
    EXPECT_EQ(probeMemoEntry("a\nb", true), "a\r\nb");
    EXPECT_EQ(probeMemoEntry("a\nb\nc", false), "b\nc");
    EXPECT_EQ(probeMemoEntry("abc", false), "abc");
    // 3723004 ms is 1 h 2 min 3 s 4 ms, printed unpadded as 1:2:3.4. Hours do not wrap, so
    // 90000000 ms gives 25:0:0.0.
    EXPECT_EQ(debugRecordCaption(3723004), "1:2:3.4");
    EXPECT_EQ(debugRecordCaption(90000000), "25:0:0.0");
}
