#pragma once
// One action on one device that is not (or not only) open in the window: a backup into a folder
// of backups, a preset recall, flashing its display, a new name, settings copied onto it, or a
// read of its whole state. The job makes a context of its own, links, waits for the state to be
// read, acts, waits for the device to take it, and lets the device go. Every wait is bounded; a
// cancelled or failed backup leaves no file behind, as the folder only ever gets whole files.

#include "link/LinkEvents.h"
#include "link/Problem.h"
#include "platform/AppSettings.h"
#include "platform/DeviceContext.h"
#include "protocol/DeviceBlocks.h"
#include "protocol/FieldCopy.h"
#include "protocol/ParameterImage.h"

#include <QDir>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

namespace zax::platform {

struct JobRequest {
    enum class Kind { Backup, Recall, Identify, Rename, Copy, Read };
    Kind kind = Kind::Read;
    QDir folder;                           // Backup: the folder of backups
    QString scratch;                       // Backup: where the link writes before the folder gets it
    // Backup: the file's name, from the minute the backup started and the copy-th name tried.
    std::function<QString(const LocalTime& start, int copy)> backupName;
    int preset = 1;                        // Recall: 1…8
    std::string name;                      // Rename: the new name, device code page, checked
    ConfigMap source;                      // Copy: the settings to take
    std::optional<CopiedChannel> channel;  // Copy: one channel, or every channel and the master
    std::string label;                     // Copy: the group's label in the device's journal
};

struct JobResult {
    enum class Code {
        Done,
        Refused,        // the link or the action was refused: `problem`
        NoLink,         // the device did not link (or lost the link) in time
        DeviceSilent,   // a backup stopped: at package `done` of `total`
        NotWritten,     // the backup could not be written: `file`
        NamesTaken,     // every backup name of this minute is taken
        NotTaken,       // the device did not take what was sent in time: `pending` left
        Cancelled,
    };
    Code code = Code::Done;
    link::Problem problem;
    int done = 0, total = 0;
    link::FileResult file;
    QString path;       // Backup: the file written
    int sent = 0;       // Copy: fields sent
    int leftOut = 0;    // Copy: fields naming channels the device does not have
    std::size_t pending = 0;
    // Read (and every job that linked): what was read.
    std::optional<ConfigMap> image;
    std::optional<GlobalConfig> config;
    std::optional<DeviceInfoBlock> info;

    bool ok() const { return code == Code::Done; }
};

class DeviceJob : public QObject,
                  public link::LinkStateEvents,
                  public link::ImageEvents,
                  public link::TransferEvents,
                  public link::ProblemEvents {
public:
    // `settings` is a private copy of ZAX.ini: linking writes the remembered device into it.
    DeviceJob(AppSettings& settings, link::DeviceData row, JobRequest request, QObject* parent = nullptr);
    ~DeviceJob() override;

    const link::DeviceData& row() const { return m_row; }
    const JobRequest& request() const { return m_request; }
    bool over() const { return m_over; }

    void start();
    // Ends the job at once, reported as cancelled (a backup in flight writes nothing).
    void cancel();

    // Steps done of how many (a backup's packages; 0 of 0 while linking).
    std::function<void(int done, int total)> onProgress;
    // Once, at the end; the job may be deleted afterwards (not from within the call).
    std::function<void(const JobResult&)> onFinished;
    // The owner's part of the end, after onFinished (the registry lets the job go).
    std::function<void(DeviceJob*)> afterFinish;

    // --- what the job's link reports
    void linkUp() override;
    void linkDown(bool userDisconnected) override;
    void statusReceived(const NotStorageCmd& status) override;
    void synchronisationComplete() override;
    void transferProgress(link::TransferKind kind, int done, int total) override;
    void transferFinished(link::TransferKind kind, const link::TransferOutcome& outcome) override;
    void problem(const link::Problem& p) override;

    // Bounds of the waits, in ms.
    static constexpr int kLinkWaitMs = 15000;   // from connecting to the state read
    static constexpr int kPackageWaitMs = 10000; // between two packages of a backup
    static constexpr int kTakeWaitMs = 10000;    // for the device to take what was sent

private:
    void maybeAct();
    void act();
    void finish(JobResult r);
    void refuse(const link::Problem& p);
    void deadlinePassed();
    void arm(int ms);

    link::DeviceData m_row;
    JobRequest m_request;
    DeviceContext m_context;
    QTimer m_deadline;
    enum class Stage { Idle, Linking, Working, Over } m_stage = Stage::Idle;
    bool m_over = false;
    // Working: the statuses to see before the device counts as having taken what was sent.
    int m_statusesToWait = 0;
    bool m_acted = false;
    bool m_recallSent = false;
    bool m_awaitingTake = false; // sent what the device has to take; its statuses tell when it did
    int m_sentFields = 0;
    int m_leftOutFields = 0;
    LocalTime m_backupStart{};
};

} // namespace zax::platform
