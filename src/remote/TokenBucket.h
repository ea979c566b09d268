#pragma once
// Throttling of clients that flood: a token bucket driven by a millisecond time the caller gives.

#include <cstdint>

namespace zax::remote {

// Allows `perSecond` events a second on average and bursts of up to `burst`.
class TokenBucket {
public:
    TokenBucket(double perSecond, double burst);
    // Takes one token; false when none is left (the event is to be dropped).
    bool take(std::int64_t nowMs);

private:
    double m_perMs;
    double m_burst;
    double m_tokens;
    std::int64_t m_lastMs = 0;
    bool m_started = false;
};

} // namespace zax::remote
