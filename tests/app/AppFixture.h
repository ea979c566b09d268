#pragma once
// A console window on the offscreen platform with its own ZAX.ini, messages collected instead of
// shown. The link is not started: tests drive it by hand.

#include "app/HeaderBar.h"
#include "app/TForm1.h"
#include "link/DeviceActions.h"
#include "widgets/TSpeedButtonNoFrame.h"

#include <gtest/gtest.h>

#include "support/QtWait.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace zax::test {

#ifdef ZAXCTL_PATH
// "key=value" of the device at `ip` as zaxctl reads it; empty when it did not answer in time.
inline QString zaxctlGet(const QString& ip, const QString& key)
{
    QProcess p;
    p.start(QStringLiteral(ZAXCTL_PATH), {"get", ip, key});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
#endif

struct AppFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<platform::AppSettings> settings;
    // The application's devices; the window shows its selected context and goes first.
    std::unique_ptr<fleet::DeviceRegistry> registry;
    std::unique_ptr<app::TForm1> form;
    QStringList messages;

    void makeForm(bool developer, const QString& lastId = {})
    {
        form.reset();
        registry.reset();
        settings = std::make_unique<platform::AppSettings>(dir.filePath("ZAX.ini"));
        if (!lastId.isEmpty()) {
            settings->setLastId(lastId);
            settings->sync();
        }
        app::ShellOptions options;
        options.developerMode = developer;
        registry = std::make_unique<fleet::DeviceRegistry>(*settings);
        form = std::make_unique<app::TForm1>(*registry, options);
        form->setMessageSink([this](const QString& m) { messages << m; });
        form->show();
    }

    // Links the window to a device that never answers by itself, so that the test answers for it.
    ::testing::AssertionResult linkToSilentDevice(const char* ip = "127.0.0.254", const char* mac = "02:00:00:00:00:fe")
    {
        link::DeviceData row;
        row.ip = ip;
        row.localAddress = "127.0.0.1";
        row.mac = mac;
        row.mark = "YES";
        if (!form->runtime().actions().connect(row))
            return ::testing::AssertionFailure() << "the window did not take the link";
        return ::testing::AssertionSuccess();
    }

    // A window that links only to `sim`, started here with a MAC address of its own: on the
    // loopback network the window's broadcast search also reaches the simulators of other tests
    // running at the same time, and a window without a remembered device takes the first answer.
    template <typename Sim>
    ::testing::AssertionResult startLinkedTo(Sim& sim, app::ShellOptions options = {}, QStringList simArgs = {})
    {
        static int started = 0;
        const unsigned pid = static_cast<unsigned>(QCoreApplication::applicationPid());
        const QString mac = QString::asprintf("02:5A:%02X:%02X:%02X:%02X", (pid >> 16) & 0xFF, (pid >> 8) & 0xFF,
                                              pid & 0xFF, ++started & 0xFF);
        if (!sim.start(simArgs << "--mac" << mac))
            return ::testing::AssertionFailure() << "zax-devsim did not start: " << sim.errors().toStdString();
        form.reset();
        registry.reset();
        settings = std::make_unique<platform::AppSettings>(dir.filePath("ZAX.ini"));
        settings->setDiscoveryTargets({sim.ip()});
        settings->setLastId(mac);
        settings->sync();
        registry = std::make_unique<fleet::DeviceRegistry>(*settings);
        form = std::make_unique<app::TForm1>(*registry, options);
        form->setMessageSink([this](const QString& m) { messages << m; });
        linkedFormCreated();
        form->show();
        form->activateWindow();
        form->start();
        if (!waitFor([&] { return form->showsLinkedDevice(); }, 20000))
            return ::testing::AssertionFailure() << "the console did not link";
        return ::testing::AssertionSuccess();
    }
    // Called before the window is shown (dialog hooks).
    virtual void linkedFormCreated() {}

    template <typename T = QWidget>
    T* child(const char* name)
    {
        auto* w = form->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString text(const char* name)
    {
        if (auto* l = form->findChild<QLabel*>(name))
            return l->text();
        if (auto* e = form->findChild<QLineEdit*>(name))
            return e->text();
        ADD_FAILURE() << "no text control " << name;
        return {};
    }
    bool shown(const char* name) { return !child(name)->isHidden(); }
    app::TSpeedButtonNoFrame* button(const char* name) { return child<app::TSpeedButtonNoFrame>(name); }
};

} // namespace zax::test
