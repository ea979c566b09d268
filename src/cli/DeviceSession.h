#pragma once
// One device reached from the command line: found through discovery as the console finds it,
// linked through the same runtime (control channel, preset read, keep-alives), and watched
// through the link's events. The console's own ZAX.ini is read but never written: the tool
// works on a private copy, so it neither changes the remembered device nor the user's choice to
// stay disconnected.

#include "cli/CliCommand.h"
#include "link/LinkObserver.h"
#include "platform/AppSettings.h"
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

class DeviceSession : public link::LinkObserver {
public:
    DeviceSession(CliIo& io, QString who, OnlineOptions options);
    ~DeviceSession() override;

    // Discovery without linking: every device that answers within the timeout.
    std::vector<link::DeviceData> discover();

    // Finds DEVICE (an IPv4 address searched by unicast, a MAC address or a device name searched
    // by broadcast and the direct targets), links to it and waits for the first keep-alive
    // answer; logs in when a password is given. Prints the reason and returns false otherwise.
    bool open(const QString& device);

    // Runs the event loop until `done` holds; false after the timeout (`ms` < 0: the option's).
    bool waitFor(const std::function<bool()>& done, int ms = -1);
    bool linked();

    link::DeviceLink& link() { return m_runtime->link(); }
    DeviceModel& model() { return m_model; }
    platform::AppSettings& settings() { return *m_settings; }
    const OnlineOptions& options() const { return m_options; }
    std::string encodePassword(const QString& plain) const;
    QString who() const { return m_who; }
    int fail(const QString& message);

    // --- what the link reports (the subcommands read these) ----------------------------
    int syncs = 0;
    int transfersDone = 0;
    bool lastTransferOk = false;
    int progressMax = 0, progressPos = 0;
    int logUpdates = 0;
    std::vector<std::string> messages;
    std::vector<ChangedOffsets> changes;
    std::optional<NotStorageCmd> lastStatus;
    int statuses = 0;
    std::vector<std::pair<link::LoginKind, bool>> logins;
    std::function<void(int max, int pos)> onProgress;
    std::function<void(const ChangedOffsets&)> onChange;
    std::function<void(const NotStorageCmd&)> onStatus;

    void synchronisationComplete() override { ++syncs; }
    void transferFinished(bool ok) override;
    void transferProgress(int max, int pos, bool visible) override;
    void eventLogUpdated() override { ++logUpdates; }
    void message(const std::string& m) override;
    void imageChanged(const ChangedOffsets& o) override;
    void statusReceived(const NotStorageCmd& s) override;
    void loginAnswer(link::LoginKind k, bool ok) override { logins.emplace_back(k, ok); }

private:
    std::optional<link::DeviceData> find(const QString& device);

    CliIo& m_io;
    QString m_who;
    OnlineOptions m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<platform::AppSettings> m_settings;
    DeviceModel m_model;
    std::unique_ptr<platform::LinkRuntime> m_runtime;
};

} // namespace zax::cli
