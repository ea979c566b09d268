// The synchronisation of device-side changes fed any interleaving of announced ids, reply
// batches (parsed from datagrams or built from ids), reply-timer runs, holds and resets, as the
// control channel drives it. No change may be skipped: entries reach the image strictly one after
// the other (each one the id after the last applied one), and the last synchronised id never
// falls except when the ids are reset, and then to 0.

#include "FuzzInput.h"
#include "LinkParts.h"

#include "link/ChangeSync.h"
#include "protocol/ReplyBatch.h"

namespace {

using namespace zax;
using namespace zax::fuzz;

enum Op : std::uint8_t { Announce, Datagram, Built, Timer, Hold, Release, Reset, Clear, Baseline, kOps };

// A batch of up to twenty entries near `base`, so that runs, repeats and gaps are all likely.
ReplyMsgList builtBatch(Input& in, std::uint32_t base)
{
    ReplyMsgList b;
    b.count = in.byte() % (kReplySlots + 1);
    for (int i = 0; i < b.count; ++i) {
        auto& slot = b.entries[static_cast<std::size_t>(i)];
        const std::uint8_t v = in.byte();
        slot.id = v == 0xFF ? in.u32() : base + (v & 0x3F) - 8;
        slot.text = (v & 0x40) ? "[]" : "[input<1>.mute=on]";
    }
    return b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    FakeClock clock;
    CaptureSink sink;
    link::DebugLog log(sink, clock);
    link::ChangeSync sync(log);

    for (int steps = 0; !in.empty() && steps < 4096; ++steps) {
        const std::uint32_t before = sync.lastSynchronisedId();
        bool reset = false;
        switch (in.byte() % kOps) {
        case Announce: {
            const std::uint8_t v = in.byte();
            (void)sync.announced(v == 0xFF ? in.u32() : before + v % 32 - 4);
            break;
        }
        case Datagram:
            if (auto batch = parseReplyBatch(in.chunk()))
                sync.batchArrived(std::move(*batch));
            break;
        case Built: sync.batchArrived(builtBatch(in, before)); break;
        case Timer:
            // The reply timer runs only when armed, as the binding starts it.
            if (!sync.timerArmed())
                break;
            sync.disarmTimer();
            (void)sync.processWaiting([&](const ReplyMsgList::Slot& entry) {
                ZAX_FUZZ_CHECK(entry.id == sync.lastSynchronisedId() + 1);
            });
            ZAX_FUZZ_CHECK(sync.waitingBatches() == 0);
            break;
        case Hold: sync.hold(); break;
        case Release: sync.release(); break;
        case Reset:
            sync.resetIds();
            reset = true;
            break;
        case Clear:
            sync.clear();
            reset = true;
            break;
        case Baseline:
            // The link adopts a baseline only for a fresh connection, before any answer counted.
            if (sync.awaitingFirstAnswer() && sync.lastSynchronisedId() == 0)
                sync.adoptBaseline(in.u32());
            break;
        }
        const std::uint32_t after = sync.lastSynchronisedId();
        if (reset)
            ZAX_FUZZ_CHECK(after == 0 && sync.awaitingFirstAnswer());
        else
            ZAX_FUZZ_CHECK(after >= before);
    }
    return 0;
}
