#pragma once
// One device reached from the command line: found through discovery as the console finds it,
// linked through the same runtime (control channel, preset read, keep-alives), and watched
// through the link's events. The console's own ZAX.ini is read but never written: the tool
// works on a private copy, so it neither changes the remembered device nor the user's choice to
// stay disconnected.

#include "cli/CliCommand.h"
#include "link/EventHub.h"
#include "link/LinkEvents.h"
#include "platform/AppSettings.h"
#include "platform/DiscoveryRuntime.h"
#include "platform/LinkRuntime.h"
#include "protocol/DeviceModel.h"

#include <QCommandLineParser>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zax::cli {

// The options every online subcommand takes.
struct OnlineOptions {
    QStringList targets;   // direct search targets beside the broadcast
    double timeoutS = 5.0; // finding the device and each wait for it
    bool verbose = false;  // the debug log on standard error
    bool json = false;
    QString password;      // --password or ZAX_PASSWORD
};

void addOnlineOptions(QCommandLineParser& p);
OnlineOptions onlineOptions(const QCommandLineParser& p);

class DeviceSession : public link::LinkEvents, public link::ChangeListener {
public:
    DeviceSession(CliIo& io, QString who, OnlineOptions options);
    ~DeviceSession() override;

    // Discovery without linking: every device that answers within the timeout. Without the
    // broadcast only the direct targets are searched.
    std::vector<link::DeviceData> discover(bool broadcast = true);

    // Finds DEVICE (an IPv4 address searched by unicast, a MAC address or a device name searched
    // by broadcast and the direct targets), links to it and waits for the first keep-alive
    // answer; logs in when a password is given. Prints the reason and returns false otherwise.
    bool open(const QString& device);
    // Finds DEVICE as open() does, without linking to it.
    std::optional<link::DeviceData> locate(const QString& device) { return find(device); }
    // Links to a device found by an earlier discovery, as open() does after its search.
    bool open(const link::DeviceData& row);

    // From now on a lost link is made again by itself when the same device answers the search,
    // as the console does.
    void followDevice();

    // Runs the event loop until `done` holds; false after the timeout (`ms` < 0: the option's).
    bool waitFor(const std::function<bool()>& done, int ms = -1);
    bool linked() const;

    link::DeviceActions& actions() { return m_runtime->actions(); }
    link::ParameterEdits& edits() { return m_runtime->edits(); }
    link::LinkStatus status() const { return m_runtime->actions().status(); }
    DeviceModel& model() { return m_model; }
    // What the link reports reaches the session first, then every other listener subscribed here.
    link::EventHub& events() { return m_hub; }
    platform::AppSettings& settings() { return *m_settings; }
    const OnlineOptions& options() const { return m_options; }
    // The device's channel counts, 1…16 each, as the console lays out its strips.
    int inputs() const;
    int outputs() const;
    // Why `key` cannot be sent to this device: it names a channel beyond the device's counts.
    // Empty when it names none.
    QString channelBeyondDevice(std::string_view key) const;
    std::string encodePassword(const QString& plain) const;
    QString who() const { return m_who; }
    int fail(const QString& message);
    // Prints the problem in English with its reason.
    int fail(const link::Problem& p);
    // The message of the last fail(), for a caller that reports each device on a line of its own.
    QString lastFailure() const { return m_lastFailure; }
    // Waits for the transfer that was started, showing its progress on standard error (a bar on a
    // terminal unless `bar` is false); the wait restarts with every package. Says where the device
    // stopped when it did.
    int finishTransfer(const QString& what, bool bar = true);
    // The image the last backup assembled, whole.
    const std::optional<BackupImage>& lastBackup() const { return m_runtime->link().transfer().lastBackup(); }
    // A path in the session's private folder, removed with the session.
    QString privatePath(const QString& name) const { return m_dir.filePath(name); }

    // --- what the link reports (the subcommands read these) ----------------------------
    int syncs = 0;
    int transfersDone = 0;
    link::TransferOutcome lastTransfer;
    int progressMax = 0, progressPos = 0;
    int logUpdates = 0;
    std::vector<link::Problem> problems;
    std::vector<std::pair<std::string, link::FileResult>> presetFiles; // (path, how it was written)
    std::optional<NotStorageCmd> lastStatus;
    int statuses = 0;
    std::vector<std::pair<link::LoginKind, bool>> logins;
    std::function<void(int max, int pos)> onProgress;
    // Changes of the device's state (the device's own, and this session's edits).
    std::function<void(std::span<const link::Change>)> onChange;
    std::function<void(const NotStorageCmd&)> onStatus;
    std::function<void()> onSynchronised;

    void synchronisationComplete() override
    {
        ++syncs;
        if (onSynchronised)
            onSynchronised();
    }
    void transferStarted(link::TransferKind kind, int total) override;
    void transferProgress(link::TransferKind kind, int done, int total) override;
    void transferFinished(link::TransferKind kind, const link::TransferOutcome& outcome) override;
    void presetSavedToFile(int preset, const std::string& path, const link::FileResult& file) override;
    void eventLogUpdated() override { ++logUpdates; }
    void problem(const link::Problem& p) override { problems.push_back(p); }
    void changesPublished(std::span<const link::Change> changes) override;
    void statusReceived(const NotStorageCmd& s) override;
    void loginAnswer(link::LoginKind k, bool ok) override { logins.emplace_back(k, ok); }

private:
    // Hands the command line's and the saved search targets to the discovery, saying so when the bound
    // leaves some out.
    void searchTargets();
    std::optional<link::DeviceData> find(const QString& device);
    // Links to a row of the running runtime, waits for the link and logs in.
    bool connectTo(const link::DeviceData& row);
    // After connecting: true once the device's state was read and it answers the keep-alives.
    bool waitForLink();

    CliIo& m_io;
    QString m_who;
    QString m_lastFailure;
    OnlineOptions m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<platform::AppSettings> m_settings;
    DeviceModel m_model;
    link::EventHub m_hub;
    std::unique_ptr<platform::LinkRuntime> m_runtime;
    std::unique_ptr<platform::DiscoveryRuntime> m_search;
};

} // namespace zax::cli
