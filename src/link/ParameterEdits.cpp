#include "link/ParameterEdits.h"

#include "protocol/Commands.h"
#include "protocol/Interpreter.h"
#include "protocol/Message.h"
#include "protocol/ValueCodec.h"
#include "protocol/ValueReadback.h"

#include <algorithm>
#include <charconv>

namespace zax::link {

namespace {
// The names shared by all presets ("config.input<3>.name") live in the configuration block; the
// interpreter, which applies what the device reports, has no such three-segment key, so the edit
// path writes them itself.
bool writeGlobalName(DeviceModel& m, std::string_view key, std::string_view value)
{
    for (const bool input : {true, false}) {
        const std::string_view side = input ? "config.input<" : "config.output<";
        if (!startsWithIgnoreCase(key, side))
            continue;
        const auto close = key.find('>');
        if (close == std::string_view::npos || !equalsIgnoreCase(key.substr(close + 1), ".name"))
            return false;
        int k = 0;
        const std::string_view digits = key.substr(side.size(), close - side.size());
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
        if (ec != std::errc() || end != digits.data() + digits.size() || k < 1 || k > 16)
            return false;
        const std::string_view name = cutText(value, 6);
        if (input)
            m.config.setGlobalInputName(k, name);
        else
            m.config.setGlobalOutputName(k, name);
        return true;
    }
    return false;
}
} // namespace

EditResult ParameterEdits::edit(std::string_view key, std::string_view value, bool inGesture, SendMode mode)
{
    // Controls changed by a refresh from the image must not send anything back.
    if (m_model.refreshFlag)
        return {EditResult::Status::Refreshing, Refusal::None};
    ParameterEdit e;
    e.key = std::string(key);
    e.value = std::string(value);
    e.inGesture = inGesture;
    e.mode = mode;
    if (auto before = readKey(m_model.live, m_model.config, key))
        e.before = std::move(*before);
    const std::string message = keyCommand(key, value);
    ChangedOffsets changed;
    // The interpreter leaves the password field alone (a device reports only "need password"); a
    // password set here is kept encoded, so that the system page does not ask for it again.
    if (equalsIgnoreCase(key, "config.admin_password"))
        m_model.config.setAdminPassword(cutText(value, gc::adminPasswordWidth));
    if (!writeGlobalName(m_model, key, value)) {
        if (const Refusal why = interpretCommand(message, m_model.live, m_model.config, changed); why != Refusal::None)
            return {EditResult::Status::Refused, why};
    }
    if (mode == SendMode::Queued)
        m_channel.queuedSend(message);
    else
        m_channel.directSend(message);
    for (EditListener* l : m_listeners)
        l->parameterEdited(e);
    return {};
}

void ParameterEdits::endGesture(const std::string& key)
{
    for (EditListener* l : m_listeners)
        l->gestureEnded(key);
}

void ParameterEdits::removeListener(EditListener* l)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), l), m_listeners.end());
}

} // namespace zax::link
