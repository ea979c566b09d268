// Any datagram as a discovery answer: at most twenty pairs, lookups and version parsing safe.
#include "protocol/Discovery.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto pairs = zax::parseSearchAnswer(zax::ByteSpan(data, size));
    if (pairs) {
        if (pairs->size() > zax::kMaxSlpPairs)
            std::abort();
        (void)zax::parseVersionText(zax::slpValue(*pairs, "VER"));
        (void)zax::parseAppTime(zax::slpValue(*pairs, "APP_Time"));
    }
    return 0;
}
