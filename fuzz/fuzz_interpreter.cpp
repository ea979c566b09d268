// Any byte string as a device-reported command: the interpreter must never read or write outside
// the image and the configuration, and a rejected command must leave both untouched.
#include "protocol/Interpreter.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    zax::ConfigMap image = zax::defaultPreset();
    zax::GlobalConfig config;
    zax::ChangedOffsets changed;
    const int rc = zax::applyCommand(text, image, config, changed);
    if (rc != 0 && (!changed.empty() || !(image == zax::defaultPreset()) || !(config == zax::GlobalConfig{})))
        std::abort();
    for (auto o : changed)
        if (o < -1 || o >= static_cast<std::int32_t>(zax::kConfigMapSize))
            std::abort();
    return 0;
}
