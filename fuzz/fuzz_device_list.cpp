// The discovery list fed any sequence of answer datagrams and ageing ticks. It keeps one row per
// MAC address, sorted by caption, each with its lives left; an answer is listed exactly when its
// version reads, and the row it names is the row of its MAC address.

#include "FuzzInput.h"

#include "link/DeviceList.h"
#include "protocol/Discovery.h"
#include "protocol/Message.h"

#include <set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zax;
    using namespace zax::fuzz;
    Input in(data, size);
    link::DeviceList list(kAppVersion);
    LocalTime now{2026, 3, 10, 8, 0, 0, 0};

    for (int steps = 0; !in.empty() && steps < 1024; ++steps) {
        const std::uint8_t op = in.byte();
        if (op % 4 == 3) {
            list.age();
        } else {
            now.millisecond = op % 4 == 2 ? in.byte() % 1000 : now.millisecond;
            const auto pairs = parseSearchAnswer(in.chunk());
            if (!pairs)
                continue;
            ZAX_FUZZ_CHECK(pairs->size() <= kMaxSlpPairs);
            const auto outcome = list.handleAnswer(*pairs, "127.0.0.1", now);
            ZAX_FUZZ_CHECK(outcome.listed == parseVersionText(slpValue(*pairs, "VER")).has_value());
            ZAX_FUZZ_CHECK(outcome.roundTripMs.has_value() == parseAppTime(slpValue(*pairs, "APP_Time")).has_value());
            if (outcome.listed) {
                ZAX_FUZZ_CHECK(outcome.row >= 0 && static_cast<std::size_t>(outcome.row) < list.rows().size());
                const link::DeviceData& row = list.rows()[static_cast<std::size_t>(outcome.row)];
                ZAX_FUZZ_CHECK(row.mac == slpValue(*pairs, "MAC"));
                ZAX_FUZZ_CHECK(!row.name.empty() && row.headerName().size() <= std::max<std::size_t>(16, row.device.size()));
                ZAX_FUZZ_CHECK(row.mark == "YES" || row.mark == "YELLOW" || row.mark.size() == 8);
                (void)rowColour(row, "02:5A:58:00:00:01", false);
                (void)row.subItems();
            }
        }
        std::set<std::string> macs;
        for (std::size_t i = 0; i < list.rows().size(); ++i) {
            const link::DeviceData& r = list.rows()[i];
            ZAX_FUZZ_CHECK(macs.insert(r.mac).second);
            ZAX_FUZZ_CHECK(r.timeToLive >= 1 && r.timeToLive <= 4);
            ZAX_FUZZ_CHECK(i == 0 || !(r.caption() < list.rows()[i - 1].caption()));
            ZAX_FUZZ_CHECK(r.links >= 0 && r.links < 1000000);
        }
    }
    return 0;
}
