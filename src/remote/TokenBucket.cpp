#include "remote/TokenBucket.h"

#include <algorithm>

namespace zax::remote {

TokenBucket::TokenBucket(double perSecond, double burst)
    : m_perMs(perSecond / 1000.0)
    , m_burst(burst)
    , m_tokens(burst)
{
}

bool TokenBucket::take(std::int64_t nowMs)
{
    if (!m_started) {
        m_started = true;
        m_lastMs = nowMs;
    }
    // A clock that steps back refills nothing rather than draining the bucket.
    if (nowMs > m_lastMs) {
        m_tokens = std::min(m_burst, m_tokens + static_cast<double>(nowMs - m_lastMs) * m_perMs);
        m_lastMs = nowMs;
    }
    if (m_tokens < 1.0)
        return false;
    m_tokens -= 1.0;
    return true;
}

} // namespace zax::remote
