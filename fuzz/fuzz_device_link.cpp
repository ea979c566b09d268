// A connected link fed any sequence of datagrams from the device's ports, discovery answers, timer
// ticks and user actions. Besides staying inside every datagram, the link must keep its change
// ids monotonic (they only fall back to 0 when the link is reset), its counters in range, and
// every file it writes readable again (checked by the fake file writer).

#include "FuzzInput.h"
#include "LinkParts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zax;
    using namespace zax::fuzz;
    Input in(data, size);
    LinkRig rig;
    link::DeviceLink& l = rig.link;
    link::DeviceList devices(kAppVersion);
    if (!l.connect(deviceRow()))
        fail("a fresh link refused to connect");

    for (int steps = 0; !in.empty() && steps < 4096; ++steps) {
        const std::uint32_t idBefore = l.channel().lastSynchronisedId();
        const std::uint8_t op = in.byte() % linkop::kCount;
        if (op < linkop::kAnswer) {
            l.onDatagram(kLinkSourcePorts[op], in.chunk());
        } else if (op < linkop::kDiscovery) {
            const std::uint16_t port = kAnswerPorts[op - linkop::kAnswer];
            const std::size_t length = in.u16();
            const std::size_t offset = in.u16();
            const Bytes d = answerFromRequest(rig.transport.lastTo(port), length, offset, in.chunk());
            l.onDatagram(port, d);
        } else {
            switch (op) {
            case linkop::kDiscovery: discoveryAnswer(rig, devices, in.chunk()); break;
            case linkop::kSendTick: l.sendTimerTick(); break;
            case linkop::kReplyTick:
                rig.replyDue = false;
                l.replyTimerTick();
                break;
            case linkop::kWatchdog: l.watchdogTick(); break;
            case linkop::kTransferTick: l.transferTimerTick(); break;
            case linkop::kDelayedRefresh:
                if (rig.refreshDue) {
                    rig.refreshDue = false;
                    l.delayedRefreshFired();
                }
                break;
            case linkop::kAction: {
                const std::uint8_t what = in.byte();
                const std::uint8_t p = in.byte();
                applyLinkAction(rig, what, p, what % linkaction::kCount == linkaction::kRename ? in.text() : std::string_view{});
                break;
            }
            case linkop::kAdvance: rig.clock.mono += in.u16(); break;
            }
        }

        // Change ids only fall back when the link is reset, and then to 0.
        const std::uint32_t idAfter = l.channel().lastSynchronisedId();
        ZAX_FUZZ_CHECK(idAfter >= idBefore || idAfter == 0);
        ZAX_FUZZ_CHECK(l.channel().missCounter() >= 0 && l.channel().missCounter() <= link::kMissLimit);
        ZAX_FUZZ_CHECK(l.model().currentPreset() >= 1 && l.model().currentPreset() <= kPresetCount);
        ZAX_FUZZ_CHECK(l.transfer().busy() == (l.transfer().inFlight() != nullptr));
        ZAX_FUZZ_CHECK(l.channel().retryPeriod() > 0 && l.channel().transferRetryPeriod() > 0);
    }
    return 0;
}
