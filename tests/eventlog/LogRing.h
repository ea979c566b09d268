#pragma once
// A log ring for tests; entries written one after another from a chosen index, as the device does.

#include "eventlog/EventLog.h"

namespace zax::test {

struct Ring {
    Bytes bytes = Bytes(kLogRingSize, 0xFF);
    int next = 0;

    void set(int index, std::uint32_t time, std::uint16_t code, std::uint16_t p = 0)
    {
        writeU32(bytes, 8 * static_cast<std::size_t>(index), time);
        writeU32(bytes, 8 * static_cast<std::size_t>(index) + 4, code | (static_cast<std::uint32_t>(p) << 16));
    }
    Ring& add(std::uint32_t time, std::uint16_t code, std::uint16_t p = 0)
    {
        set(next, time, code, p);
        next = (next + 1) % kLogEntries;
        return *this;
    }
    // The four entries of a time synchronisation for run offset v.
    Ring& sync(std::uint32_t time, std::uint64_t v)
    {
        return add(time, 20).add(time, 21, static_cast<std::uint16_t>(v >> 32))
            .add(time, 22, static_cast<std::uint16_t>(v >> 16)).add(time, 23, static_cast<std::uint16_t>(v));
    }
};

} // namespace zax::test
