/*
 * Keeps one Sender record per IP address and port and runs every received message through the same
 * sequence: forget senders silent for kSilenceMs, find or make the sender's record, spend one
 * token of its bucket, then authenticate, refuse, or handle the parsed request through the hooks.
 * Answers go back only to the sender; changes and preset switches fan out through toSubscribers to
 * every sender whose prefixes cover an address. Each public entry point calls expire first, so a
 * sender past its timeout is never answered or fed.
 */
#include "remote/OscSession.h"

#include <algorithm>

namespace zax::remote {


// Every error reply has this one shape: the error address with the reason as a single string.
OscMessage oscError(std::string reason)
{
    return {std::string(kOscErrorAddress), {OscArg::string(std::move(reason))}};
}

OscSession::OscSession(OscHooks hooks)
    : m_hooks(std::move(hooks))
{
}

void OscSession::expire(std::int64_t nowMs)
{
    // A sender whose last accepted message is exactly kSilenceMs old is already forgotten.
    std::erase_if(m_senders, [nowMs](const auto& entry) { return nowMs - entry.second.lastSeenMs >= kSilenceMs; });
}

OscSession::Sender& OscSession::senderFor(const OscPeer& peer, std::int64_t nowMs)
{
    // An existing sender keeps its lastSeenMs here; receive renews it only after the rate check.
    if (auto it = m_senders.find(peer); it != m_senders.end())
        return it->second;
    // At the cap one sender is evicted before the new one is added: the longest silent of those
    // neither authenticated nor subscribed, or, when every sender is authenticated or subscribed,
    // the longest silent of all. With two plain senders last seen at 5000 and 9000 ms, the one at
    // 5000 goes even if an authenticated sender has been silent since 100 ms.
    if (m_senders.size() >= kMaxSenders) {
        auto quietest = m_senders.end();
        auto quietestPlain = m_senders.end();
        for (auto it = m_senders.begin(); it != m_senders.end(); ++it) {
            const Sender& s = it->second;
            if (quietest == m_senders.end() || s.lastSeenMs < quietest->second.lastSeenMs)
                quietest = it;
            const bool plain = !s.authenticated && s.prefixes.empty();
            if (plain && (quietestPlain == m_senders.end() || s.lastSeenMs < quietestPlain->second.lastSeenMs))
                quietestPlain = it;
        }
        m_senders.erase(quietestPlain != m_senders.end() ? quietestPlain : quietest);
    }
    // A new record starts with a full bucket, unauthenticated and unsubscribed.
    Sender& s = m_senders[peer];
    s.lastSeenMs = nowMs;
    return s;
}

std::vector<OscOutgoing> OscSession::receive(const OscPeer& from, std::string_view address,
                                             const std::vector<OscArg>& args, std::int64_t nowMs)
{
    expire(nowMs);
    Sender& s = senderFor(from, nowMs);
    // A flood is dropped without an answer: answering would double it.
    if (!s.bucket.take(nowMs))
        return {};
    // Only a message that passes the bucket renews an existing sender, so a flooding sender still
    // expires kSilenceMs after its last accepted message.
    s.lastSeenMs = nowMs;
    std::vector<OscOutgoing> out;
    const OscRequest r = parseOscRequest(address, args);
    // Auth is handled before the token check so a sender can always try it; without a required
    // token it just marks the sender authenticated and sends nothing back.
    if (r.kind == OscRequest::Kind::Auth) {
        if (!m_hooks.tokenRequired) {
            s.authenticated = true;
            return out;
        }
        // A failed attempt also withdraws an earlier success and drops all the sender's
        // subscriptions, so a wrong token ends whatever access it had.
        s.authenticated = m_hooks.tokenMatches && m_hooks.tokenMatches(r.text);
        if (!s.authenticated) {
            s.prefixes.clear();
            refuse(out, from, s, "wrong token", nowMs);
        }
        return out;
    }
    // Every other request, queries and subscriptions included, needs authentication when a token
    // is required.
    if (m_hooks.tokenRequired && !s.authenticated) {
        refuse(out, from, s, "token needed", nowMs);
        return out;
    }
    handle(out, from, s, r);
    return out;
}

void OscSession::refuse(std::vector<OscOutgoing>& out, const OscPeer& peer, Sender& s, std::string reason,
                        std::int64_t nowMs)
{
    // Two limits, both silent: the sender's own interval since its last refusal, then the shared
    // m_refusals bucket. A refusal held back by either sends nothing and does not restart the
    // sender's interval.
    if (s.lastRefusalMs && nowMs - *s.lastRefusalMs < kRefusalIntervalMs)
        return;
    if (!m_refusals.take(nowMs))
        return;
    s.lastRefusalMs = nowMs;
    out.push_back({peer, oscError(std::move(reason))});
}

void OscSession::subscribe(const OscPeer& peer, Sender& s, const std::string& prefix)
{
    // The subscriber cap is checked only when the sender is not yet a subscriber; adding prefixes
    // to an existing subscription evicts no one.
    if (s.prefixes.empty()) {
        std::size_t count = 0;
        auto oldest = m_senders.end();
        for (auto it = m_senders.begin(); it != m_senders.end(); ++it) {
            if (it->second.prefixes.empty() || it->first == peer)
                continue;
            ++count;
            if (oldest == m_senders.end() || it->second.lastSeenMs < oldest->second.lastSeenMs)
                oldest = it;
        }
        // The subscriber heard from longest ago makes room.
        if (count >= kMaxSubscribers && oldest != m_senders.end())
            oldest->second.prefixes.clear();
    }
    // A repeated prefix changes nothing, not even its position.
    if (std::find(s.prefixes.begin(), s.prefixes.end(), prefix) != s.prefixes.end())
        return;
    // At kMaxPrefixesPerSender the earliest added prefix makes way for the new one.
    if (s.prefixes.size() >= kMaxPrefixesPerSender)
        s.prefixes.erase(s.prefixes.begin());
    s.prefixes.push_back(prefix);
}

void OscSession::handle(std::vector<OscOutgoing>& out, const OscPeer& peer, Sender& s, const OscRequest& r)
{
    using Kind = OscRequest::Kind;
    auto reply = [&](OscMessage m) { out.push_back({peer, std::move(m)}); };
    switch (r.kind) {
    // A request that did not parse is answered with its reason; this comes after the token check,
    // so an unauthenticated sender hears only the refusal.
    case Kind::Error:
        reply(oscError(r.text));
        return;
    case Kind::Auth:
        return; // handled before the token check
    case Kind::Subscribe:
        subscribe(peer, s, r.text);
        return;
    case Kind::Unsubscribe:
        // An empty prefix removes every subscription; otherwise only that exact prefix text is
        // removed.
        if (r.text.empty())
            s.prefixes.clear();
        else
            std::erase(s.prefixes, r.text);
        return;
    case Kind::Recall:
        // A missing recall hook counts as a refusal.
        if (!m_hooks.recall || !m_hooks.recall(r.number))
            reply(oscError("preset " + std::to_string(r.number) + " cannot be recalled"));
        return;
    case Kind::PresetQuery:
        // m_preset is set only by presetChanged, so until the first switch is reported the query
        // is answered with an error.
        if (m_preset)
            reply({std::string(kOscPresetAddress), {OscArg::int32(*m_preset)}});
        else
            reply(oscError("the current preset is not known yet"));
        return;
    case Kind::Query: {
        // A query reuses the feedback path: the field's current value becomes feedback messages
        // and the one at the target's own address is returned. A BandFreq target keys the band's
        // whole filter text, whose feedback holds freq, q, gain and type; only the freq message
        // goes back.
        const std::string key = oscKey(r.target);
        const std::string address = oscAddress(r.target);
        const auto value = m_hooks.value ? m_hooks.value(key) : std::nullopt;
        const auto messages = value ? oscFeedback(key, *value) : std::vector<OscMessage>{};
        const auto it = std::find_if(messages.begin(), messages.end(),
                                     [&](const OscMessage& m) { return m.address == address; });
        if (it == messages.end())
            reply(oscError("no value at " + address));
        else
            reply(*it);
        return;
    }
    case Kind::Edit: {
        const std::string key = oscKey(r.target);
        std::optional<std::string> current;
        // Band parts other than bypass rewrite the band's filter text, so they need its current
        // value to keep the other parts; bypass and controls outside a band need none.
        if (r.target.control != OscControl::BandBypass && r.target.band != 0 && m_hooks.value)
            current = m_hooks.value(key);
        std::string why;
        const auto value = oscEditValue(r.target, r.arg, current, why);
        if (!value)
            reply(oscError(why));
        else if (!m_hooks.edit || !m_hooks.edit(key, *value))
            reply(oscError("refused: " + key + "=" + *value));
        return;
    }
    }
}

std::vector<OscOutgoing> OscSession::toSubscribers(const std::vector<OscMessage>& messages, std::int64_t nowMs)
{
    expire(nowMs);
    std::vector<OscOutgoing> out;
    // Each sender gets each message at most once, however many of its prefixes cover it;
    // unsubscribed senders have no prefixes and get nothing.
    for (const auto& [peer, s] : m_senders) {
        for (const auto& m : messages) {
            const bool covered = std::any_of(s.prefixes.begin(), s.prefixes.end(),
                                             [&](const std::string& p) { return oscPrefixCovers(p, m.address); });
            if (covered)
                out.push_back({peer, m});
        }
    }
    return out;
}

std::vector<OscOutgoing> OscSession::changed(std::string_view key, std::string_view value, std::int64_t nowMs)
{
    return toSubscribers(oscFeedback(key, value), nowMs);
}

std::vector<OscOutgoing> OscSession::presetChanged(int preset, std::int64_t nowMs)
{
    // Remembered for PresetQuery even when no one is subscribed.
    m_preset = preset;
    return toSubscribers({{std::string(kOscPresetAddress), {OscArg::int32(preset)}}}, nowMs);
}

std::vector<OscPeer> OscSession::subscribers(std::int64_t nowMs)
{
    expire(nowMs);
    std::vector<OscPeer> out;
    for (const auto& [peer, s] : m_senders)
        if (!s.prefixes.empty())
            out.push_back(peer);
    return out;
}

bool OscSession::authenticated(const OscPeer& peer, std::int64_t nowMs)
{
    expire(nowMs);
    const auto it = m_senders.find(peer);
    // Without a required token every known sender counts as authenticated; an unknown or expired
    // peer never does.
    return it != m_senders.end() && (it->second.authenticated || !m_hooks.tokenRequired);
}

} // namespace zax::remote
