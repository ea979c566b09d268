// The console's remote access: the header's button opens the dialog, which switches the window's
// server on for the device it shows; ZAX.ini's choice starts it with the window, and closing the
// window stops it.
#include "AppFixture.h"

#include "app/Translations.h"
#include "console/ui/Fader.h"
#include "console/ui/OperatorPage.h"
#include "integration/Devsim.h"
#include "remote/RemoteServer.h"
#include "remote/ui/RemoteAccessDialog.h"

#include <QAccessible>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSpinBox>
#include <QTest>

namespace zax::test {
namespace {

// The HTTP status of GET /api/v1/device on 127.0.0.1 (0: nobody answered) and the device's name.
std::pair<int, QJsonObject> deviceAnswer(quint16 port)
{
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1/device").arg(port)));
    request.setTransferTimeout(5000);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    if (!waitFor([&] { return reply->isFinished(); }, 8000))
        return {0, {}};
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            QJsonDocument::fromJson(reply->readAll()).object()};
}

struct RemoteAccess : AppFixture {
    // No automatic link: the broadcast search of these windows may reach other tests' simulators.
    void keepToItself(const platform::RemoteAccessSettings& remote)
    {
        platform::AppSettings ini(dir.filePath("ZAX.ini"));
        ini.setIsDisconnect(true);
        ini.setRemoteAccess(remote);
        ini.sync();
    }
};

TEST_F(RemoteAccess, TheHeaderButtonOpensTheDialogAndSwitchedOnTheServerAnswersOnLoopback)
{
    const app::Translations english(console::UiLanguage::English);
    keepToItself({});
    makeForm(false);
    QPushButton* button = form->header().remoteAccessButton();
    ASSERT_EQ(button, child<QPushButton>("btnRemoteAccess"));
    EXPECT_TRUE(button->isVisible());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), "Remote access");
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_FALSE(form->remoteServer().running()) << "off by default";

    ASSERT_NE(iface->actionInterface(), nullptr);
    // As a client presses it: the press is an animated click, a moment later.
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitFor([&] { return form->remoteAccessDialog() != nullptr; }, 3000));
    auto* dialog = form->findChild<remote::RemoteAccessDialog*>("RemoteAccessDialog");
    ASSERT_EQ(dialog, form->remoteAccessDialog());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Remote access");

    dialog->findChild<QSpinBox*>("spnRemoteHttpPort")->setValue(0); // any free port
    dialog->findChild<QCheckBox*>("chkRemoteEnabled")->click();
    remote::RemoteServer& server = form->remoteServer();
    ASSERT_TRUE(server.running()) << server.problem().toStdString();
    EXPECT_EQ(server.address(), QHostAddress(QHostAddress::LocalHost));
    const auto [status, body] = deviceAnswer(server.httpPort());
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(body.contains("mac")) << QJsonDocument(body).toJson().toStdString();
    EXPECT_TRUE(form->registry().settings().remoteAccess().enabled);

    dialog->close();
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(waitFor([&] { return dialog->isVisible(); }, 3000));
    EXPECT_EQ(form->findChildren<remote::RemoteAccessDialog*>().size(), 1) << "one dialog, opened again";
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("chkRemoteEnabled")->isChecked());
}

// The window linked to a simulated device: the remote API works on that device, and a remote
// edit reaches it and the console's fader as any other change does.
struct RemoteAccessEndToEnd : RemoteAccess {
    Devsim sim;
};

TEST_F(RemoteAccessEndToEnd, TheServerWorksOnTheDeviceTheWindowShows)
{
    ASSERT_TRUE(startLinkedTo(sim));
    form->openRemoteAccess();
    remote::RemoteAccessDialog* dialog = form->remoteAccessDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QSpinBox*>("spnRemoteHttpPort")->setValue(0);
    dialog->findChild<QCheckBox*>("chkRemoteEnabled")->click();
    remote::RemoteServer& server = form->remoteServer();
    ASSERT_TRUE(server.running()) << server.problem().toStdString();

    const auto [status, device] = deviceAnswer(server.httpPort());
    ASSERT_EQ(status, 200);
    EXPECT_TRUE(device.value("linked").toBool());
    EXPECT_EQ(device.value("mac").toString().toUpper(),
              QString::fromStdString(form->runtime().actions().connectedDevice()->mac).toUpper());

    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1/parameters").arg(server.httpPort())));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setTransferTimeout(10000);
    std::unique_ptr<QNetworkReply> reply(manager.put(request, R"({"input<1>.volume": "-12.3dB"})"));
    ASSERT_TRUE(waitFor([&] { return reply->isFinished(); }, 15000));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200) << reply->readAll().toStdString();
    EXPECT_TRUE(waitFor([&] { return form->operatorPage().input(1).fader->value() == -123; }, 5000))
        << "the fader stayed at " << form->operatorPage().input(1).fader->value();
    EXPECT_EQ(zaxctlGet(sim.ip(), "input<1>.volume"), "input<1>.volume=-12.3dB");
}

TEST_F(RemoteAccessEndToEnd, ZaxIniStartsItWithTheWindowAndClosingTheWindowStopsIt)
{
    // The window's start searches the network: a private one, without a device.
    keepToItself({true, false, 0, 0});
    makeForm(false);
    form->start();
    remote::RemoteServer& server = form->remoteServer();
    ASSERT_TRUE(server.running()) << server.problem().toStdString();
    const quint16 port = server.httpPort();
    EXPECT_EQ(deviceAnswer(port).first, 200);

    // The keyboard opens the dialog, which shows the server that runs.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(form->remoteAccessDialog(), nullptr);
    EXPECT_TRUE(form->remoteAccessDialog()->isVisible());
    EXPECT_TRUE(form->remoteAccessDialog()->findChild<QCheckBox*>("chkRemoteEnabled")->isChecked());

    form.reset();
    EXPECT_EQ(deviceAnswer(port).first, 0) << "nobody answers once the window is gone";
}

} // namespace
} // namespace zax::test
