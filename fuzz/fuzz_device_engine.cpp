// The simulated device fed any sequence of datagrams on any of its ports from a few hosts, with
// time moving and its periodic work running. What it sends must be what a console can read on
// the port it comes from, its change ids only grow, and the state it saves must load again into
// a device that holds the same presets and configuration.

#include "FuzzInput.h"

#include "device/DeviceEngine.h"
#include "presets/BackupImage.h"
#include "protocol/Discovery.h"
#include "protocol/Message.h"
#include "protocol/ReplyBatch.h"

#include <string_view>

namespace {

using namespace zax;
using namespace zax::fuzz;

constexpr std::uint16_t kPorts[] = {kDiscoveryPort, kControlPort,     kLinkPort,    kStorePort, kLogPort,
                                    kDebugRecordPort, kRestorePort, kBackupPort, kLedTestPort};
constexpr std::size_t kPortCount = std::size(kPorts);

const device::Peer kPeers[] = {{"127.0.0.1", 50000}, {"127.0.0.1", 50010}, {"127.0.0.3", 40000}};

void checkOutgoing(const device::Outgoing& o)
{
    const ByteSpan d = o.data;
    switch (o.fromPort) {
    case kControlPort: {
        const std::string_view t(reinterpret_cast<const char*>(d.data()), d.size());
        if (auto batch = parseReplyBatch(d)) {
            ZAX_FUZZ_CHECK(batch->count > 0);
            for (int i = 0; i < batch->count; ++i)
                ZAX_FUZZ_CHECK(batch->entries[static_cast<std::size_t>(i)].id != 0);
        } else if (!parseKeepAliveAnswer(d)) {
            ZAX_FUZZ_CHECK(t.starts_with("[TAVO_ZAX|"));
        }
        break;
    }
    case kDiscoveryPort: ZAX_FUZZ_CHECK(parseSearchAnswer(d).has_value()); break;
    case kLinkPort: ZAX_FUZZ_CHECK(d.size() >= kPackageHeaderSize && d.size() <= kPresetAnswerMax); break;
    case kLogPort: ZAX_FUZZ_CHECK(parseLogAnswer(d).has_value()); break;
    case kBackupPort: ZAX_FUZZ_CHECK(parseSaveAnswer(d).has_value()); break;
    case kDebugRecordPort: ZAX_FUZZ_CHECK(d.size() == kDebugAnswerSize); break;
    case kRestorePort: ZAX_FUZZ_CHECK(d.size() >= kPackageHeaderSize); break;
    case kProbeTextPort: ZAX_FUZZ_CHECK(!d.empty() && d.size() <= 1024); break;
    default: fail("a datagram from a port the device does not answer from");
    }
    ZAX_FUZZ_CHECK(d.size() <= TPackage::kMaxPayload || o.fromPort == kDiscoveryPort);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    device::DeviceOptions options;
    options.password = in.flag() ? "1234" : "";
    options.historyInBatches = in.flag();
    device::DeviceEngine engine(options, 800000000);
    std::int64_t now = 0;

    for (int steps = 0; !in.empty() && steps < 4096; ++steps) {
        const std::uint32_t newestBefore = engine.newestChangeId();
        const std::uint8_t op = in.byte();
        std::vector<device::Outgoing> out;
        if (op % (kPortCount + 1) == kPortCount) {
            now += in.u16();
            out = engine.tick(now);
        } else {
            const device::Peer& peer = kPeers[(op / (kPortCount + 1)) % std::size(kPeers)];
            out = engine.receive(kPorts[op % (kPortCount + 1)], peer, in.chunk(), now);
        }
        for (const auto& o : out)
            checkOutgoing(o);
        ZAX_FUZZ_CHECK(engine.newestChangeId() >= newestBefore);
        ZAX_FUZZ_CHECK(engine.changesKept() <= 2000);
        ZAX_FUZZ_CHECK(engine.model().currentPreset() >= 1 && engine.model().currentPreset() <= kPresetCount);
    }

    // The saved state is a backup file this program reads, and a device started from it holds
    // the same presets and configuration.
    const Bytes state = engine.saveState();
    ZAX_FUZZ_CHECK(readBackupFile(state).error == BackupFileError::None);
    device::DeviceEngine again(options, 900000000, state);
    for (int p = 1; p <= kPresetCount; ++p)
        ZAX_FUZZ_CHECK(again.model().preset(p) == engine.model().preset(p));
    ZAX_FUZZ_CHECK(again.model().currentPreset() == engine.model().currentPreset());
    // A password given on the command line replaces the stored one; otherwise it is kept too. The
    // block size is set at start-up whatever a restore wrote there.
    if (options.password.empty()) {
        GlobalConfig restarted = again.configForHosts(), running = engine.configForHosts();
        running.setBlockSize(restarted.blockSize());
        ZAX_FUZZ_CHECK(restarted == running);
    }
    return 0;
}
