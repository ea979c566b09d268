#pragma once
// What the OSC side of the remote API does with the messages of its senders, without sockets:
// who may edit (a token, when one is required), who floods, who subscribed to which addresses,
// and what each of them hears back. Time comes in as milliseconds of a monotonic clock, so that
// expiry and rate limits are tested without waiting.
//
// A sender is one IP address and UDP port. It is forgotten — its authentication and its
// subscriptions with it — after ten minutes of silence; any message it sends renews it.

#include "remote/OscAddress.h"
#include "remote/TokenBucket.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zax::remote {

// What the session does to the device, through its owner.
struct OscHooks {
    // The wire value of one field ("input<1>.volume" → "-10.0dB"); nullopt for no such field.
    std::function<std::optional<std::string>(const std::string& key)> value;
    // An edit through the device's edit path (origin "remote API"); false when refused.
    std::function<bool(const std::string& key, const std::string& value)> edit;
    std::function<bool(int preset)> recall;
    // Whether a sender's token is the one required; only asked when tokenRequired.
    std::function<bool(const std::string& token)> tokenMatches;
    bool tokenRequired = false;
};

struct OscPeer {
    std::string host; // as the socket layer writes it: "127.0.0.1", "::1"
    std::uint16_t port = 0;
    auto operator<=>(const OscPeer&) const = default;
};

struct OscOutgoing {
    OscPeer to;
    OscMessage message;
    bool operator==(const OscOutgoing&) const = default;
};

class OscSession {
public:
    static constexpr std::int64_t kSilenceMs = 10 * 60 * 1000;
    static constexpr std::size_t kMaxSubscribers = 32;
    // Senders remembered at once; beyond it the longest silent one without authentication or
    // subscription is forgotten first, so a scan from many ports cannot push out real clients.
    static constexpr std::size_t kMaxSenders = 256;
    static constexpr double kMessagesPerSecond = 200;
    static constexpr double kBurst = 200;
    // "token needed" and "wrong token" go to one sender at most this often, and to all senders
    // together at most kRefusalsPerSecond times a second: a source address is easily forged, and
    // the answers must not make the bridge a reflector.
    static constexpr std::int64_t kRefusalIntervalMs = 1000;
    static constexpr double kRefusalsPerSecond = 20;
    static constexpr std::size_t kMaxPrefixesPerSender = 16;

    explicit OscSession(OscHooks hooks);

    const OscHooks& hooks() const { return m_hooks; }

    // One received message; what goes back (answers, errors).
    std::vector<OscOutgoing> receive(const OscPeer& from, std::string_view address, const std::vector<OscArg>& args,
                                     std::int64_t nowMs);
    // A field of the device took a new value: the messages for the subscribers that cover it.
    std::vector<OscOutgoing> changed(std::string_view key, std::string_view value, std::int64_t nowMs);
    std::vector<OscOutgoing> presetChanged(int preset, std::int64_t nowMs);

    std::vector<OscPeer> subscribers(std::int64_t nowMs);
    bool authenticated(const OscPeer& peer, std::int64_t nowMs);

private:
    struct Sender {
        TokenBucket bucket{kMessagesPerSecond, kBurst};
        std::int64_t lastSeenMs = 0;
        std::optional<std::int64_t> lastRefusalMs;
        bool authenticated = false;
        std::vector<std::string> prefixes; // empty: not subscribed
    };

    void expire(std::int64_t nowMs);
    Sender& senderFor(const OscPeer& peer, std::int64_t nowMs);
    void subscribe(const OscPeer& peer, Sender& s, const std::string& prefix);
    void refuse(std::vector<OscOutgoing>& out, const OscPeer& peer, Sender& s, std::string reason, std::int64_t nowMs);
    void handle(std::vector<OscOutgoing>& out, const OscPeer& peer, Sender& s, const OscRequest& r);
    std::vector<OscOutgoing> toSubscribers(const std::vector<OscMessage>& messages, std::int64_t nowMs);

    OscHooks m_hooks;
    std::map<OscPeer, Sender> m_senders;
    std::optional<int> m_preset;
    TokenBucket m_refusals{kRefusalsPerSecond, kRefusalsPerSecond};
};

OscMessage oscError(std::string reason);

} // namespace zax::remote
