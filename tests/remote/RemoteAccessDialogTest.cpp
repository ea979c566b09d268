// The remote access dialog on a real server bound to a device context: switching on and off as
// the server then answers on 127.0.0.1, what ZAX.ini keeps, the token and the QR code shown only on
// request, a start that fails said in the dialog, the clients counted, and the keyboard.
#include "platform/AppSettings.h"
#include "platform/DeviceContext.h"
#include "remote/RemoteServer.h"
#include "remote/ui/RemoteAccessDialog.h"
#include "remote/ui/RemoteAccessOptions.h"

#include "support/QtWait.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <algorithm>
#include <memory>

using namespace zax;
using namespace zax::remote;
using zax::test::waitFor;

namespace {

// body is the reply parsed as a JSON object. A reply that does not parse as one gives an empty
// object.
struct Answer {
    int status = 0; // 0: no answer at all
    QJsonObject body;
};

// GET of /api/v1/device on 127.0.0.1, as a client of the remote API sends it.
Answer getDevice(quint16 port, const QString& token = {})
{
    // The manager lives only for this call, so the request must finish here; waitFor runs the
    // event loop until it does.
    QNetworkAccessManager manager;
    // Without a proxy, a system proxy setting cannot take a request meant for loopback.
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1/device").arg(port)));
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // The 5 s transfer timeout ends a hung request inside the 8 s wait. A refused or silent port
    // then finishes with no HTTP status, which reads as 0.
    request.setTransferTimeout(5000);
    // The reply is declared after the manager, so it is deleted before the manager.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    if (!waitFor([&] { return reply->isFinished(); }, 8000))
        return {};
    Answer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.body = QJsonDocument::fromJson(reply->readAll()).object();
    return a;
}

// Member order matters. Settings use dir's path, device uses settings, and server binds to the
// device's model, edits, actions and events. So each is built after what it uses and destroyed
// before it.
struct RemoteDialog : ::testing::Test {
    QTemporaryDir dir;
    platform::AppSettings settings{dir.filePath("ZAX.ini")};
    platform::DeviceContext device{settings};
    RemoteServer server{DeviceBinding{device.model(), device.runtime().edits(), device.runtime().actions(),
                                      device.events()}};
    std::unique_ptr<RemoteAccessDialog> dialog;

    // setBaseOptions gives the dialog options that ZAX.ini does not hold, such as the token file;
    // they are set before the dialog is shown.
    void open(const ServerOptions& base = {})
    {
        dialog = std::make_unique<RemoteAccessDialog>(server, settings);
        dialog->setBaseOptions(base);
        dialog->show();
    }
    // The dialog is destroyed first, then the server is stopped, so the port a test bound is
    // released when the test ends.
    ~RemoteDialog() override
    {
        dialog.reset();
        server.stop();
    }

    template <typename T = QWidget>
    T* child(const char* name)
    {
        // A widget missing under this name and type fails the test, and null is returned.
        auto* w = dialog->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QCheckBox* enabled() { return child<QCheckBox>("chkRemoteEnabled"); }
    QString url() { return child<QLabel>("lblRemoteUrl")->text(); }
    // A port of its own for every test: any free one.
    void anyFreePort() { child<QSpinBox>("spnRemoteHttpPort")->setValue(0); }
    // What a new reader of ZAX.ini finds.
    platform::RemoteAccessSettings kept() { return platform::AppSettings(settings.path()).remoteAccess(); }
};

} // namespace

TEST(RemoteAccessOptions, ZaxIniChoosesAddressAndPorts)
{
    ServerOptions base;
    base.tokenFile = "/somewhere/token";
    base.echoTimeoutMs = 500;
    // The four fields act as enabled, network, HTTP port and OSC port. Network off binds LocalHost
    // and on binds Any, and ports pass through as given, 0 included.
    const ServerOptions local = serverOptions({true, false, 9000, 0}, base);
    EXPECT_EQ(local.address, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(local.port, 9000);
    EXPECT_EQ(local.oscPort, 0);
    EXPECT_EQ(local.tokenFile, base.tokenFile) << "what ZAX.ini does not hold stays";
    EXPECT_EQ(local.echoTimeoutMs, 500);
    const ServerOptions network = serverOptions({true, true, 0, 9001});
    EXPECT_EQ(network.address, QHostAddress(QHostAddress::Any));
    EXPECT_EQ(network.port, 0);
    EXPECT_EQ(network.oscPort, 9001);
    EXPECT_TRUE(network.tokenFile.isEmpty()) << "the server's own token file on a network";
    // Default settings give the default HTTP port rather than 0.
    EXPECT_EQ(serverOptions({}).port, kDefaultHttpPort);
}

TEST_F(RemoteDialog, SwitchedOnItAnswersOnLoopbackAndZaxIniKeepsTheChoice)
{
    open();
    EXPECT_FALSE(server.running()) << "off by default";
    EXPECT_FALSE(enabled()->isChecked());
    EXPECT_TRUE(child<QRadioButton>("rbRemoteLocal")->isChecked());
    EXPECT_EQ(child<QSpinBox>("spnRemoteHttpPort")->value(), kDefaultHttpPort);
    EXPECT_FALSE(url().startsWith("http"));
    EXPECT_TRUE(dialog->qrText().isEmpty()) << "no QR code while off";

    // Port 0 lets the system pick a free port; httpPort then reports the port actually bound.
    anyFreePort();
    EXPECT_FALSE(server.running()) << "a port chosen while off starts nothing";
    enabled()->setFocus();
    // Space on the focused check box toggles it as a user would, and that starts the server.
    QTest::keyClick(enabled(), Qt::Key_Space);
    ASSERT_TRUE(server.running()) << server.problem().toStdString();
    const quint16 port = server.httpPort();
    ASSERT_NE(port, 0);
    EXPECT_EQ(server.address(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_TRUE(server.token().isEmpty()) << "no token on loopback";
    const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    EXPECT_EQ(url(), address);
    EXPECT_EQ(dialog->qrText(), address);
    EXPECT_FALSE(child<QLabel>("imgRemoteQr")->pixmap().isNull());
    // ZAX.ini keeps the chosen port 0, not the port the system gave.
    EXPECT_EQ(kept(), (platform::RemoteAccessSettings{true, false, 0, 0}));

    const Answer on = getDevice(port);
    EXPECT_EQ(on.status, 200);
    EXPECT_TRUE(on.body.contains("linked")) << QJsonDocument(on.body).toJson().toStdString();
    EXPECT_FALSE(on.body.value("linked").toBool()) << "no device linked in this test";

    QTest::keyClick(enabled(), Qt::Key_Space);
    EXPECT_FALSE(server.running());
    // A status of 0 means the request found no listener within the wait.
    EXPECT_EQ(getDevice(port).status, 0) << "nobody answers once it is off";
    EXPECT_TRUE(dialog->qrText().isEmpty());
    EXPECT_TRUE(child<QLabel>("imgRemoteQr")->pixmap().isNull());
    EXPECT_FALSE(url().startsWith("http"));
    EXPECT_EQ(kept(), (platform::RemoteAccessSettings{false, false, 0, 0}));

    // The network is chosen while off: kept, nothing bound.
    child<QRadioButton>("rbRemoteNetwork")->click();
    EXPECT_FALSE(server.running());
    EXPECT_TRUE(kept().network);
}

TEST_F(RemoteDialog, TheTokenAndTheQrCodeThatCarriesItShowOnlyOnRequest)
{
    ServerOptions base;
    base.tokenFile = dir.filePath("remote-token"); // a token on loopback too
    open(base);
    anyFreePort();
    // The token file in the base options makes the server require a token even on loopback.
    enabled()->click();
    ASSERT_TRUE(server.running()) << server.problem().toStdString();
    const QString token = server.token();
    ASSERT_FALSE(token.isEmpty());
    const quint16 port = server.httpPort();

    auto* show = child<QCheckBox>("chkShowToken");
    auto* tokenLabel = child<QLabel>("lblRemoteToken");
    EXPECT_TRUE(show->isEnabled());
    EXPECT_FALSE(show->isChecked());
    EXPECT_FALSE(url().contains(token));
    EXPECT_FALSE(tokenLabel->isVisible());
    EXPECT_FALSE(tokenLabel->text().contains(token)) << "hidden, and not left in the label either";
    EXPECT_TRUE(dialog->qrText().isEmpty());
    EXPECT_TRUE(child<QLabel>("imgRemoteQr")->pixmap().isNull());

    show->click();
    EXPECT_TRUE(tokenLabel->isVisible());
    EXPECT_EQ(tokenLabel->text(), token);
    // With the token shown, the QR text is the server's remote URL, which carries the token in its
    // fragment.
    EXPECT_EQ(dialog->qrText(), server.remoteUrl().toString());
    EXPECT_TRUE(dialog->qrText().endsWith("#token=" + token)) << dialog->qrText().toStdString();
    EXPECT_TRUE(url().contains(token));
    EXPECT_FALSE(child<QLabel>("imgRemoteQr")->pixmap().isNull());

    // Without the bearer header the API answers 401; with the token it answers 200.
    EXPECT_EQ(getDevice(port).status, 401);
    EXPECT_EQ(getDevice(port, token).status, 200);

    show->click();
    EXPECT_FALSE(tokenLabel->isVisible());
    EXPECT_TRUE(dialog->qrText().isEmpty());
    EXPECT_FALSE(url().contains(token));

    // Shown, then the dialog closed: it opens with the token hidden again.
    show->click();
    // Closing and showing the same dialog unchecks show-token again, hiding the label and clearing
    // the QR text.
    dialog->close();
    dialog->show();
    EXPECT_FALSE(show->isChecked());
    EXPECT_FALSE(tokenLabel->isVisible());
    EXPECT_TRUE(dialog->qrText().isEmpty());

    QFile ini(settings.path());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The raw file is read, so a token written under any key would be found.
    EXPECT_FALSE(ini.readAll().contains(token.toUtf8())) << "ZAX.ini never holds the token";
}

TEST_F(RemoteDialog, AStartThatFailsIsSaidInTheDialogAndNotKeptAsOn)
{
    // A listener on a system-chosen loopback port keeps that port busy for the server.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    // ZAX.ini wants the remote on a port that something else holds: the start at start-up fails.
    settings.setRemoteAccess({true, false, taken.serverPort(), 0});
    // The server starts from what ZAX.ini holds, as at application start; the start fails and the
    // server keeps the reason in problem.
    ASSERT_FALSE(server.start(serverOptions(settings.remoteAccess())));
    const QString why = server.problem();
    ASSERT_FALSE(why.isEmpty());

    open();
    auto* problem = child<QLabel>("lblRemoteProblem");
    EXPECT_FALSE(enabled()->isChecked());
    EXPECT_TRUE(problem->isVisible()) << "why the remote is off, when the dialog opens";
    EXPECT_TRUE(problem->text().contains(why)) << problem->text().toStdString();
    // Plain text shows the reason as given, never read as markup.
    EXPECT_EQ(problem->textFormat(), Qt::PlainText);

    enabled()->click(); // tried again from the dialog, the port still taken
    EXPECT_FALSE(server.running());
    EXPECT_FALSE(enabled()->isChecked());
    EXPECT_TRUE(problem->isVisible());
    // The failed start is saved as off, with the chosen port kept.
    EXPECT_EQ(kept(), (platform::RemoteAccessSettings{false, false, taken.serverPort(), 0}));

    // A free port makes the next try succeed, and the problem label is hidden.
    anyFreePort();
    enabled()->click();
    EXPECT_TRUE(server.running()) << server.problem().toStdString();
    EXPECT_FALSE(problem->isVisible());
    EXPECT_TRUE(kept().enabled);
}

TEST_F(RemoteDialog, ConnectedWebSocketClientsAreCounted)
{
    open();
    anyFreePort();
    enabled()->click();
    ASSERT_TRUE(server.running()) << server.problem().toStdString();
    auto* clients = child<QLabel>("lblRemoteClients");
    // The label ends with the client count, so its last characters are checked.
    EXPECT_TRUE(clients->text().endsWith("0")) << clients->text().toStdString();

    QWebSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/ws").arg(server.httpPort())));
    // The count changes on connection events, so it is polled while the event loop runs.
    EXPECT_TRUE(waitFor([&] { return clients->text().endsWith("1"); }, 5000)) << clients->text().toStdString();
    socket.close();
    EXPECT_TRUE(waitFor([&] { return clients->text().endsWith("0"); }, 5000)) << clients->text().toStdString();
}

TEST_F(RemoteDialog, EveryControlHasANameAndTabReachesIt)
{
    ServerOptions base;
    base.tokenFile = dir.filePath("remote-token");
    open(base);
    anyFreePort();
    enabled()->click();
    ASSERT_TRUE(server.running()) << server.problem().toStdString();
    child<QCheckBox>("chkShowToken")->click(); // every control on show
    dialog->activateWindow();
    // Focus and Tab only move in an active window, so the test waits for activation before
    // pressing keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));

    QStringList names;
    QList<QWidget*> controls;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        // Only controls a user can reach by Tab now: visible, enabled and taking Tab focus.
        if (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled())
            continue;
        if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue; // a spin box's edit field: the box stands for it
        if (auto* r = qobject_cast<QRadioButton*>(w); r && !r->isChecked())
            continue; // Tab stops at the chosen one; the arrows reach the others
        controls << w;
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        names << w->accessibleName();
    }
    // A set smaller than the list means two controls share an accessible name.
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size()) << names.join(", ").toStdString();
    for (const char* expected : {"chkRemoteEnabled", "spnRemoteHttpPort", "spnRemoteOscPort", "lblRemoteUrl",
                                 "chkShowToken", "lblRemoteToken", "btnRemoteClose"})
        EXPECT_TRUE(std::any_of(controls.begin(), controls.end(),
                                [&](QWidget* w) { return w->objectName() == expected; }))
            << expected;

    // Tab from the switch visits every control once round.
    enabled()->setFocus();
    QList<QWidget*> reached;
    // Twice as many Tabs as controls make at least one full round, even if focus starts inside a
    // spin box's edit field.
    for (int i = 0; i < 2 * controls.size(); ++i) {
        QWidget* f = QApplication::focusWidget();
        while (f && !controls.contains(f))
            f = f->parentWidget(); // the edit field of a spin box stands for the box
        if (f && !reached.contains(f))
            reached << f;
        // The key goes to whichever widget holds focus, which may be a spin box's edit field
        // rather than the box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (QWidget* w : controls)
        EXPECT_TRUE(reached.contains(w)) << w->objectName().toStdString();

    // Escape closes the dialog; the server keeps running.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Escape hides the dialog without stopping the server it controls.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(server.running());
}
