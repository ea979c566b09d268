/*
 * Builds a command-line session around a LinkRuntime and a DiscoveryRuntime that share one
 * DeviceModel, one EventHub and settings read from a private copy of ZAX.ini. The session
 * subscribes itself to the hub and to the runtime's changes, so the link's callbacks fill its
 * public counters and vectors. The wait helpers poll those fields until they move or the timeout
 * passes. A subcommand constructs the session, then calls discover, locate or open (find, then
 * connectTo with waitForLink and the logins). After that it uses finishTransfer or waitFor on what
 * the callbacks fill in. Failures go through fail(), which also keeps the last message.
 */
#include "cli/DeviceSession.h"

#include "cli/CliSupport.h"
#include "cli/ProblemText.h"
#include "cli/Progress.h"
#include "platform/AtomicFile.h"
#include "platform/EventWait.h"
#include "platform/TextCodec.h"
#include "protocol/Commands.h"
#include "protocol/Password.h"
#include "protocol/ValueCodec.h"
#include "protocol/ValueReadback.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QThread>

#include <algorithm>
#include <set>

namespace zax::cli {

void addOnlineOptions(QCommandLineParser& p)
{
    p.addOption({"target", "Also search this IPv4 address by unicast (repeatable).", "IP"});
    // The option's default text is "5", and onlineOptions falls back on 5.0 as well.
    p.addOption({"timeout", "Seconds to wait for the device and for each step.", "S", "5"});
    p.addOption({"password", "Administrator password (default: the ZAX_PASSWORD environment variable).", "TEXT"});
    p.addOption({"verbose", "Mirror the debug log on standard error."});
    p.addOption({"json", "Machine-readable output."});
}

OnlineOptions onlineOptions(const QCommandLineParser& p)
{
    OnlineOptions o;
    o.targets = p.values("target");
    bool ok = false;
    const double t = p.value("timeout").toDouble(&ok);
    // A non-number, zero or negative timeout becomes 5 seconds, so every wait below has a positive
    // bound; for example "--timeout 0" gives 5.0.
    o.timeoutS = ok && t > 0 ? t : 5.0;
    o.verbose = p.isSet("verbose");
    o.json = p.isSet("json");
    // A --password given on the command line overrides the environment even when it is empty, and
    // an empty password means connectTo logs in not at all.
    o.password = p.isSet("password") ? p.value("password") : qEnvironmentVariable("ZAX_PASSWORD");
    return o;
}

// The construction order matters: settings come before the runtime, and the runtime comes before
// the search that is given *m_runtime. Because m_search is declared after m_runtime, it is
// destroyed first.
DeviceSession::DeviceSession(CliIo& io, QString who, OnlineOptions options)
    : m_io(io), m_who(std::move(who)), m_options(std::move(options))
{
    // A private copy of ZAX.ini: targets and protocol keys are read, nothing is written back.
    const QString copy = m_dir.filePath("ZAX.ini");
    const QString real = platform::AppSettings::defaultPath();
    // Copying a pipe would wait for a writer; a settings file that is none is left out.
    if (QFile::exists(real) && platform::notAFileProblem(real).isEmpty())
        QFile::copy(real, copy);
    m_settings = std::make_unique<platform::AppSettings>(copy);
    m_settings->setLastId("");
    m_settings->setIsDisconnect(false);
    // The session subscribes before the runtime exists, so it is the hub's first listener.
    m_hub.subscribe(this);
    m_runtime = std::make_unique<platform::LinkRuntime>(m_model, m_hub, *m_settings);
    m_search = std::make_unique<platform::DiscoveryRuntime>(*m_runtime, *m_settings);
    m_runtime->changes().subscribe(this);
    // The tool's journal holds its own edits; what the device reports, a console writes down.
    m_runtime->journal().setRecordsDeviceChanges(false);
    m_search->discovery().onAutoConnect = nullptr; // the tool links only to the device it was told
    // A command has no later link to fall back on: its read asks for as long as --timeout allows.
    m_runtime->link().transfer().setPresetReadPatience(static_cast<int>(m_options.timeoutS * 1000));
    if (m_options.verbose) {
        // Each line is flushed at once, so the log keeps its place among the other messages on
        // standard error.
        m_runtime->setLogForward([this](const std::string& line) {
            m_io.err << QString::fromStdString(line) << '\n';
            m_io.err.flush();
        });
    }
}

DeviceSession::~DeviceSession() = default;

// The message is recorded before it is printed, and failure()'s exit code is returned for the
// caller to pass on.
int DeviceSession::fail(const QString& message)
{
    m_lastFailure = message;
    return failure(m_io, m_who, message);
}

int DeviceSession::fail(const link::Problem& p)
{
    return fail(problemText(p));
}

int DeviceSession::finishTransfer(const QString& what, bool bar)
{
    Progress progress(m_io.err, what, bar);
    // The lambda captures the local `progress` by reference, so onProgress is cleared on every way
    // out: in `stopped` and after the loop.
    onProgress = [&](int max, int pos) { progress.update(max, pos); };
    auto stopped = [&](int at, int of) {
        onProgress = nullptr;
        return fail(QString("the device stopped answering at package %1 of %2").arg(at).arg(of));
    };
    // Every change of progressPos restarts the timeout, so the bound applies to each package and
    // not to the whole transfer. If the device stops after 3 packages, the message names package
    // 4.
    while (transfersDone == 0) {
        const int pos = progressPos;
        if (!waitFor([&] { return transfersDone > 0 || progressPos != pos; }))
            return stopped(progressPos + 1, progressMax);
    }
    onProgress = nullptr;
    const link::TransferOutcome& o = lastTransfer;
    switch (o.result) {
    case link::TransferOutcome::Result::Completed:
        return kExitOk;
    case link::TransferOutcome::Result::DeviceSilent:
        return stopped(o.done + 1, o.total);
    case link::TransferOutcome::Result::FileNotWritten:
        return fail(QString("cannot write the backup file: %1").arg(fileResultText(o.file)));
    }
    // This is reached only by a result the switch does not list.
    return kExitFailure;
}

std::string DeviceSession::encodePassword(const QString& plain) const
{
    // Only the first 12 characters are encoded, after conversion to the device's text, with the
    // key from the settings copy.
    return zax::encodePassword(platform::toDevice(plain.left(12)), m_settings->passwordKey());
}

bool DeviceSession::waitFor(const std::function<bool()>& done, int ms)
{
    // A negative `ms` takes --timeout; for example 5 s becomes 5000 ms.
    return platform::waitUntil(done, ms < 0 ? static_cast<int>(m_options.timeoutS * 1000) : ms);
}

bool DeviceSession::linked() const
{
    return status().linked;
}

void DeviceSession::followDevice()
{
    const auto& device = actions().connectedDevice();
    if (!device)
        return;
    // Only a row with the MAC of the currently linked device is connected, and the outcome of that
    // connect is not looked at.
    m_search->discovery().onAutoConnect = [this, mac = device->mac](const link::DeviceData& row) {
        if (row.mac == mac)
            (void)actions().connect(row);
    };
}

int DeviceSession::inputs() const
{
    // The clamp keeps a model that reports 0 or more than 16 channels inside 1…16; for example 0
    // becomes 1.
    return std::clamp(m_model.info.inputCount(), 1, 16);
}

int DeviceSession::outputs() const
{
    return std::clamp(m_model.info.outputCount(), 1, 16);
}

QString DeviceSession::channelBeyondDevice(std::string_view key) const
{
    const KeyChannels named = highestChannels(key);
    const auto refuse = [&](const char* kind, int channel, int count) {
        return QString("%1 names %2 %3, but the device has %4 %2s")
            .arg(platform::fromDevice(std::string(key)), kind)
            .arg(channel)
            .arg(count);
    };
    // Outputs are checked first, so a key that is out of range on both sides reports the output.
    // For example, output 9 on an 8-output device gives "… names output 9, but the device has 8
    // outputs".
    if (named.output > outputs())
        return refuse("output", named.output, outputs());
    if (named.input > inputs())
        return refuse("input", named.input, inputs());
    return {};
}

void DeviceSession::searchTargets()
{
    // The targets named on the command line first: the bound never leaves them out.
    const int leftOut = m_search->discovery().setTargets(m_options.targets + m_settings->discoveryTargets());
    if (leftOut > 0)
        m_io.err << "zaxctl " << m_who << ": only the first " << link::kMaxSearchTargets << " search targets are searched; "
                 << leftOut << " more are left out\n";
}

std::vector<link::DeviceData> DeviceSession::discover(bool broadcast)
{
    searchTargets();
    m_search->discovery().setBroadcastEnabled(broadcast);
    m_runtime->start();
    m_search->start();
    // A broadcast may be answered by anyone until the timeout; a search of the direct targets
    // alone is over once each of them has answered.
    std::set<std::string> targets;
    // Targets are trimmed so they compare with row.ip, and duplicates collapse. std::includes
    // needs both ranges sorted, which std::set guarantees.
    for (const QString& t : m_options.targets + m_settings->discoveryTargets())
        targets.insert(t.trimmed().toStdString());
    const auto allAnswered = [&] {
        // With broadcast on, or with no targets, this never returns true, so the wait always lasts
        // the full timeout.
        if (broadcast || targets.empty())
            return false;
        std::set<std::string> answered;
        for (const auto& row : m_search->devices().rows())
            answered.insert(row.ip);
        return std::includes(answered.begin(), answered.end(), targets.begin(), targets.end());
    };
    // The result of the wait is ignored: on timeout, whatever has answered so far is returned.
    waitFor(allAnswered, static_cast<int>(m_options.timeoutS * 1000));
    m_search->stop();
    return m_search->devices().rows();
}

std::optional<link::DeviceData> DeviceSession::find(const QString& device)
{
    auto& discovery = m_search->discovery();
    const QHostAddress ip(device);
    // Only IPv4 text counts as an address. Any other text is a MAC when parseMac accepts it,
    // otherwise a device name. An address is searched by unicast alone, with broadcast off.
    const bool byAddress = ip.protocol() == QAbstractSocket::IPv4Protocol;
    if (byAddress) {
        discovery.setTargets({device});
        discovery.setBroadcastEnabled(false);
    } else {
        searchTargets();
    }
    const std::string wanted = platform::toDevice(device);
    const auto mac = parseMac(wanted);
    auto match = [&]() -> const link::DeviceData* {
        for (const auto& row : m_search->devices().rows()) {
            // MACs are compared as parsed values and not as text.
            if (byAddress ? row.ip == wanted
                          : mac ? parseMac(row.mac) == mac : row.name == wanted)
                return &row;
        }
        return nullptr;
    };
    m_runtime->start();
    m_search->start();
    // The pointer into rows is not kept across the wait; match() runs again afterwards and its row
    // is copied out.
    if (!waitFor([&] { return match() != nullptr; }))
        return std::nullopt;
    return *match();
}

bool DeviceSession::open(const QString& device)
{
    const auto row = find(device);
    if (!row) {
        fail("no device '" + device + "' answered within " + QString::number(m_options.timeoutS) + " s");
        return false;
    }
    return connectTo(*row);
}

bool DeviceSession::open(const link::DeviceData& row)
{
    // No search runs on this path, so the runtime is started here as find() would otherwise have
    // done.
    m_runtime->start();
    return connectTo(row);
}

bool DeviceSession::connectTo(const link::DeviceData& row)
{
    const link::Outcome connected = actions().connect(row);
    if (!connected) {
        fail(connected.problem());
        return false;
    }
    if (!waitForLink()) {
        fail("the device did not complete the link");
        return false;
    }
    // Both logins use the same credential. The wait counts answers rather than kinds, and any
    // refused answer fails the whole open.
    if (!m_options.password.isEmpty()) {
        const std::string credential = encodePassword(m_options.password);
        actions().login(link::LoginKind::Configuration, credential);
        actions().login(link::LoginKind::Parameter, credential);
        if (!waitFor([&] { return logins.size() >= 2; })) {
            fail("the device did not answer the login");
            return false;
        }
        for (const auto& [kind, ok] : logins) {
            if (!ok) {
                fail("the device refused the password");
                return false;
            }
        }
    }
    return true;
}

bool DeviceSession::waitForLink()
{
    // Every answer the read takes is a step of its own: the wait starts again with it. A read
    // that gave up has closed the link, and nothing comes after that.
    const link::PresetReader& reader = m_runtime->link().reader();
    const auto done = [&] { return linked() && syncs > 0; };
    // Each step may last the timeout plus 5 s; for example 5 s gives 10000 ms.
    const int stepMs = static_cast<int>(m_options.timeoutS * 1000) + 5000;
    for (;;) {
        const std::size_t pending = reader.pending();
        // The wait ends early on success, when the socket closes, or when the reader's pending
        // count changes. That change counts as progress, so the loop starts a fresh step.
        const bool moved = waitFor([&] { return done() || !status().socketActive || reader.pending() != pending; }, stepMs);
        if (done())
            return true;
        // A whole step without movement, or a closed socket, means the link failed.
        if (!moved || !status().socketActive)
            return false;
    }
}

void DeviceSession::transferStarted(link::TransferKind kind, int total)
{
    // A start is recorded as progress at package 0 of `total`.
    transferProgress(kind, 0, total);
}

void DeviceSession::transferProgress(link::TransferKind, int done, int total)
{
    progressMax = total;
    progressPos = done;
    // A total of 0 is stored but not forwarded to the progress display.
    if (onProgress && total > 0)
        onProgress(total, done);
}

void DeviceSession::transferFinished(link::TransferKind kind, const link::TransferOutcome& outcome)
{
    // A transfer that ended early shows where it stopped, not a bar that jumps to its end.
    transferProgress(kind, outcome.done, outcome.total);
    // finishTransfer waits on this counter and then reads lastTransfer.
    ++transfersDone;
    lastTransfer = outcome;
}

void DeviceSession::presetSavedToFile(int, const std::string& path, const link::FileResult& file)
{
    // Each saved preset adds one entry, in the order the link reports them.
    presetFiles.emplace_back(path, file);
}

void DeviceSession::changesPublished(std::span<const link::Change> changes)
{
    // Changes are forwarded only when a subcommand has set a handler.
    if (onChange)
        onChange(changes);
}

void DeviceSession::statusReceived(const NotStorageCmd& s)
{
    // The status is stored and counted before the handler sees it, so a handler can read both.
    lastStatus = s;
    ++statuses;
    if (onStatus)
        onStatus(s);
}

} // namespace zax::cli
