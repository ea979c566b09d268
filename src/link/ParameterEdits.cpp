#include "link/ParameterEdits.h"

#include "protocol/Commands.h"
#include "protocol/Interpreter.h"
#include "protocol/ValueReadback.h"

#include <algorithm>

namespace zax::link {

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
    if (const Refusal why = interpretCommand(message, m_model.live, m_model.config, changed); why != Refusal::None)
        return {EditResult::Status::Refused, why};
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
