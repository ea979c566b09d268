#pragma once
// The local remote-control API of one device: HTTP/JSON under /api/v1/, a WebSocket at
// /api/v1/ws with change and meter subscriptions, OSC over UDP, and the phone remote's page at /.
// Remote edits go through the device's edit path as changes of origin "remote API"; every client
// hears the changes that the others, the console and the device make.
//
// Safe by default: it listens on 127.0.0.1 unless told otherwise; any other address requires a
// token (generated on first use, kept in a file only its owner may read, compared in constant
// time); bodies and messages have a size limit; a client that floods is throttled; no CORS
// headers; the administrator password can neither be read nor set.

#include "link/ChangeFeed.h"
#include "link/DeviceActions.h"
#include "link/EventHub.h"
#include "link/ParameterEdits.h"
#include "protocol/DeviceModel.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace zax::remote {

inline constexpr quint16 kDefaultHttpPort = 8680;

struct ServerOptions {
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = kDefaultHttpPort; // 0: any free port
    quint16 oscPort = 0;             // 0: no OSC
    // Where the token is kept. Empty: no token on a loopback address, the default file
    // (defaultTokenFile()) on any other. Given: a token is required on every address.
    QString tokenFile;
    int echoTimeoutMs = 3000; // how long a PUT waits for the device's echoes
};

// The device the server works on: its model, its edit path, its actions and the hub of its
// link's reports. All outlive the server.
struct DeviceBinding {
    const DeviceModel& model;
    link::ParameterEdits& edits;
    link::DeviceActions& actions;
    link::EventHub& events;
};

class RemoteServer : public QObject {
    Q_OBJECT

public:
    explicit RemoteServer(DeviceBinding device, QObject* parent = nullptr);
    ~RemoteServer() override;

    // Listens as `options` say; false with problem() when it cannot (the port is taken, the
    // token cannot be kept, liblo refuses the OSC port). A running server is stopped first.
    bool start(const ServerOptions& options);
    void stop();
    bool running() const;
    QString problem() const;

    quint16 httpPort() const;
    quint16 oscPort() const;
    QHostAddress address() const;
    // The token clients must present; empty when none is required.
    QString token() const;
    // The page's address for a phone: http://ADDRESS:PORT/, with #token=… when a token is
    // required. On a wildcard listen the address is the first non-loopback IPv4 address of this
    // host.
    QUrl remoteUrl() const;
    int webSocketClients() const;

    // ~/.config/zax/remote-token (the settings' folder).
    static QString defaultTokenFile();

signals:
    void clientsChanged();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace zax::remote
