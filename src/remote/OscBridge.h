#pragma once
// OSC over UDP: /zax/input/A/fader f, /zax/output/3/mute i, /zax/input/A/eq/3/freq f,
// /zax/preset/recall i … (OscAddress.h and the README list the address space). Senders that
// subscribe with /zax/subscribe get every change back as the same addresses.
//
// When the server requires a token, a sender first sends /zax/auth s TOKEN; until then its
// messages are answered with /zax/error and ignored.
//
// The socket is Qt's, bound to exactly the address asked for (liblo's own servers bind every
// interface); liblo reads and writes the messages.

#include "link/ChangeFeed.h"
#include "remote/OscSession.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <memory>

namespace zax::remote {

class OscBridge : public QObject {
    Q_OBJECT

public:
    // value, edit, recall, tokenMatches, tokenRequired (see OscSession.h).
    using Hooks = OscHooks;

    explicit OscBridge(Hooks hooks, QObject* parent = nullptr);
    ~OscBridge() override;

    // Binds the UDP port on `address` (port 0: any free port); false with `why` when it cannot. A
    // bound bridge lets its old port go first.
    bool listen(const QHostAddress& address, quint16 port, QString* why);
    quint16 port() const; // 0 when not listening
    // Feedback to the subscribed senders.
    void changed(const link::Change& change);
    void presetChanged(int preset);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace zax::remote
