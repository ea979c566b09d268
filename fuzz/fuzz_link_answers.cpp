// Preset reads and flash transfers fed any answers: raw datagrams, or answers made from the
// request in flight with any length and any bytes patched in. An answer is taken only when it
// echoes the request in flight, and then exactly one request is done; a preset part writes only
// the four records it carries; a finished backup holds exactly the pages that were accepted; the
// files written load again (checked by the fake file writer).

#include "FuzzInput.h"
#include "LinkParts.h"

#include "link/ControlChannel.h"
#include "link/FlashTransfer.h"
#include "link/PresetReader.h"
#include "presets/FieldTable.h"
#include "presets/PresetFile.h"
#include "presets/TransferPackages.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

using namespace zax;
using namespace zax::fuzz;

enum Op : std::uint8_t {
    ReadPreset,
    LinkRequest,
    BaselineAnswered,
    ReaderAnswer,
    StartBackup,
    StartRestore,
    StartPresetLoad,
    Save,
    Load,
    TimerTick,
    RoundTrip,
    kOps
};

// A valid file with a few patches from the input: damaged blocks, foreign tables, odd sequences.
Bytes patched(Bytes file, Input& in)
{
    for (int n = in.byte() % 4; n > 0; --n) {
        const std::size_t at = in.u32() % file.size();
        const ByteSpan patch = in.chunk();
        for (std::size_t i = 0; i < patch.size() && at + i < file.size(); ++i)
            file[at + i] = patch[i];
    }
    return file;
}

// A datagram as it stands in the input, or an answer made from the last request to its port.
Bytes datagram(Input& in, const Bytes& lastRequest)
{
    if (in.byte() & 1) {
        const ByteSpan raw = in.chunk();
        return Bytes(raw.begin(), raw.end());
    }
    const std::size_t length = in.u16(), offset = in.u16();
    return answerFromRequest(lastRequest, length, offset, in.chunk());
}

struct Rig {
    DeviceModel model;
    FakeTransport transport;
    FakeClock clock;
    CaptureSink sink;
    link::DebugLog log{sink, clock};
    link::LinkEvents events;
    CheckedFiles files;
    link::ControlChannel channel{model, transport, log, events};
    link::PresetReader reader{model, channel, log, events};
    link::FlashTransfer transfer{model, channel, reader, log, events, files};

    Rig()
    {
        reader.armTransferTimer = [this] { transfer.armCountdown(); };
        channel.resetForConnection();
    }
};

// Records of `kind` other than channels first … first + 3, in every preset and the live image.
bool onlyPartChanged(const DeviceModel& before, const DeviceModel& after, int preset, RecordKind kind, int first)
{
    for (int p = 1; p <= kPresetCount; ++p)
        for (RecordKind k : {RecordKind::Input, RecordKind::Output})
            for (int ch = 1; ch <= kMaxChannels; ++ch) {
                if (p == preset && k == kind && ch >= first && ch < first + 4)
                    continue;
                const ByteSpan a = recordBytes(before.preset(p), k, ch), b = recordBytes(after.preset(p), k, ch);
                if (!std::equal(a.begin(), a.end(), b.begin()))
                    return false;
            }
    return before.live == after.live;
}

void readerAnswer(Rig& rig, ByteSpan d)
{
    const std::size_t pending = rig.reader.pending();
    const TPackage* request = rig.reader.inFlight();
    const Bytes asked = request ? request->payload : Bytes{};
    const bool linkPort = request && request->port == kLinkPort;
    const DeviceModel before = rig.model;
    const bool taken = rig.reader.handleAnswer(d);
    if (!taken)
        return;
    ZAX_FUZZ_CHECK(linkPort && rig.reader.pending() == pending - 1);
    const ByteSpan a = d.first(std::min(d.size(), kPresetAnswerMax));
    ZAX_FUZZ_CHECK(a.size() >= asked.size() && packageNumber(a) == packageNumber(asked)
                   && packagePart(a) == packagePart(asked));
    const std::uint32_t number = packageNumber(a), part = packagePart(a);
    const std::uint32_t q = number == kCurrentPreset ? static_cast<std::uint32_t>(before.currentPreset()) : number;
    const ByteSpan payload = a.subspan(kPackageHeaderSize);
    if ((q & 0x7F) == 0 && part == static_cast<std::uint32_t>(LinkBlock::GlobalConfig)) {
        ZAX_FUZZ_CHECK(std::equal(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(std::min(payload.size(), kGlobalConfigSize)),
                                  rig.model.config.bytes.begin()));
    } else if (q >= 1 && q <= kPresetCount && part < 8 && rig.reader.pending() > 0) {
        // (the last part of a read also loads the live image)
        ZAX_FUZZ_CHECK(onlyPartChanged(before, rig.model, static_cast<int>(q), part < 4 ? RecordKind::Input : RecordKind::Output,
                                       4 * static_cast<int>(part % 4) + 1));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Bytes backup = [] {
        DeviceModel m;
        return makeOfflineBackup(m).bytes();
    }();
    static const Bytes presetFile = encodePresetFile(defaultPreset());

    Input in(data, size);
    Rig rig;
    std::map<std::uint32_t, Bytes> pages; // pages accepted by the backup in progress

    for (int steps = 0; !in.empty() && steps < 4096; ++steps) {
        const bool backupRunning = rig.transfer.kind() == link::TransferKind::Backup;
        const std::size_t pending = rig.transfer.pending();
        switch (in.byte() % kOps) {
        case ReadPreset: {
            const std::uint8_t p = in.byte();
            const std::uint32_t preset = p & 0x80 ? kCurrentPreset : 1u + p % kPresetCount;
            rig.reader.readPreset(preset, in.byte() & 1, static_cast<link::ReadPurpose>(in.byte() % 3), "/r.preset");
            break;
        }
        case LinkRequest:
            rig.reader.appendLinkRequest(in.flag() ? LinkBlock::DeviceInfo : LinkBlock::GlobalConfig, in.byte() & 1);
            break;
        case BaselineAnswered: rig.reader.baselineAnswered(); break;
        case ReaderAnswer: readerAnswer(rig, datagram(in, rig.transport.lastTo(kLinkPort))); break;
        case StartBackup:
            if (!rig.transfer.busy())
                pages.clear();
            rig.transfer.startBackup("/b.bak", "b.bak", kAppVersion, {2, 0x5A, 0x58, 0, 0, 1});
            break;
        case StartRestore: {
            const auto image = BackupImage::fromBytes(patched(backup, in));
            rig.transfer.startRestore(*image, image->header().config);
            break;
        }
        case StartPresetLoad: {
            const int preset = 1 + in.byte() % kPresetCount;
            rig.transfer.startPresetLoad(preset, patched(presetFile, in));
            break;
        }
        case Save: {
            const Bytes d = datagram(in, rig.transport.lastTo(kBackupPort));
            // A backup keeps several page requests in flight: an answer may take any of them.
            std::vector<std::uint32_t> requested;
            for (std::size_t i = 0; i < rig.transfer.sentCount(); ++i)
                requested.push_back(packageNumber(rig.transfer.package(i).payload));
            rig.transfer.saveAnswer(d);
            if (rig.transfer.pending() != pending || (backupRunning && rig.transfer.kind() != link::TransferKind::Backup)) {
                ZAX_FUZZ_CHECK(backupRunning && rig.transfer.pending() == pending - 1);
                ZAX_FUZZ_CHECK(d.size() >= kSaveAnswerSize);
                const std::uint32_t address = packageNumber(d);
                ZAX_FUZZ_CHECK(std::find(requested.begin(), requested.end(), address) != requested.end());
                pages[address].assign(d.begin() + kSaveRequestSize, d.begin() + kSaveAnswerSize);
            }
            break;
        }
        case Load: {
            const Bytes d = datagram(in, rig.transport.lastTo(kRestorePort));
            const TPackage* request = rig.transfer.inFlight();
            const Bytes sent = request ? request->payload : Bytes{};
            rig.transfer.loadAnswer(d);
            if (rig.transfer.pending() != pending) {
                ZAX_FUZZ_CHECK(rig.transfer.pending() == pending - 1 && !backupRunning);
                ZAX_FUZZ_CHECK(d.size() >= kPackageHeaderSize && std::equal(d.begin(), d.begin() + kPackageHeaderSize, sent.begin()));
            }
            break;
        }
        case TimerTick: rig.transfer.timerTick(); break;
        case RoundTrip: rig.channel.roundTrip(in.u16() % 2000); break;
        }

        // A backup that has just finished holds exactly the pages that were accepted.
        if (backupRunning && rig.transfer.kind() == link::TransferKind::None && rig.transfer.lastBackup()
            && rig.files.files.count("/b.bak")) {
            const ByteSpan flash = rig.transfer.lastBackup()->flash();
            ZAX_FUZZ_CHECK(pages.size() == static_cast<std::size_t>(kBackupPages));
            for (const auto& [address, page] : pages)
                ZAX_FUZZ_CHECK(std::equal(page.begin(), page.end(), flash.begin() + static_cast<std::ptrdiff_t>(flashOffset(address))));
            rig.files.files.erase("/b.bak");
            pages.clear();
        }
        ZAX_FUZZ_CHECK(rig.transfer.busy() == (rig.transfer.inFlight() != nullptr));
        ZAX_FUZZ_CHECK(rig.transfer.pending() <= pending || pending == 0);
    }
    return 0;
}
