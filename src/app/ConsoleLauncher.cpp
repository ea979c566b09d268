#include "app/ConsoleLauncher.h"

#include "app/Artwork.h"
#include "app/DemoDevice.h"
#include "app/HeaderBar.h"
#include "app/ShellRules.h"
#include "app/TForm1.h"
#include "app/TSpeedButtonNoFrame.h"
#include "platform/AdapterMacs.h"
#include "platform/InstanceLock.h"
#include "protocol/Message.h"
#include "protocol/ValueCodec.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace zax::app {

namespace {

constexpr int kMaxCopies = 16;

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
}

// Ctrl+C and SIGTERM end the run through the event loop, so the device hears the disconnect and
// the demo device is stopped.
void quitOnSignals(QCoreApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    auto* n = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(n, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
}

bool offscreen()
{
    return QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal";
}

// A refusal at start-up: on standard error always, in a box when someone can see it.
void refuse(const QString& text)
{
    std::fprintf(stderr, "zax-console: %s\n", qPrintable(text));
    if (!offscreen())
        QMessageBox::warning(nullptr, QGuiApplication::applicationDisplayName(), text);
}

std::optional<PageCode> pageByName(const QString& name)
{
    static const std::pair<const char*, PageCode> names[] = {
        {"console", PageCode::Console}, {"monitor", PageCode::Monitor}, {"system", PageCode::System},
        {"devices", PageCode::Devices}, {"diagnostics", PageCode::Diagnostics}};
    for (const auto& [n, code] : names) {
        if (name == QLatin1String(n))
            return code;
    }
    return std::nullopt;
}

// The demo's own ZAX.ini: a copy of the user's (developer list, targets) that remembers the
// demo device, so the user's file is left as it was.
QString demoSettings(const DemoDevice& demo)
{
    const QString path = QDir(demo.folder()).filePath("ZAX.ini");
    const QString user = platform::AppSettings::defaultPath();
    if (QFile::exists(user))
        QFile::copy(user, path);
    platform::AppSettings s(path);
    s.setLastId(demo.mac());
    s.setIsDisconnect(false);
    s.sync();
    return path;
}

} // namespace

int runConsole(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("zax");
    QApplication::setApplicationDisplayName("ZAX Console");
    QApplication::setApplicationVersion(QString::fromStdString(formatVersion(kAppVersion)));
    QApplication::setWindowIcon(applicationIcon());

    QCommandLineParser parser;
    parser.setApplicationDescription("ZAX Console: control software for ZAX network audio matrix processors.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {"demo", "Start a simulated device (zax-devsim) on a free loopback address and link to it."},
        {"screenshot", "Write the main window to FILE.png once a device is linked (or at --quit-after).", "FILE"},
        {"quit-after", "Quit after SECONDS.", "SECONDS"},
        {"log-stderr", "Copy every debug-log line to standard error."},
        {"settings", "Use FILE as ZAX.ini.", "FILE"},
        {"page", "Once a device is linked, show PAGE (console, monitor, system, devices, diagnostics).", "PAGE"},
    });
    parser.addPositionalArgument("nodebug", "As the first argument: developer mode stays off.", "[nodebug]");
    parser.process(app);

    std::optional<PageCode> page;
    if (parser.isSet("page")) {
        page = pageByName(parser.value("page"));
        if (!page) {
            std::fprintf(stderr, "zax-console: unknown page '%s'\n", qPrintable(parser.value("page")));
            return 2;
        }
    }
    int quitAfter = 0;
    if (parser.isSet("quit-after")) {
        bool ok = false;
        quitAfter = parser.value("quit-after").toInt(&ok);
        if (!ok || quitAfter <= 0) {
            std::fprintf(stderr, "zax-console: --quit-after needs a positive number of seconds\n");
            return 2;
        }
    }
    quitOnSignals(app);

    // Developer mode is decided once, from the first argument and the adapters' addresses.
    std::vector<std::string> arguments;
    for (const QString& a : QApplication::arguments().mid(1))
        arguments.push_back(a.toStdString());

    DemoDevice demo;
    ShellOptions options;
    options.logToStderr = parser.isSet("log-stderr");
    QString settingsPath = parser.value("settings");

    std::unique_ptr<platform::AppSettings> settings = std::make_unique<platform::AppSettings>(settingsPath);
    std::vector<std::string> developerMacs;
    for (const QString& m : settings->developerMacs())
        developerMacs.push_back(m.toStdString());
    options.developerMode =
        decideDeveloperMode(arguments, macListText(platform::localMacAddresses()), developerMacs);

    // Developer copies are not counted.
    std::unique_ptr<platform::InstanceLock> place;
    if (!options.developerMode) {
        const QString folder = platform::InstanceLock::defaultFolder();
        platform::InstanceLock::Refusal why{};
        place = platform::InstanceLock::acquire(folder, kMaxCopies, &why);
        if (!place && why == platform::InstanceLock::Refusal::Full) {
            refuse("最多只能打开 16 个上位机");
            return 1;
        }
        // Lock files that cannot be used must not keep anyone from working: the copy runs uncounted.
        if (!place)
            std::fprintf(stderr, "zax-console: cannot use the lock files in %s; this copy is not counted\n",
                         qPrintable(folder));
    }

    if (parser.isSet("demo")) {
        QString error;
        if (!demo.start(&error)) {
            refuse("demo device: " + error);
            return 1;
        }
        std::fprintf(stderr, "zax-console: demo device on %s\n", qPrintable(demo.ip()));
        if (settingsPath.isEmpty())
            settings = std::make_unique<platform::AppSettings>(demoSettings(demo));
        options.transientTargets << demo.ip();
    }

    auto form = std::make_unique<TForm1>(*settings, options);
    form->show();
    form->start();

    const QString screenshot = parser.value("screenshot");
    bool shot = false;
    int status = 0;
    auto takeScreenshot = [&] {
        if (screenshot.isEmpty() || shot)
            return;
        shot = true;
        if (form->grab().save(screenshot, "PNG")) {
            std::fprintf(stderr, "zax-console: screenshot written to %s\n", qPrintable(screenshot));
        } else {
            std::fprintf(stderr, "zax-console: cannot write %s\n", qPrintable(screenshot));
            status = 1;
        }
    };

    // Once a device is linked: the page asked for, then the screenshot after the page has settled.
    QTimer watch;
    bool linkedSeen = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (linkedSeen || !form->showsLinkedDevice())
            return;
        linkedSeen = true;
        watch.stop();
        if (page) {
            auto* button = form->header().pageButton(*page);
            const bool right = *page == PageCode::Diagnostics;
            form->SpeedButtonNoFrame2MouseDown(button, right ? Qt::RightButton : Qt::LeftButton);
            if (!right)
                button->latchDown();
        }
        QTimer::singleShot(500, form.get(), takeScreenshot);
    });
    if (page || !screenshot.isEmpty())
        watch.start(200);

    if (quitAfter > 0) {
        QTimer::singleShot(quitAfter * 1000, form.get(), [&] {
            takeScreenshot();
            QApplication::quit();
        });
    }

    const int rc = app.exec();
    form.reset(); // the device hears the disconnect before the demo device stops
    demo.stop();
    return rc != 0 ? rc : status;
}

} // namespace zax::app
