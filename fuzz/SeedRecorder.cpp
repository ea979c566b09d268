// Writes the seed corpora of the fuzz targets from real traffic and real files: the simulated
// device and a link talk to each other in one process through a few sessions (connecting,
// device-side changes, commands, event log, backup, restore, preset files, a reboot), and what
// each side received is written in the record format its target reads. Datagrams, files and
// value texts for the other targets come from the same traffic and from the protocol's builders.
//
//   fuzz_record_seeds <folder of the seed corpora>

#include "FuzzInput.h"
#include "LinkParts.h"

#include "admin/LogFile.h"
#include "device/DeviceEngine.h"
#include "eventlog/EventLog.h"
#include "presets/BackupImage.h"
#include "presets/FieldTable.h"
#include "presets/ParamBlock.h"
#include "presets/PresetFile.h"
#include "presets/TransferPackages.h"
#include "protocol/Commands.h"
#include "protocol/Discovery.h"
#include "protocol/Interpreter.h"
#include "protocol/Packages.h"
#include "protocol/Password.h"
#include "protocol/ReplyBatch.h"

#include <deque>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

namespace {

using namespace zax;
using namespace zax::fuzz;
namespace fs = std::filesystem;

// The engine target's ports and hosts, in its order.
constexpr std::uint16_t kEnginePorts[] = {kDiscoveryPort, kControlPort,     kLinkPort,    kStorePort, kLogPort,
                                          kDebugRecordPort, kRestorePort, kBackupPort, kLedTestPort};
// One past the last port index: the engine trace uses 9 as its tick record, and each peer gets its
// own block of ten record bytes (nine ports, then the tick slot), so a datagram byte is the port
// index plus ten times the peer index.
constexpr std::uint8_t kEngineTick = std::size(kEnginePorts);
// The three senders the engine sees: the linked host (peer 0), another host that never goes
// through the link (peer 1) and the discovery searcher (peer 2).
const device::Peer kHost{"127.0.0.1", 50000};
const device::Peer kOtherHost{"127.0.0.1", 50010};
const device::Peer kSearcher{"127.0.0.3", 40000};

// Position of `port` in `ports`, by linear search; a port missing from the table throws, and main
// turns that into exit code 1.
template <std::size_t N>
std::uint8_t indexOf(const std::uint16_t (&ports)[N], std::uint16_t port)
{
    for (std::size_t i = 0; i < N; ++i)
        if (ports[i] == port)
            return static_cast<std::uint8_t>(i);
    throw std::runtime_error("no such port");
}

// Any peer other than kHost and kOtherHost counts as 2, which in practice is kSearcher.
std::uint8_t peerIndex(const device::Peer& p)
{
    return p == kHost ? 0 : p == kOtherHost ? 1 : 2;
}

// Set by main before any seed is written; every seed goes under it in a folder named after its
// target.
fs::path g_root;

// Creates the target's folder if needed and replaces any earlier seed of the same name, then
// reports its size on standard output.
void writeSeed(const std::string& target, const std::string& name, ByteSpan bytes)
{
    const fs::path dir = g_root / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::cout << target << "/" << name << ": " << bytes.size() << " bytes\n";
}

// One selector byte in front of the body: selector 3 and body {A, B} give {3, A, B}.
Bytes withSelector(std::uint8_t selector, ByteSpan body)
{
    Bytes b{selector};
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// One link and one simulated device, with the timers of the console window and of the simulator
// runner, recording what each side receives.
class Session {
public:
    // The same value 800000000 is passed to the engine in linkAnswerSeeds and written first in the
    // calendar seed.
    device::DeviceEngine engine{device::DeviceOptions{}, 800000000};
    LinkRig rig;
    link::DeviceList devices{kAppVersion};
    Bytes linkTrace;
    Bytes engineTrace{0, 0}; // no password, no change history in batches
    // Kept in the order of arrival, so firstFrom finds the earliest matching datagram.
    std::vector<std::pair<std::uint16_t, Bytes>> fromDevice; // everything the link received

    // Every session starts the same way as the link target does: connect, exchange until quiet,
    // then one discovery search so the link also gets a round-trip measure.
    Session()
    {
        // Sends are only queued here; the engine sees them when deliver drains the queue, so each
        // link call returns before the device answers. Returning true reports every send as
        // accepted.
        rig.transport.onSend = [this](std::uint16_t port, ByteSpan d) {
            m_toDevice.emplace_back(port, Bytes(d.begin(), d.end()));
            return true;
        };
        // The link target connects before its first record.
        (void)rig.link.connect(deviceRow());
        deliver();
        search();
    }

    // The search goes to the engine's discovery port from kSearcher, so in the engine trace its
    // byte is 0 + 10 × 2 = 20. Each answer becomes a kDiscovery record of the link trace, is
    // applied as the console's discovery service would apply it, and is kept in fromDevice under
    // its source port.
    void search()
    {
        SearchRequest r;
        r.time = rig.clock.now();
        const std::string text = buildSearchMessage(r);
        for (const auto& o : engineReceive(kDiscoveryPort, kSearcher, asBytes(text))) {
            putByte(linkTrace, linkop::kDiscovery);
            putChunk(linkTrace, o.data);
            discoveryAnswer(rig, devices, o.data);
            fromDevice.emplace_back(o.fromPort, o.data);
        }
        deliver();
    }

    // The record holds the raw `what` and `p` bytes; applyLinkAction reduces them itself, so `p` =
    // 4 with kStoreAs calls storeAs(1 + 4 % kPresetCount). Only a rename carries a text after
    // them.
    void action(std::uint8_t what, std::uint8_t p = 0, std::string_view text = {})
    {
        putByte(linkTrace, linkop::kAction);
        putByte(linkTrace, what);
        putByte(linkTrace, p);
        if (what == linkaction::kRename)
            putText(linkTrace, text);
        applyLinkAction(rig, what, p, text);
        deliver();
    }

    // A change made on the device itself, reported to the linked hosts.
    void deviceChange(const std::string& body)
    {
        // The engine fills `out` with the reports for every linked host; toLink keeps only those
        // addressed to kHost. A refused change throws and ends the whole run.
        std::vector<device::Outgoing> out;
        if (!engine.change(body, out))
            throw std::runtime_error("the device refused " + body);
        for (const auto& o : out)
            toLink(o);
        deliver();
    }

    void tellHosts(const std::string& body)
    {
        for (const auto& o : engine.tellHosts(body))
            toLink(o);
        deliver();
    }

    // A datagram from another host (not through the link).
    void otherHost(std::uint16_t port, std::string_view text)
    {
        for (const auto& o : engineReceive(port, kOtherHost, asBytes(text)))
            (void)o;
    }

    // Time runs in 1 ms steps, and within one step the checks run in a fixed order, which is the
    // order their records enter the traces. At m_now = 3300 the engine tick (every 100 ms) comes
    // before the send tick (3300 is a multiple of 33); the transfer tick runs every 60 ms and the
    // watchdog every 1000 ms.
    void advance(std::int64_t ms)
    {
        for (const std::int64_t end = m_now + ms; m_now < end;) {
            ++m_now;
            rig.clock.mono = m_now;
            if (m_now % 100 == 0)
                engineTick();
            if (m_replyAt && *m_replyAt <= m_now) {
                m_replyAt.reset();
                rig.replyDue = false;
                fire(linkop::kReplyTick, [&] { rig.link.replyTimerTick(); });
            }
            if (m_now % 33 == 0)
                fire(linkop::kSendTick, [&] { rig.link.sendTimerTick(); });
            if (m_now % 60 == 0)
                fire(linkop::kTransferTick, [&] { rig.link.transferTimerTick(); });
            if (m_now % 1000 == 0)
                fire(linkop::kWatchdog, [&] { rig.link.watchdogTick(); });
            if (m_refreshAt && *m_refreshAt <= m_now) {
                m_refreshAt.reset();
                rig.refreshDue = false;
                fire(linkop::kDelayedRefresh, [&] { rig.link.delayedRefreshFired(); });
            }
        }
    }

    // The device's side is left out where its inputs are too long for a seed (a whole restore).
    void save(const std::string& name, bool withEngine = true) const
    {
        writeSeed("fuzz_device_link", name, linkTrace);
        if (withEngine)
            writeSeed("fuzz_device_engine", name, engineTrace);
    }

private:
    // The op byte is written before the tick runs, so the datagrams the tick makes the device send
    // back follow it in the trace.
    template <class F>
    void fire(std::uint8_t op, F&& tick)
    {
        putByte(linkTrace, op);
        tick();
        deliver();
    }

    // A requested reply timer fires 5 ms after the request was first seen (asked at 200, fired at
    // 205), and a later request does not move an armed deadline. A delayed refresh fires 10000 ms
    // later, and is dropped as soon as the link no longer wants it.
    void armTimers()
    {
        if (rig.replyDue && !m_replyAt)
            m_replyAt = m_now + 5;
        if (rig.refreshDue && !m_refreshAt)
            m_refreshAt = m_now + 10000;
        if (!rig.refreshDue)
            m_refreshAt.reset();
    }

    // The engine target moves time only with its tick record, which also runs the periodic work.
    void engineTime()
    {
        while (m_engineNow < m_now) {
            const auto step = static_cast<std::uint16_t>(std::min<std::int64_t>(m_now - m_engineNow, 0xFFFF));
            m_engineNow += step;
            putByte(engineTrace, kEngineTick);
            putU16(engineTrace, step);
            for (const auto& o : engine.tick(m_engineNow))
                toLink(o);
        }
    }

    void engineTick()
    {
        engineTime();
        deliver();
    }

    // Time is caught up first, so the engine target sees each datagram at the same time the
    // session gave it. A restore package from kHost is written as the byte of kRestorePort's index
    // (6) and a 16-bit length chunk.
    std::vector<device::Outgoing> engineReceive(std::uint16_t port, const device::Peer& from, ByteSpan d)
    {
        engineTime();
        putByte(engineTrace, static_cast<std::uint8_t>(indexOf(kEnginePorts, port) + (kEngineTick + 1) * peerIndex(from)));
        putChunk(engineTrace, d);
        return engine.receive(port, from, d, m_now);
    }

    // Datagrams for kOtherHost and kSearcher never reach the link; search answers reach it through
    // search() instead.
    void toLink(const device::Outgoing& o)
    {
        if (!(o.to == kHost))
            return;
        m_toLink.push_back(o);
    }

    // Until both directions are quiet.
    void deliver()
    {
        while (!m_toDevice.empty() || !m_toLink.empty()) {
            while (!m_toDevice.empty()) {
                auto [port, d] = std::move(m_toDevice.front());
                m_toDevice.pop_front();
                for (const auto& o : engineReceive(port, kHost, d))
                    toLink(o);
            }
            if (m_toLink.empty())
                break;
            const device::Outgoing o = std::move(m_toLink.front());
            m_toLink.pop_front();
            recordForLink(o.fromPort, o.data);
            rig.link.onDatagram(o.fromPort, o.data);
            armTimers();
        }
        armTimers();
    }

    // Pages of a backup and echoes of a restore are written as answers made from the request, so
    // that a whole transfer fits in a small seed.
    void recordForLink(std::uint16_t port, const Bytes& d)
    {
        fromDevice.emplace_back(port, d);
        if (port == kBackupPort && d.size() == kSaveAnswerSize) {
            // kAnswer plus kBackupPort's index in kAnswerPorts, 7 + 2 = 9; a restore echo is 7 + 1
            // = 8.
            putByte(linkTrace, static_cast<std::uint8_t>(linkop::kAnswer + indexOf(kAnswerPorts, port)));
            putU16(linkTrace, static_cast<std::uint16_t>(d.size()));
            putU16(linkTrace, static_cast<std::uint16_t>(kSaveRequestSize));
            putChunk(linkTrace, ByteSpan(d).subspan(kSaveRequestSize, 24));
        } else if (port == kRestorePort) {
            putByte(linkTrace, static_cast<std::uint8_t>(linkop::kAnswer + indexOf(kAnswerPorts, port)));
            putU16(linkTrace, static_cast<std::uint16_t>(d.size()));
            putU16(linkTrace, 0);
            putChunk(linkTrace, {});
        } else {
            putByte(linkTrace, static_cast<std::uint8_t>(linkop::kDatagram + indexOf(kLinkSourcePorts, port)));
            putChunk(linkTrace, d);
        }
    }

    // Simulated milliseconds since the session began; the link's clock follows it in advance().
    std::int64_t m_now = 0;
    // The last time written into the engine trace; it trails m_now until engineTime runs.
    std::int64_t m_engineNow = 0;
    // Deadlines of the link's reply and delayed-refresh timers, empty when not armed.
    std::optional<std::int64_t> m_replyAt, m_refreshAt;
    std::deque<std::pair<std::uint16_t, Bytes>> m_toDevice;
    std::deque<device::Outgoing> m_toLink;
};

// Returns a pointer into the session's own list, or nullptr when nothing matches; the callers copy
// the bytes before their session is destroyed.
const Bytes* firstFrom(const Session& s, std::uint16_t port, const std::function<bool(const Bytes&)>& pick)
{
    for (const auto& [p, d] : s.fromDevice)
        if (p == port && pick(d))
            return &d;
    return nullptr;
}

bool isBatch(const Bytes& d)
{
    return parseReplyBatch(d).has_value();
}

// ---- sessions --------------------------------------------------------------------------------

struct Recorded {
    Bytes deviceState;       // saved state of the device after the changes session
    Bytes batch, keepAlive;  // a reply batch and a keep-alive answer
    Bytes discovery;         // the device's discovery answer
    Bytes logAnswer, macAnswer, debugAnswer, presetAnswer, configAnswer, saveAnswer;
    Bytes presetFile;        // a preset saved to a file through the link
};

// Each block builds a fresh Session, so every recorded trace begins from a new connect and search,
// and each block writes its own link and engine seeds.
Recorded sessions()
{
    Recorded r;
    {
        Session s;
        s.advance(2500);
        s.save("connect");
        r.discovery = *firstFrom(s, kDiscoveryPort, [](const Bytes&) { return true; });
        r.keepAlive = *firstFrom(s, kControlPort, [](const Bytes& d) { return d.size() == kKeepAliveAnswerSize; });
        // The first link-port answer whose package part is 4.
        r.presetAnswer = *firstFrom(s, kLinkPort, [](const Bytes& d) { return packagePart(d) == 4; });
        // The first link-port answer with package number 0 and part 0.
        r.configAnswer = *firstFrom(s, kLinkPort, [](const Bytes& d) { return packageNumber(d) == 0 && packagePart(d) == 0; });
    }
    {
        // Another host's keep-alive, device-side changes, a recall on the device and a reload told
        // to the hosts, with time between them for the link's timers; the device's state at the
        // end feeds the backup, restore and event log seeds.
        Session s;
        s.advance(1500);
        s.otherHost(kControlPort, keepAliveMessage(0));
        s.deviceChange("input<2>.mute=on");
        s.deviceChange("output<3>.volume=-10.5dB");
        s.deviceChange("input<1-4>.peq<2>=PARAMETRIC,1k2Hz,4.09,-3.0dB");
        s.advance(1200);
        // The recall is made on the engine directly, so it shows in the traces only through what
        // the device reports.
        if (!s.engine.recall(3))
            throw std::runtime_error("recall refused");
        s.advance(1500);
        s.tellHosts("config.action=Reload_Link");
        s.advance(600);
        s.save("device_changes");
        r.batch = *firstFrom(s, kControlPort, isBatch);
        r.deviceState = s.engine.saveState();
    }
    {
        // Commands are queued on the link's control channel directly and leave no action record in
        // the link trace.
        Session s;
        s.advance(1500);
        link::ControlChannel& c = s.rig.link.channel();
        c.queuedSend(inputCommand(1, "mute", "on"));
        c.queuedSend(outputCommand(2, "delay", "1.5ms"));
        c.queuedSend(bandCommand(true, 4, 3, "PARAMETRIC,250.0Hz,1.41,2.5dB"));
        c.queuedSend(routeCommand(5, 6, "volume", "-6.0dB"));
        c.queuedSend(compCommand(7, "ratio", "4"));
        c.queuedSend(configCommand("name", "Hall"));
        s.advance(900);
        s.action(linkaction::kRename, 0, "Evening");
        // With `p` = 4 the top bit is clear, so storeAs is called, not store.
        s.action(linkaction::kStoreAs, 4);
        s.action(linkaction::kRecall, 1);
        s.advance(1200);
        s.save("host_commands");
    }
    {
        Session s;
        s.advance(1500);
        s.action(linkaction::kEventLog);
        s.advance(1500);
        s.action(linkaction::kDebugRecords);
        // `p` = 0 sends the probe text "777"; `p` = 1 below sends "stop".
        s.action(linkaction::kProbe, 0);
        s.advance(1200);
        s.action(linkaction::kProbe, 1);
        s.advance(200);
        s.save("event_log");
        r.logAnswer = *firstFrom(s, kLogPort, [](const Bytes& d) { return packageNumber(d) == kLogRingAddress; });
        r.macAnswer = *firstFrom(s, kLogPort, [](const Bytes& d) { return packageNumber(d) == kMacPageAddress1; });
        r.debugAnswer = *firstFrom(s, kDebugRecordPort, [](const Bytes&) { return true; });
    }
    {
        // The save-request pages of this backup are the ones recordForLink shortens into answer
        // records.
        Session s;
        s.advance(1500);
        s.action(linkaction::kBackup);
        s.advance(1500);
        s.save("backup");
        r.saveAnswer = *firstFrom(s, kBackupPort, [](const Bytes& d) { return packageNumber(d) == kFlashBase; });
    }
    {
        // The restore sends a valid backup file built from a default model.
        Session s;
        s.advance(1500);
        s.action(linkaction::kRestore);
        s.advance(1500);
        s.save("restore", false);
    }
    {
        // Preset 1 + 1 % kPresetCount is saved to "/p.preset", where CheckedFiles reads it back
        // while it is written; `at` throws if no file was written there.
        Session s;
        s.advance(1500);
        s.action(linkaction::kSavePresetFile, 1);
        s.advance(500);
        s.action(linkaction::kLoadPresetFile, 2);
        s.advance(1500);
        s.save("preset_files");
        r.presetFile = s.rig.files.files.at("/p.preset");
    }
    {
        // After the reboot the link connects again from its action and then disconnects, so the
        // trace covers both.
        Session s;
        s.advance(1500);
        s.tellHosts("config.action=reboot");
        s.advance(3000);
        s.action(linkaction::kConnect);
        s.advance(2500);
        s.action(linkaction::kDisconnect);
        s.advance(1200);
        s.save("reboot_and_reconnect");
    }
    return r;
}

// ---- seeds of the other targets ----------------------------------------------------------------

void engineRestoreSeed(const Recorded& r)
{
    // A restore as a host sends it, cut to the configuration, one part of one preset and the end.
    const auto image = BackupImage::fromBytes(r.deviceState);
    Bytes seed{0, 0};
    const auto put = [&](const Bytes& package) {
        putByte(seed, indexOf(kEnginePorts, kRestorePort));
        putChunk(seed, package);
    };
    put(buildLoadPackage(kLoadConfigPackage, 0, image->header().config.bytes));
    // The bytes of slot 4 of the saved flash; the second package carries its part 1 only.
    const ByteSpan block = slotBytes(image->flash(), 4);
    put(buildLoadPackage(kLoadFirstPresetPackage + 1, 1, sectionPartPayload(block, 1)));
    put(buildLoadPackage(kLoadEndPackage, 0, {}));
    writeSeed("fuzz_device_engine", "restore_packages", seed);
}

// A second engine, started from the saved device state, answers requests with the time fixed at 0.
// In this target's records, 1 after the op comes before a whole datagram, 0 before an answer made
// from length, offset and patch.
void linkAnswerSeeds(const Recorded& r)
{
    device::DeviceEngine engine{device::DeviceOptions{}, 800000000, r.deviceState};
    enum : std::uint8_t { ReadPreset, LinkRequest, BaselineAnswered, ReaderAnswer, StartBackup, StartRestore,
                          StartPresetLoad, Save, Load, TimerTick, RoundTrip };
    const auto raw = [](Bytes& seed, std::uint8_t op, ByteSpan d) {
        putByte(seed, op);
        putByte(seed, 1);
        putChunk(seed, d);
    };
    const auto answer = [](Bytes& seed, std::uint8_t op, std::size_t length, std::size_t offset, ByteSpan patch) {
        putByte(seed, op);
        putByte(seed, 0);
        putU16(seed, static_cast<std::uint16_t>(length));
        putU16(seed, static_cast<std::uint16_t>(offset));
        putChunk(seed, patch);
    };
    // The two seeds differ only in the fourth byte, 1 or 2; both read the eight parts 0 to 7 of
    // preset 2, then the global configuration through a link request.
    for (const auto& [name, purpose] : {std::pair{"preset_read", 1}, std::pair{"preset_for_file", 2}}) {
        Bytes seed{ReadPreset, 1, 0, static_cast<std::uint8_t>(purpose)}; // preset 2
        for (std::uint32_t part = 0; part < 8; ++part)
            for (const auto& o : engine.receive(kLinkPort, kHost, buildPresetReadRequest(2, part, 0), 0))
                raw(seed, ReaderAnswer, o.data);
        seed.insert(seed.end(), {LinkRequest, 0, 0});
        for (const auto& o : engine.receive(kLinkPort, kHost, buildLinkPackage(LinkBlock::GlobalConfig, 0), 0))
            raw(seed, ReaderAnswer, o.data);
        writeSeed("fuzz_link_answers", name, seed);
    }
    {
        // Page k is asked for at kFlashBase + k × kFlashPageSize, so page 2 is two page sizes
        // above the base; each answer keeps 16 bytes of patch after the request part.
        Bytes seed{StartBackup};
        for (int k = 0; k < kBackupPages; ++k) {
            const auto address = static_cast<std::uint32_t>(kFlashBase + k * kFlashPageSize);
            for (const auto& o : engine.receive(kBackupPort, kHost, buildSaveRequest(address), 0))
                answer(seed, Save, o.data.size(), kSaveRequestSize, ByteSpan(o.data).subspan(kSaveRequestSize, 16));
        }
        writeSeed("fuzz_link_answers", "backup", seed);
    }
    {
        // 2 + 8 × 8 = 66 plain echoes of load packages, with no patch.
        Bytes seed{StartRestore, 0};
        for (int k = 0; k < 2 + 8 * 8; ++k)
            answer(seed, Load, kLoadPackageSize, 0, {});
        writeSeed("fuzz_link_answers", "restore", seed);
    }
    {
        // The u32 written is 2048 + 100 = 2148, followed by a two-byte patch. After nine echoes
        // come a RoundTrip record (bytes 40, 0), a backup whose first answer is an empty raw
        // datagram, and forty timer ticks.
        Bytes seed{StartPresetLoad, 4, 1};
        putU32(seed, 2048 + 100); // one patch in the second block: the transfer itself never looks at checksums
        putChunk(seed, Bytes{0x12, 0x34});
        for (int k = 0; k < 9; ++k)
            answer(seed, Load, kLoadPackageSize, 0, {});
        seed.insert(seed.end(), {RoundTrip, 40, 0, StartBackup, Save, 1, 0, 0});
        for (int k = 0; k < 40; ++k)
            seed.push_back(TimerTick);
        writeSeed("fuzz_link_answers", "preset_load_and_timeout", seed);
    }
}

// The first byte of each fuzz_packages seed is its selector, from 0 to 9; the bodies after it come
// from recorded answers or from the protocol's builders.
void protocolSeeds(const Recorded& r)
{
    writeSeed("fuzz_reply_batch", "device_batch", r.batch);
    writeSeed("fuzz_reply_batch", "keep_alive_answer", r.keepAlive);
    writeSeed("fuzz_discovery", "device_answer", r.discovery);
    writeSeed("fuzz_discovery", "developer_answer",
              asBytes(buildSearchAnswer(true, {{"IP", "10.0.0.7"}, {"MAC", "00:1A:2B:3C:4D:5E"}, {"VER", "4.1.0.9"},
                                               {"APP_Time", "2026/03/10 08:00:01.250"}})));

    // Commands as the console builds them, for the interpreter.
    writeSeed("fuzz_interpreter", "comp_ratio", asBytes(compCommand(7, "ratio", "4")));
    writeSeed("fuzz_interpreter", "config_name", asBytes(configCommand("name", "\xB4\xF3\xCC\xFCHall")));
    writeSeed("fuzz_interpreter", "band_list", asBytes(bandCommand(false, 2, 11, "HIGH_SHELF,8k5Hz,0.71,-4.5dB")));
    writeSeed("fuzz_interpreter", "output_delay", asBytes(outputCommand(2, "delay", "1.5ms")));

    writeSeed("fuzz_packages", "preset_answer", withSelector(0, r.presetAnswer));
    writeSeed("fuzz_packages", "save_answer", withSelector(1, r.saveAnswer));
    {
        // The body is a u16 of 42, the first 42 bytes of a load package and then the whole
        // package.
        const Bytes load = buildLoadPackage(kLoadFirstPresetPackage, 3, r.presetAnswer);
        Bytes body;
        putU16(body, 42);
        body.insert(body.end(), load.begin(), load.begin() + 42);
        body.insert(body.end(), load.begin(), load.end());
        writeSeed("fuzz_packages", "load_echo", withSelector(2, body));
    }
    writeSeed("fuzz_packages", "log_answer", withSelector(3, r.logAnswer));
    writeSeed("fuzz_packages", "log_answer_short",
              withSelector(3, ByteSpan(r.macAnswer).first(kLogAnswerShortSize)));
    writeSeed("fuzz_packages", "debug_answer", withSelector(4, r.debugAnswer));
    {
        // Two u32 values and a flag byte, then up to 200 bytes of the preset answer after its
        // header and 64 bytes of the save answer after its request part.
        Bytes body;
        putU32(body, kCurrentPreset);
        putU32(body, 6);
        putByte(body, 1);
        putChunk(body, ByteSpan(r.presetAnswer).subspan(kPackageHeaderSize, 200));
        body.insert(body.end(), r.saveAnswer.begin() + kSaveRequestSize, r.saveAnswer.begin() + kSaveRequestSize + 64);
        writeSeed("fuzz_packages", "builders", withSelector(5, body));
    }
    {
        Bytes body;
        putByte(body, 2);
        putText(body, "input<1>.mute=on");
        putU32(body, 7);
        putText(body, "output<2-4>.peq<3>=PARAMETRIC,100.0Hz,4.09,0.0dB");
        putU32(body, 8);
        putByte(body, 2);
        putText(body, "IP");
        putText(body, "127.0.0.2");
        putText(body, "VER");
        putText(body, "4.0.0.1");
        writeSeed("fuzz_packages", "text_builders", withSelector(6, body));
    }
    // Each pair becomes one seed named "value_" plus the name, under selector 7.
    const std::pair<const char*, const char*> values[] = {
        {"level", "-10.5dB"}, {"level_off", "Off"},  {"frequency", "1k2hz"},        {"time", "1m5s"},
        {"delay", "12.5ms"},  {"q", "4.09"},         {"ratio", "\xA1\xDE"},          {"ip", "192.168.1.10"},
        {"mac", "02:5A:58:00:00:01"}, {"version", "4.0.0.1"}, {"app_time", "2026/03/10 08:00:00.125"},
        {"gain", "24dBu"},    {"key", "volume_up"},  {"decimal", "-1.5E-7"}};
    for (const auto& [name, text] : values)
        writeSeed("fuzz_packages", std::string("value_") + name, withSelector(7, asBytes(text)));
    {
        Bytes body{16};
        const std::string name = "\xB4\xF3\xCC\xFC\xD2\xF4\xC0\xD6Hall\xB4\xF3\xCC\xFC"; // GB2312 characters
        body.insert(body.end(), name.begin(), name.end());
        writeSeed("fuzz_packages", "cut_gb2312", withSelector(8, body));
    }
    {
        // The key goes in as a text with an 8-bit length, then the plain text runs to the end of
        // the input.
        Bytes body;
        putText(body, kDefaultPasswordKey);
        const std::string plain = "s3cret!";
        body.insert(body.end(), plain.begin(), plain.end());
        writeSeed("fuzz_packages", "password", withSelector(9, body));
    }
}

// The device-list seed mixes the device's own discovery answer (op 0) with answers built for two
// other devices (op 2, byte 120), then the device's answer again and four more op-3 records.
void listAndSyncSeeds(const Recorded& r)
{
    {
        Bytes seed;
        putByte(seed, 0);
        putChunk(seed, r.discovery);
        const auto other = [&](const char* mac, const char* ver, const char* name) {
            putByte(seed, 2);
            putByte(seed, 120);
            putChunk(seed, asBytes(buildSearchAnswer(false, {{"IP", "10.0.0.9"}, {"MAC", mac}, {"Name", name},
                                                              {"Device", "ZAX1616"}, {"SN", "X1"}, {"Links", "2"},
                                                              {"VER", ver}, {"APP_Time", "2026/03/10 07:59:59.900"}})));
        };
        other("00:1A:2B:3C:4D:5E", "4.1.0.0", "Stage");
        other("00:1A:2B:3C:4D:5F", "3.0.0.0", "");
        seed.push_back(3);
        putByte(seed, 0);
        putChunk(seed, r.discovery);
        seed.insert(seed.end(), {3, 3, 3, 3});
        writeSeed("fuzz_device_list", "answers_and_ageing", seed);
    }
    // Ops of the change-sync target; each enumerator's value is the record byte written into these
    // seeds.
    enum : std::uint8_t { Announce, Datagram, Built, Timer, Hold, Release, Reset, Clear, Baseline };
    {
        // A baseline, a run of consecutive entries, one announced ahead, a gap, the real batch.
        Bytes seed{Clear, Baseline};
        putU32(seed, 0);
        seed.insert(seed.end(), {Built, 3, 9, 10, 11, Timer, Announce, 6, Built, 2, 10, 12, Timer, Announce, 6,
                                 Announce, 6, Announce, 6, Built, 1, 9, Timer});
        putByte(seed, Datagram);
        putChunk(seed, r.batch);
        // After a reset, a second baseline of 0 announced with 0xFF, and the same batch again.
        seed.insert(seed.end(), {Reset, Announce, 0xFF});
        putU32(seed, 0);
        putByte(seed, Datagram);
        putChunk(seed, r.batch);
        seed.push_back(Timer);
        writeSeed("fuzz_change_sync", "runs_and_gaps", seed);
    }
    {
        // Batches held while the image is read, released after it, an empty report.
        Bytes seed{Clear, Hold, Built, 2, 9, 10, Announce, 8, Timer, Release, Timer, Built, 1, 0x49, Timer, Clear};
        writeSeed("fuzz_change_sync", "held_batches", seed);
    }
}

// The saved device state is itself a backup-file seed. A second one is built offline: three
// parameter commands applied to a default model, whose live values are then stored into preset 2.
void fileSeeds(const Recorded& r)
{
    writeSeed("fuzz_backup_file", "device_state", r.deviceState);
    {
        DeviceModel model;
        ChangedOffsets changed;
        for (const char* c : {"[TAVO_ZAX|parameter|input<3>.volume=-20.0dB]", "[TAVO_ZAX|parameter|output<9>.mute=on]",
                              "[TAVO_ZAX|parameter|output<16>.comp.ratio=2]"})
            if (applyCommand(c, model.live, model.config, changed) != 0)
                throw std::runtime_error(std::string("refused ") + c);
        model.storeLiveInto(2);
        writeSeed("fuzz_backup_file", "offline", makeOfflineBackup(model).bytes());
    }

    writeSeed("fuzz_preset_file", "preset_file", withSelector(0, r.presetFile));
    {
        const auto image = BackupImage::fromBytes(r.deviceState);
        // The first four parameter blocks of the saved flash, under selector 1.
        writeSeed("fuzz_preset_file", "flash_slots", withSelector(1, image->flash().first(4 * kParamBlockSize)));
        // Slot 32 of the flash goes under the inner selector 0, slot 2 under 3, both behind the
        // outer selector 3.
        const ByteSpan config = slotBytes(image->flash(), 32);
        writeSeed("fuzz_preset_file", "config_block", withSelector(3, withSelector(0, config)));
        writeSeed("fuzz_preset_file", "preset_block", withSelector(3, withSelector(3, slotBytes(image->flash(), 2))));
    }
    {
        Bytes body{1, 5, 4}; // the table and records of an output part mapped onto outputs 3…6
        body.insert(body.end(), r.presetAnswer.begin() + kPackageHeaderSize, r.presetAnswer.end());
        writeSeed("fuzz_preset_file", "field_table", withSelector(2, body));
    }

    // Event log: pages as the device sends them, the ring of the saved state in compact form.
    const auto image = BackupImage::fromBytes(r.deviceState);
    const ByteSpan ring = image->logRing();
    Bytes compact;
    putU16(compact, 0);
    std::uint16_t used = 0;
    while (used < kLogEntries && readU32(ring, used * kLogEntrySize) != kErasedTime)
        ++used;
    putU16(compact, used);
    // Each entry keeps its time word; its second word is packed as a byte and a u16 when its low
    // 16 bits are under 40, otherwise as 0x80, a zero u16 and the whole word. 0x00050003 gives 3
    // and 5; a low half of 291 takes the long form.
    for (int i = 0; i < used; ++i) {
        const std::uint32_t word = readU32(ring, static_cast<std::size_t>(i) * kLogEntrySize + 4);
        putU32(compact, readU32(ring, static_cast<std::size_t>(i) * kLogEntrySize));
        if ((word & 0xFFFF) < 40) {
            putByte(compact, static_cast<std::uint8_t>(word));
            putU16(compact, static_cast<std::uint16_t>(word >> 16));
        } else {
            putByte(compact, 0x80);
            putU16(compact, 0);
            putU32(compact, word);
        }
    }
    // Only the first 64 bytes of the MAC pages follow the compact ring.
    const ByteSpan macs = image->macPages().first(64);
    {
        // Pages as the device sends them: the log ring answer as page 0, the MAC answer as page
        // 18, and an empty page 19 with write position 0.
        Bytes seed{0};
        putChunk(seed, {});
        putU16(seed, 0);
        const auto page = [&](std::uint8_t index, const Bytes& answer) {
            const auto a = parseLogAnswer(answer);
            putByte(seed, index);
            putU32(seed, a->writePosition);
            putChunk(seed, a->page);
        };
        page(0, r.logAnswer);
        page(18, r.macAnswer);
        putByte(seed, 19);
        putU32(seed, 0);
        putChunk(seed, {});
        writeSeed("fuzz_event_log", "device_pages", seed);
    }
    {
        // An earlier log file of one entry and one MAC line, read in front of the ring of the
        // saved state.
        const std::string earlier = std::string(kLogFileHeader) + "\n0x08039000\t_0:00:00.0\tx\ty\t\n\tmac\t00-1A-2B-3C-4D-5E\t\r\n";
        Bytes seed{1};
        putChunk(seed, asBytes(earlier));
        putU16(seed, 3);
        seed.insert(seed.end(), compact.begin(), compact.end());
        seed.insert(seed.end(), macs.begin(), macs.end());
        writeSeed("fuzz_event_log", "image_ring", seed);
    }
    {
        Bytes seed{2};
        putChunk(seed, {});
        putU16(seed, 1);
        putByte(seed, 1);
        putU16(seed, used);
        seed.insert(seed.end(), compact.begin(), compact.end());
        seed.insert(seed.end(), macs.begin(), macs.end());
        writeSeed("fuzz_event_log", "device_ring", seed);
    }
    {
        // Op 3 with 800000000, the time passed to every engine in this file, and a position of
        // kLogRingAddress + 8 × 17 = kLogRingAddress + 136.
        Bytes seed{3};
        putU32(seed, 800000000);
        putU32(seed, 0);
        putByte(seed, 0);
        putU32(seed, kLogRingAddress + 8 * 17);
        writeSeed("fuzz_event_log", "calendar", seed);
    }
}

} // namespace

// Every seed writer takes the samples of sessions(), so the sessions run first. A throw in any
// step ends the run with exit code 1, leaving on disk the seeds already written; a wrong argument
// count gives 2.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_record_seeds <folder of the seed corpora>\n";
        return 2;
    }
    g_root = argv[1];
    try {
        const Recorded r = sessions();
        engineRestoreSeed(r);
        linkAnswerSeeds(r);
        protocolSeeds(r);
        listAndSyncSeeds(r);
        fileSeeds(r);
    } catch (const std::exception& e) {
        std::cerr << "fuzz_record_seeds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
