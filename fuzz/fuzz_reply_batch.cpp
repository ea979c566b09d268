// Any datagram as a reply batch: at most twenty entries, no text longer than its slot.
#include "protocol/ReplyBatch.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto list = zax::parseReplyBatch(zax::ByteSpan(data, size));
    if (list) {
        if (list->count < 0 || list->count > zax::kReplySlots)
            std::abort();
        for (const auto& slot : list->entries)
            if (slot.text.size() > zax::kReplyTextMax)
                std::abort();
    }
    (void)zax::parseKeepAliveAnswer(zax::ByteSpan(data, size));
    return 0;
}
