#pragma once
// The link layer's clock, read from the system.

#include "link/LinkPorts.h"

namespace zax::platform {

class SystemClock : public link::Clock {
public:
    LocalTime now() const override;
    std::int64_t monotonicMs() const override;
};

} // namespace zax::platform
