/*
 * Plans a settings copy from differingFields. It drops configuration keys and keys of other
 * channels, then sorts the rest by whether the target has the channels a key names.
 */
#include "protocol/FieldCopy.h"

namespace zax {

bool keyOfChannel(std::string_view key, CopiedChannel channel)
{
    // The closing ">" keeps "input<1>." from matching keys of input 12.
    const std::string prefix =
        std::string(channel.output ? "output<" : "input<") + std::to_string(channel.channel) + ">.";
    return key.starts_with(prefix);
}

CopyPlan planCopy(const ConfigMap& source, const ConfigMap& target, std::optional<CopiedChannel> channel,
                  int targetInputs, int targetOutputs)
{
    // Both sides are read with one configuration: no configuration key can differ, so none is sent.
    const GlobalConfig config;
    CopyPlan plan;
    for (FieldDifference& d : differingFields(target, config, source, config)) {
        if (d.key.starts_with("config."))
            continue;
        if (channel && !keyOfChannel(d.key, *channel))
            continue;
        const KeyChannels named = highestChannels(d.key);
        // A key naming input 5 goes to leftOut when the target has only 4 inputs.
        if (named.input > targetInputs || named.output > targetOutputs)
            plan.leftOut.push_back(std::move(d.key));
        else
            plan.fields.push_back(std::move(d));
    }
    return plan;
}

} // namespace zax
