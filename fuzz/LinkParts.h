#pragma once
// A device link without sockets, clock or disk, for the fuzz targets of the link layer and for the
// seed recorder: answers are made from the last datagram the transport saw sent to a port, time
// moves only when the caller says so, and every file the link writes is read back with the
// program's own readers, because a file this program writes must always load again.

#include "FuzzInput.h"

#include "link/DeviceLink.h"
#include "link/DeviceList.h"
#include "presets/BackupImage.h"
#include "presets/PresetFile.h"
#include "protocol/Message.h"
#include "support/LinkFakes.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zax::fuzz {

using link::test::CaptureSink;
using link::test::FakeClock;
using link::test::FakeTransport;
using link::test::MemorySettings;

// Every file the link writes must load again with the program's own readers.
class CheckedFiles : public link::test::MemoryFiles {
public:
    link::FileResult writeFile(const std::string& path, ByteSpan data) override
    {
        // A backup holds what the device sent; pages without one sound block make a file that is
        // refused as such when it is read (NoBlocks), never one that reads as something else.
        if (data.size() == kBackupFileSize) {
            const BackupFileError e = readBackupFile(data).error;
            ZAX_FUZZ_CHECK(e == BackupFileError::None || e == BackupFileError::NoBlocks);
        }
        else if (data.size() == kPresetFileSize)
            ZAX_FUZZ_CHECK(readPresetFile(data).error == PresetFileError::None);
        else
            fail("the link wrote a file that is neither a backup nor a preset");
        return MemoryFiles::writeFile(path, data);
    }
};

// The parts a DeviceLink needs, and the link itself, with the reply and delayed-refresh timers
// reduced to flags the caller fires.
struct LinkRig {
    DeviceModel model;
    FakeTransport transport;
    FakeClock clock;
    CaptureSink sink;
    link::DebugLog log{sink, clock};
    link::LinkEvents events;
    CheckedFiles files;
    MemorySettings settings;
    link::DeviceLink link{model, transport, log, events, files, settings};
    bool replyDue = false;
    bool refreshDue = false;

    LinkRig()
    {
        link.startReplyTimer = [this] { replyDue = true; };
        link.delayedRefreshTimer = [this](bool run) { refreshDue = run; };
    }
};

// The row the discovery list makes of the simulated device.
inline link::DeviceData deviceRow()
{
    link::DeviceData row;
    row.ip = "127.0.0.2";
    row.mac = "02:5A:58:00:00:01";
    row.sn = "SIM0001";
    row.name = "ZAX-SIM";
    row.device = "ZAX1616";
    row.version = kAppVersion;
    row.localAddress = "127.0.0.1";
    row.mark = "YES";
    return row;
}

// The ports of the device that answer the link's control socket, in the order the first byte of a
// datagram record picks them.
inline constexpr std::uint16_t kLinkSourcePorts[] = {kControlPort, kLogPort,    kDebugRecordPort, kLinkPort,
                                                      kRestorePort, kBackupPort, kProbeTextPort};

// Records of a link input (fuzz_device_link): an operation byte (taken modulo kCount), then its
// arguments.
namespace linkop {
inline constexpr std::uint8_t kDatagram = 0;     // + index into kLinkSourcePorts; chunk
inline constexpr std::uint8_t kAnswer = 7;       // + index into kAnswerPorts; u16 length, u16 offset, chunk
inline constexpr std::uint8_t kDiscovery = 11;   // chunk: a discovery answer
inline constexpr std::uint8_t kSendTick = 12;
inline constexpr std::uint8_t kReplyTick = 13;
inline constexpr std::uint8_t kWatchdog = 14;
inline constexpr std::uint8_t kTransferTick = 15;
inline constexpr std::uint8_t kDelayedRefresh = 16;
inline constexpr std::uint8_t kAction = 17;      // byte action, byte parameter
inline constexpr std::uint8_t kAdvance = 18;     // u16 milliseconds
inline constexpr std::uint8_t kCount = 19;
} // namespace linkop
inline constexpr std::uint16_t kAnswerPorts[] = {kLinkPort, kRestorePort, kBackupPort, kLogPort};

// User actions of a link input.
namespace linkaction {
inline constexpr std::uint8_t kConnect = 0, kBackup = 1, kRestore = 2, kLoadPresetFile = 3, kSavePresetFile = 4,
                              kEventLog = 5, kDebugRecords = 6, kRecall = 7, kDisconnect = 8, kStoreAs = 9,
                              kProbe = 10, kRename = 11, kCount = 12;
}

inline const Bytes& validBackupFile()
{
    static const Bytes b = [] {
        DeviceModel m;
        return makeOfflineBackup(m).bytes();
    }();
    return b;
}

inline const Bytes& validPresetFile()
{
    static const Bytes b = encodePresetFile(defaultPreset());
    return b;
}

// A user action on the link; `text` is the new name of a rename.
inline void applyLinkAction(LinkRig& rig, std::uint8_t what, std::uint8_t p, std::string_view text)
{
    link::DeviceLink& l = rig.link;
    const int preset = 1 + p % kPresetCount;
    switch (what % linkaction::kCount) {
    case linkaction::kConnect: (void)l.connect(deviceRow()); break;
    case linkaction::kBackup: (void)l.backupToFile("/b.bak", "b.bak"); break;
    case linkaction::kRestore: (void)l.restoreFromFile(validBackupFile(), "r.bak"); break;
    case linkaction::kLoadPresetFile: (void)l.loadPresetFile(preset, validPresetFile()); break;
    case linkaction::kSavePresetFile: (void)l.savePresetToFile(preset, "/p.preset"); break;
    case linkaction::kEventLog: (void)l.requestEventLog(); break;
    case linkaction::kDebugRecords: l.requestDebugRecords(); break;
    case linkaction::kRecall: (void)l.recall(preset, p & 0x80); break;
    case linkaction::kDisconnect: l.disconnect(); break;
    case linkaction::kStoreAs: (void)(p & 0x80 ? l.store() : l.storeAs(preset)); break;
    case linkaction::kProbe: l.sendProbe(p & 1 ? "stop" : "777"); break;
    case linkaction::kRename: l.rename(std::string(text)); break;
    }
}

// What the console's discovery service does with an answer datagram.
inline void discoveryAnswer(LinkRig& rig, link::DeviceList& devices, ByteSpan datagram)
{
    const auto pairs = parseSearchAnswer(datagram);
    if (!pairs)
        return;
    const auto outcome = devices.handleAnswer(*pairs, "127.0.0.1", rig.clock.now());
    if (!outcome.roundTripMs)
        rig.link.channel().roundTrip(std::nullopt);
    else if (rig.link.connectedDevice() && rig.link.connectedDevice()->mac == slpValue(*pairs, "MAC"))
        rig.link.channel().roundTrip(outcome.roundTripMs);
}

// An answer made from the last request sent to `port`: the request cut or zero-extended to
// `length` bytes, with `patch` written at `offset` (clipped). An echo with the request's length
// and no patch is what the device sends back for a restore package.
inline Bytes answerFromRequest(const Bytes& request, std::size_t length, std::size_t offset, ByteSpan patch)
{
    Bytes d(request.begin(), request.begin() + static_cast<std::ptrdiff_t>(std::min(request.size(), length)));
    d.resize(length, 0);
    for (std::size_t i = 0; i < patch.size() && offset + i < d.size(); ++i)
        d[offset + i] = patch[i];
    return d;
}

} // namespace zax::fuzz
