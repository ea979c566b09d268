#include "app/ConsoleLauncher.h"

#include "widgets/Artwork.h"
#include "app/DemoDevice.h"
#include "app/HeaderBar.h"
#include "app/TForm1.h"
#include "app/Translations.h"
#include "changes/ui/JournalView.h"
#include "console/ui/OperatorPage.h"
#include "graphs/ui/AutoEqDialog.h"
#include "graphs/ui/DspDetailPanel.h"
#include "graphs/ui/EqFileActions.h"
#include "widgets/TSpeedButtonNoFrame.h"
#include "console/ShellRules.h"
#include "platform/AdapterMacs.h"
#include "platform/AtomicFile.h"
#include "platform/InstanceLock.h"
#include "platform/UserFolders.h"
#include "protocol/Message.h"
#include "protocol/ValueCodec.h"
#include "zax/Version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QLocale>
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

using namespace zax::widgets;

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

// The demo's own ZAX.ini: a copy of the user's (developer list, targets) that remembers the
// demo device, so the user's file is left as it was.
QString demoSettings(const DemoDevice& demo)
{
    const QString path = QDir(demo.folder()).filePath("ZAX.ini");
    const QString user = platform::AppSettings::defaultPath();
    if (QFile::exists(user) && platform::notAFileProblem(user).isEmpty())
        QFile::copy(user, path);
    platform::AppSettings s(path);
    s.setLastId(demo.mac());
    s.setIsDisconnect(false);
    s.sync();
    return path;
}


// What the command line asked for.
struct LaunchOptions {
    int demoDevices = 0; // --demo [N]: how many simulated devices to start
    bool logToStderr = false;
    QString screenshot;
    QString settingsPath;
    QString language; // --lang: "zh" or "en"; empty when the settings or the locale decide
    std::optional<PageCode> page;
    QString dsp; // a channel whose DSP settings open once linked: "A" … "P" or "1" … "16"
    bool journal = false;
    QString autoEq; // a measurement the DSP settings' Auto EQ opens with
    int quitAfterMs = 0;
    std::vector<std::string> arguments; // for the developer-mode decision
};

// Parses the command line; an exit status when the run must end here.
std::optional<int> parseLaunchOptions(LaunchOptions& o)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("ZAX Console: control software for ZAX network audio matrix processors.");
    parser.addHelpOption();
    // The application name is "zax" (shared folders), so Qt's own version option would say "zax".
    const QCommandLineOption version(QStringList{"v", "version"}, "Displays version information.");
    parser.addOption(version);
    parser.addOptions({
        {"demo", "Start a simulated device (zax-devsim) on a free loopback address and link to it; --demo N starts N "
                 "(1 ... 16) with names and MAC addresses of their own."},
        {"screenshot", "Write the main window to FILE.png once a device is linked (or at --quit-after).", "FILE"},
        {"quit-after", "Quit after SECONDS.", "SECONDS"},
        {"log-stderr", "Copy every debug-log line to standard error."},
        {"settings", "Use FILE as ZAX.ini.", "FILE"},
        {"lang", "Speak LANGUAGE: zh (Chinese) or en (English). Without it, the settings file's [ui] language "
                 "decides, or else the desktop's locale.", "LANGUAGE"},
        {"page", "Once a device is linked, show PAGE (console, monitor, system, devices, diagnostics).", "PAGE"},
        {"dsp", "Once a device is linked, open the DSP settings of CHANNEL on the console page (A ... P for an input, "
                "1 ... 16 for an output).", "CHANNEL"},
        {"journal", "Once a device is linked, open its change journal; a screenshot is then of the journal."},
        {"auto-eq", "With --dsp: open Auto EQ of that channel with the measurement FILE; a screenshot is then of the "
                    "Auto EQ dialog. Nothing is sent unless its OK is pressed.", "FILE"},
    });
    parser.addPositionalArgument("nodebug", "As the first argument: developer mode stays off.", "[nodebug]");
    std::vector<std::string> given;
    for (const QString& a : QApplication::arguments())
        given.push_back(a.toStdString());
    const console::DemoCount demoCount = console::takeDemoCount(given);
    if (!demoCount.error.empty()) {
        std::fprintf(stderr, "zax-console: %s\n", demoCount.error.c_str());
        return 2;
    }
    QStringList arguments;
    for (const std::string& a : given)
        arguments << QString::fromStdString(a);
    parser.process(arguments);
    if (parser.isSet(version)) {
        std::printf("zax-console %s\n", ZAX_VERSION);
        return 0;
    }

    if (parser.isSet("page")) {
        o.page = console::pageByName(parser.value("page").toStdString());
        if (!o.page) {
            std::fprintf(stderr, "zax-console: unknown page '%s'\n", qPrintable(parser.value("page")));
            return 2;
        }
    }
    if (parser.isSet("dsp")) {
        o.dsp = parser.value("dsp").toUpper();
        bool number = false;
        const int n = o.dsp.toInt(&number);
        const bool letter = o.dsp.size() == 1 && o.dsp[0] >= 'A' && o.dsp[0] <= 'P';
        if (!(number && n >= 1 && n <= 16) && !letter) {
            std::fprintf(stderr, "zax-console: unknown channel '%s'\n", qPrintable(parser.value("dsp")));
            return 2;
        }
    }
    if (parser.isSet("quit-after")) {
        const console::QuitAfter q = console::parseQuitAfter(parser.value("quit-after").toStdString());
        if (!q.error.empty()) {
            std::fprintf(stderr, "zax-console: --quit-after %s\n", q.error.c_str());
            return 2;
        }
        o.quitAfterMs = q.ms;
    }
    o.demoDevices = parser.isSet("demo") ? std::max(1, demoCount.count) : 0;
    o.logToStderr = parser.isSet("log-stderr");
    o.journal = parser.isSet("journal");
    o.autoEq = parser.value("auto-eq");
    if (!o.autoEq.isEmpty() && o.dsp.isEmpty()) {
        std::fprintf(stderr, "zax-console: --auto-eq needs --dsp CHANNEL\n");
        return 2;
    }
    o.screenshot = parser.value("screenshot");
    o.settingsPath = parser.value("settings");
    o.language = parser.value("lang");
    for (const QString& a : arguments.mid(1))
        o.arguments.push_back(a.toStdString());
    return std::nullopt;
}

// Developer mode is decided once, from the first argument and the adapters' addresses.
bool developerMachine(const LaunchOptions& o, const platform::AppSettings& settings)
{
    std::vector<std::string> developerMacs;
    for (const QString& m : settings.developerMacs())
        developerMacs.push_back(m.toStdString());
    return console::decideDeveloperMode(o.arguments, console::macListText(platform::localMacAddresses()),
                                        developerMacs);
}

// The limit on running copies; developer copies are not counted. False when the run must end.
bool takeAPlace(bool developerMode, std::unique_ptr<platform::InstanceLock>& place)
{
    if (developerMode)
        return true;
    const QString folder = platform::InstanceLock::defaultFolder();
    platform::InstanceLock::Refusal why{};
    place = platform::InstanceLock::acquire(folder, kMaxCopies, &why);
    if (!place && why == platform::InstanceLock::Refusal::Full) {
        refuse(QCoreApplication::translate("ConsoleLauncher", "最多只能打开 16 个上位机"));
        return false;
    }
    // Lock files that cannot be used must not keep anyone from working: the copy runs uncounted.
    if (!place)
        std::fprintf(stderr, "zax-console: cannot use the lock files in %s; this copy is not counted\n",
                     qPrintable(folder));
    return true;
}

// Once a device is linked: the page asked for, then the screenshot after the page has settled;
// and the timed quit. Used by demonstrations and by checks of the running program.
class LaunchScript {
public:
    LaunchScript(TForm1& form, const LaunchOptions& o) : m_form(form), m_options(o)
    {
        QObject::connect(&m_watch, &QTimer::timeout, [this] { checkLinked(); });
        if (o.page || !o.screenshot.isEmpty() || !o.dsp.isEmpty() || o.journal)
            m_watch.start(200);
        if (o.quitAfterMs > 0) {
            QTimer::singleShot(o.quitAfterMs, &m_form, [this] {
                takeScreenshot();
                QApplication::quit();
            });
        }
    }

    int status() const { return m_status; }

private:
    void checkLinked()
    {
        if (!m_form.showsLinkedDevice())
            return;
        m_watch.stop();
        if (m_options.page)
            m_form.openPage(*m_options.page);
        if (!m_options.dsp.isEmpty()) {
            // As a press on the strip's DSP button.
            m_form.openPage(PageCode::Console);
            const QChar c = m_options.dsp[0];
            auto& strip = c.isLetter() ? m_form.operatorPage().input(c.unicode() - 'A' + 1)
                                       : m_form.operatorPage().output(m_options.dsp.toInt());
            strip.dsp->performClick();
            if (!m_options.autoEq.isEmpty())
                if (graphs::AutoEqDialog* d = m_form.detailPanel().eqFiles().autoEq())
                    d->setMeasurementFile(m_options.autoEq);
        }
        if (m_options.journal)
            m_form.openJournal();
        // The fleet page fills in as the light links hear from each device (a second or two).
        const int settleMs = m_options.page == PageCode::Fleet ? 3000 : 500;
        QTimer::singleShot(settleMs, &m_form, [this] { takeScreenshot(); });
    }

    void takeScreenshot()
    {
        if (m_options.screenshot.isEmpty() || m_shot)
            return;
        m_shot = true;
        QWidget* shown = &m_form;
        if (m_options.journal && m_form.journalView())
            shown = m_form.journalView();
        else if (!m_options.autoEq.isEmpty() && m_form.detailPanel().eqFiles().autoEqDialog())
            shown = m_form.detailPanel().eqFiles().autoEqDialog();
        if (shown->grab().save(m_options.screenshot, "PNG")) {
            std::fprintf(stderr, "zax-console: screenshot written to %s\n", qPrintable(m_options.screenshot));
        } else {
            std::fprintf(stderr, "zax-console: cannot write %s\n", qPrintable(m_options.screenshot));
            m_status = 1;
        }
    }

    TForm1& m_form;
    const LaunchOptions& m_options;
    QTimer m_watch;
    bool m_shot = false;
    int m_status = 0;
};

} // namespace

int runConsole(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("zax");
    QApplication::setApplicationDisplayName("ZAX Console");
    // The desktop entry's id: Wayland compositors match the window to its entry and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("net.zaxconsole.Console"));
    QApplication::setApplicationVersion(QStringLiteral(ZAX_VERSION));
    QApplication::setWindowIcon(applicationIcon());

    LaunchOptions launch;
    if (auto rc = parseLaunchOptions(launch))
        return *rc;
    quitOnSignals(app);
    platform::carryOverToStandardFolders("zax-console");

    auto settings = std::make_unique<platform::AppSettings>(launch.settingsPath);
    // A settings file named on the command line must be one; the default one is skipped with a word.
    if (!settings->problem().isEmpty()) {
        if (!launch.settingsPath.isEmpty()) {
            refuse("--settings " + launch.settingsPath + ": " + settings->problem());
            return 2;
        }
        std::fprintf(stderr, "zax-console: %s: %s; the settings are kept for this run only\n", qPrintable(settings->path()),
                     qPrintable(settings->problem()));
    }
    const console::LanguageChoice language = console::chooseLanguage(
        launch.language.toStdString(), settings->language().toStdString(), QLocale::system().name().toStdString());
    if (!language.error.empty()) {
        std::fprintf(stderr, "zax-console: %s\n", language.error.c_str());
        return 2;
    }
    if (!language.ignored.empty())
        std::fprintf(stderr, "zax-console: %s: %s; the desktop's language is used\n", qPrintable(settings->path()),
                     language.ignored.c_str());
    const Translations translations(language.language);
    if (!translations.problem().isEmpty())
        std::fprintf(stderr, "zax-console: %s; the console speaks Chinese\n", qPrintable(translations.problem()));

    ShellOptions options;
    options.logToStderr = launch.logToStderr;
    options.developerMode = developerMachine(launch, *settings);
    std::unique_ptr<platform::InstanceLock> place;
    if (!takeAPlace(options.developerMode, place))
        return 1;

    std::vector<std::unique_ptr<DemoDevice>> demos;
    for (int n = 1; n <= launch.demoDevices; ++n) {
        auto demo = std::make_unique<DemoDevice>(n);
        QString error;
        if (!demo->start(&error)) {
            refuse("demo device: " + error);
            return 1;
        }
        std::fprintf(stderr, "zax-console: demo device on %s (%s)\n", qPrintable(demo->ip()), qPrintable(demo->name()));
        options.transientTargets << demo->ip();
        demos.push_back(std::move(demo));
    }
    // The console links to the first; the others are on the device list.
    if (!demos.empty()) {
        if (launch.settingsPath.isEmpty())
            settings = std::make_unique<platform::AppSettings>(demoSettings(*demos.front()));
        options.preferredMac = demos.front()->mac();
    }

    // The application's devices: the window shows one, the fleet page all of them.
    auto registry = std::make_unique<fleet::DeviceRegistry>(*settings);
    auto form = std::make_unique<TForm1>(*registry, options);
    form->show();
    form->start();
    int status = 0;
    {
        LaunchScript script(*form, launch);
        const int rc = app.exec();
        status = rc != 0 ? rc : script.status();
    }
    form.reset(); // the devices hear the disconnect before the demo devices stop
    registry.reset();
    for (auto& demo : demos)
        demo->stop();
    return status;
}

} // namespace zax::app
