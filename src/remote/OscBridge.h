#pragma once
// OSC over UDP, through liblo: /zax/input/A/fader f, /zax/output/3/mute i,
// /zax/input/A/eq/3/freq f, /zax/preset/recall i … (the README lists the address space). Senders
// that subscribe with /zax/subscribe get every change back as the same addresses.
//
// When the server requires a token, a sender first sends /zax/auth s TOKEN; until then its
// messages are answered with /zax/error and ignored.

#include "link/ChangeFeed.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zax::remote {

class OscBridge : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        // The wire value of one field ("input<1>.volume" → "-10.0dB"); nullopt for no such field.
        std::function<std::optional<std::string>(const std::string& key)> value;
        // An edit through the device's edit path (origin "remote API"); false when refused.
        std::function<bool(const std::string& key, const std::string& value)> edit;
        std::function<bool(int preset)> recall;
        // The token a sender must present; empty when none is required.
        std::function<bool(const std::string& token)> tokenMatches;
        bool tokenRequired = false;
    };

    explicit OscBridge(Hooks hooks, QObject* parent = nullptr);
    ~OscBridge() override;

    // Binds the UDP port on `address`; false with `why` when it cannot.
    bool listen(const QHostAddress& address, quint16 port, QString* why);
    quint16 port() const;
    // Feedback to the subscribed senders.
    void changed(const link::Change& change);
    void presetChanged(int preset);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace zax::remote
