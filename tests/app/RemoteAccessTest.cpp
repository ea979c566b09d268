// The console's remote access: the header's button opens the dialog, which switches the window's
// server on for the device it shows; ZAX.ini's choice starts it with the window, and closing the
// window stops it.
#include "AppFixture.h"

#include "app/Translations.h"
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

TEST_F(RemoteAccess, ZaxIniStartsItWithTheWindowAndClosingTheWindowStopsIt)
{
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
