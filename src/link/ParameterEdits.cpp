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

// The masked value of a password in a published change: the change model never holds a secret.
constexpr std::string_view kMasked = "***";

EditResult ParameterEdits::edit(std::string_view key, std::string_view value, bool inGesture, SendMode mode)
{
    return apply(key, value, mode, [&] { return groupFor(key, inGesture); });
}

EditResult ParameterEdits::follow(GroupId group, std::string_view key, std::string_view value)
{
    return apply(key, value, SendMode::Queued, [group] { return std::pair{Origin::Link, group}; });
}

EditResult ParameterEdits::apply(std::string_view key, std::string_view value, SendMode mode,
                                 const std::function<std::pair<Origin, GroupId>()>& groupOf)
{
    // Controls changed by a refresh from the image must not send anything back.
    if (m_model.refreshFlag)
        return {EditResult::Status::Refreshing, Refusal::None};
    const bool secret = isSecretKey(key);
    const auto before = secret ? std::nullopt : readKey(m_model.live, m_model.config, key);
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
    const auto [origin, group] = groupOf();
    if (mode == SendMode::Queued)
        m_channel.queuedSend(message);
    else
        m_channel.directSend(message);

    std::vector<Change> changes;
    if (secret) {
        changes.push_back({std::string(key), std::string(kMasked), std::string(kMasked), origin, group, {}});
    } else if (const auto after = readKey(m_model.live, m_model.config, key); before && after && before->size() == after->size()) {
        for (std::size_t i = 0; i < after->size(); ++i) {
            if ((*before)[i].second != (*after)[i].second)
                changes.push_back({(*after)[i].first, (*before)[i].second, (*after)[i].second, origin, group, {}});
        }
    } else {
        // A key the image cannot read back: what was sent is all that is known.
        changes.push_back({std::string(key), std::string(), std::string(value), origin, group, {}});
    }
    m_feed.publish(std::move(changes));
    return {};
}

std::pair<Origin, GroupId> ParameterEdits::groupFor(std::string_view key, bool inGesture)
{
    if (m_scope)
        return {m_scope->origin, m_scope->group};
    if (m_gesture && m_gesture->key == key) {
        const GroupId g = m_gesture->group;
        if (!inGesture)
            m_gesture.reset(); // the gesture's last edit
        return {Origin::User, g};
    }
    const GroupId g = m_feed.newGroup();
    m_gesture.reset(); // another control took over
    if (inGesture)
        m_gesture = Gesture{std::string(key), g};
    return {Origin::User, g};
}

void ParameterEdits::endGesture(const std::string& key)
{
    if (m_gesture && m_gesture->key == key)
        m_gesture.reset();
}

ParameterEdits::Group ParameterEdits::group(Origin origin, std::string label)
{
    if (m_scope) {
        ++m_scope->depth;
        return Group(this);
    }
    m_scope = Scope{origin, m_feed.newGroup(), 1};
    if (!label.empty())
        m_feed.setGroupLabel(m_scope->group, std::move(label));
    return Group(this);
}

ParameterEdits::Group::~Group()
{
    if (m_edits && m_edits->m_scope && --m_edits->m_scope->depth == 0)
        m_edits->m_scope.reset();
}

GroupId ParameterEdits::Group::id() const
{
    return m_edits && m_edits->m_scope ? m_edits->m_scope->group : 0;
}

void ParameterEdits::replaceLive(const ConfigMap& image, Origin origin, std::string label)
{
    const auto scope = group(origin, std::move(label));
    std::vector<FieldDifference> differences = differingFields(m_model.live, m_model.config, image, m_model.config);
    m_model.live = image;
    m_feed.publish(changesOf(std::move(differences), m_scope->origin, m_scope->group));
}

} // namespace zax::link
