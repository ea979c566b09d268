#pragma once
// The console's remote access: switches its device's remote API on and off, says where it listens
// (this computer only, or this computer's network with the token) and on which ports, shows the
// address with its QR code for a phone, the connected clients and, in plain words, why the server
// could not start. What is chosen is kept in ZAX.ini's remote section; the token, a secret, shows
// only on request.

#include "platform/AppSettings.h"
#include "remote/RemoteServer.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace zax::remote {

class RemoteAccessDialog : public QDialog {
    Q_OBJECT

public:
    RemoteAccessDialog(RemoteServer& server, platform::AppSettings& settings, QWidget* parent = nullptr);

    // Options beyond ZAX.ini's (where the token is kept, the echo timeout); the address and the
    // ports are the dialog's.
    void setBaseOptions(const ServerOptions& base) { m_base = base; }

    // The settings as the controls show them.
    platform::RemoteAccessSettings chosen() const;
    // The text of the QR code on show; empty while none is.
    QString qrText() const { return m_qrText; }

    // The controls show the server's state: on or off, its address, clients and problem.
    void refresh();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void build();
    // Starts or stops the server as the controls say, and keeps their choice in ZAX.ini.
    void apply();
    void refreshClients();
    void showProblem(const QString& problem);

    RemoteServer& m_server;
    platform::AppSettings& m_settings;
    ServerOptions m_base;
    QString m_qrText;

    QCheckBox* m_enabled = nullptr;
    QRadioButton* m_local = nullptr;
    QRadioButton* m_network = nullptr;
    QButtonGroup* m_listen = nullptr;
    QLabel* m_networkNote = nullptr;
    QSpinBox* m_httpPort = nullptr;
    QSpinBox* m_oscPort = nullptr;
    QLabel* m_url = nullptr;
    QCheckBox* m_showToken = nullptr;
    QLabel* m_token = nullptr;
    QLabel* m_qr = nullptr;
    QLabel* m_clients = nullptr;
    QLabel* m_problem = nullptr;
};

} // namespace zax::remote
