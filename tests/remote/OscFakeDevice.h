#pragma once
// A device for the OSC tests: the application's own model and interpreter behind the hooks, so
// that a value the mapping writes is one the device takes, and the values read are the device's
// own texts.

#include "protocol/Commands.h"
#include "protocol/DeviceModel.h"
#include "protocol/Interpreter.h"
#include "protocol/ValueReadback.h"
#include "remote/OscSession.h"

#include <string>
#include <utility>
#include <vector>

namespace zax::test {

struct OscFakeDevice {
    DeviceModel model;
    std::vector<std::pair<std::string, std::string>> edits; // the edits taken, in order
    std::vector<int> recalls;
    std::string token = "s3cret";
    std::string refusedKey; // a key whose edits are refused, as a device busy with it would

    std::optional<std::string> value(const std::string& key) const
    {
        auto pairs = readKey(model.live, model.config, key);
        if (!pairs || pairs->size() != 1)
            return std::nullopt;
        return pairs->front().second;
    }

    bool edit(const std::string& key, const std::string& v)
    {
        ChangedOffsets changed;
        if (key == refusedKey)
            return false;
        if (interpretCommand(keyCommand(key, v), model.live, model.config, changed) != Refusal::None)
            return false;
        edits.emplace_back(key, v);
        return true;
    }

    remote::OscHooks hooks(bool tokenRequired = false)
    {
        remote::OscHooks h;
        h.value = [this](const std::string& k) { return value(k); };
        h.edit = [this](const std::string& k, const std::string& v) { return edit(k, v); };
        h.recall = [this](int preset) {
            if (preset < 1 || preset > kPresetCount)
                return false;
            recalls.push_back(preset);
            return true;
        };
        h.tokenMatches = [this](const std::string& t) { return t == token; };
        h.tokenRequired = tokenRequired;
        return h;
    }
};

} // namespace zax::test
