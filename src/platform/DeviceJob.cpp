#include "platform/DeviceJob.h"

#include "platform/FleetBackupFile.h"
#include "platform/SystemClock.h"
#include "platform/TextCodec.h"

#include <QFile>

namespace zax::platform {

DeviceJob::DeviceJob(AppSettings& settings, link::DeviceData row, JobRequest request, QObject* parent)
    : QObject(parent), m_row(std::move(row)), m_request(std::move(request)), m_context(settings)
{
    m_context.events().subscribe(this);
    // What the device reports while a job acts on it is the window's to record, for the device it
    // shows; the job's own edits go into the device's journal.
    m_context.runtime().journal().setRecordsDeviceChanges(false);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { deadlinePassed(); });
}

DeviceJob::~DeviceJob()
{
    // Nothing the closing link says reaches a job that is going away.
    m_over = true;
    onFinished = nullptr;
    afterFinish = nullptr;
    m_context.close();
    if (!m_request.scratch.isEmpty())
        QFile::remove(m_request.scratch);
}

void DeviceJob::arm(int ms)
{
    m_deadline.start(ms);
}

void DeviceJob::start()
{
    if (m_stage != Stage::Idle)
        return;
    m_stage = Stage::Linking;
    m_context.runtime().start();
    const link::Outcome connected = m_context.runtime().actions().connect(m_row);
    if (!connected) {
        refuse(connected.problem());
        return;
    }
    arm(kLinkWaitMs);
    if (onProgress)
        onProgress(0, 0);
}

void DeviceJob::cancel()
{
    if (m_over)
        return;
    JobResult r;
    r.code = JobResult::Code::Cancelled;
    finish(std::move(r));
}

void DeviceJob::finish(JobResult r)
{
    if (m_over)
        return;
    m_over = true;
    m_stage = Stage::Over;
    m_deadline.stop();
    if (m_context.model().configReceived) {
        r.image = m_context.model().live;
        r.config = m_context.model().config;
        r.info = m_context.model().info;
    }
    // The device hears that this host leaves, once the event loop is back: the job may end inside
    // a handler of the very socket that closing deletes. Until then the link's reports are ignored.
    QTimer::singleShot(0, this, [this] { m_context.close(); });
    if (onFinished)
        onFinished(r);
    if (afterFinish)
        afterFinish(this);
}

void DeviceJob::deadlinePassed()
{
    if (m_over)
        return;
    JobResult r;
    if (m_stage == Stage::Linking) {
        r.code = JobResult::Code::NoLink;
    } else if (m_request.kind == JobRequest::Kind::Backup) {
        r.code = JobResult::Code::DeviceSilent;
    } else {
        r.code = JobResult::Code::NotTaken;
        r.pending = m_context.runtime().actions().status().commandsPending;
    }
    finish(std::move(r));
}

void DeviceJob::linkDown(bool /*userDisconnected*/)
{
    if (m_over || m_stage == Stage::Idle)
        return;
    // A backup that loses its link ends with its transfer (DeviceSilent); every other job ends here.
    if (m_stage == Stage::Working && m_request.kind == JobRequest::Kind::Backup)
        return;
    JobResult r;
    r.code = JobResult::Code::NoLink;
    finish(std::move(r));
}

void DeviceJob::problem(const link::Problem& p)
{
    if (m_over || m_stage != Stage::Linking)
        return;
    refuse(p);
}

void DeviceJob::refuse(const link::Problem& p)
{
    JobResult r;
    r.code = JobResult::Code::Refused;
    r.problem = p;
    finish(std::move(r));
}

void DeviceJob::synchronisationComplete()
{
    if (m_over)
        return;
    if (m_stage == Stage::Working && m_request.kind == JobRequest::Kind::Recall && m_recallSent
        && m_context.model().currentPreset() == m_request.preset) {
        // The device switched and its new preset has been read.
        finish(JobResult{});
        return;
    }
    if (m_stage != Stage::Linking)
        return;
    m_stage = Stage::Working;
    // Acts once the link has finished with the read that just ended.
    QTimer::singleShot(0, this, [this] { maybeAct(); });
}

void DeviceJob::linkUp()
{
    maybeAct();
}

void DeviceJob::maybeAct()
{
    // The link sends commands only once the device has answered a keep-alive after the read.
    if (m_over || m_acted || m_stage != Stage::Working)
        return;
    const link::LinkStatus status = m_context.runtime().actions().status();
    if (!status.linked || status.presetReadPending)
        return;
    m_acted = true;
    act();
}

void DeviceJob::act()
{
    auto& actions = m_context.runtime().actions();
    auto& edits = m_context.runtime().edits();
    const DeviceModel& model = m_context.model();
    switch (m_request.kind) {
    case JobRequest::Kind::Read:
        finish(JobResult{});
        return;
    case JobRequest::Kind::Backup: {
        m_backupStart = SystemClock().now();
        // The configuration records the name the file is meant to have.
        const link::Outcome started =
            actions.backupToFile(m_request.scratch.toStdString(), toDevice(m_request.backupName(m_backupStart, 1)));
        if (!started) {
            refuse(started.problem());
            return;
        }
        arm(kPackageWaitMs);
        return;
    }
    case JobRequest::Kind::Recall: {
        const link::Outcome recalled = actions.recall(m_request.preset, false);
        if (!recalled) {
            refuse(recalled.problem());
            return;
        }
        // Done when the device has switched and the link has read the new preset.
        m_recallSent = true;
        arm(kTakeWaitMs);
        return;
    }
    case JobRequest::Kind::Identify:
        actions.flashDisplay();
        break;
    case JobRequest::Kind::Rename:
        edits.edit("config.name", m_request.name, false, link::SendMode::Direct);
        break;
    case JobRequest::Kind::Copy: {
        const CopyPlan plan = planCopy(m_request.source, model.live, m_request.channel,
                                       std::clamp(model.info.inputCount(), 1, 16),
                                       std::clamp(model.info.outputCount(), 1, 16));
        m_sentFields = static_cast<int>(plan.fields.size());
        m_leftOutFields = static_cast<int>(plan.leftOut.size());
        const auto group = edits.group(link::Origin::Paste, m_request.label);
        for (const FieldDifference& f : plan.fields)
            (void)edits.edit(f.key, f.after);
        break;
    }
    }
    // Taken once nothing waits for its echo and a keep-alive answer came after the last send:
    // the device handles its control port in order.
    m_statusesToWait = 2;
    m_awaitingTake = true;
    arm(kTakeWaitMs);
}

void DeviceJob::statusReceived(const NotStorageCmd& /*status*/)
{
    if (!m_acted) {
        maybeAct();
        return;
    }
    if (m_stage != Stage::Working || m_over || !m_awaitingTake)
        return;
    if (m_statusesToWait > 0)
        --m_statusesToWait;
    if (m_statusesToWait > 0 || m_context.runtime().actions().status().commandsPending > 0)
        return;
    JobResult r;
    r.sent = m_sentFields;
    r.leftOut = m_leftOutFields;
    finish(std::move(r));
}

void DeviceJob::transferProgress(link::TransferKind kind, int done, int total)
{
    if (kind != link::TransferKind::Backup || m_over)
        return;
    arm(kPackageWaitMs);
    if (onProgress)
        onProgress(done, total);
}

void DeviceJob::transferFinished(link::TransferKind kind, const link::TransferOutcome& outcome)
{
    if (kind != link::TransferKind::Backup || m_over || m_stage != Stage::Working)
        return;
    JobResult r;
    r.done = outcome.done;
    r.total = outcome.total;
    switch (outcome.result) {
    case link::TransferOutcome::Result::DeviceSilent:
        r.code = JobResult::Code::DeviceSilent;
        finish(std::move(r));
        return;
    case link::TransferOutcome::Result::FileNotWritten:
        r.code = JobResult::Code::NotWritten;
        r.file = outcome.file;
        finish(std::move(r));
        return;
    case link::TransferOutcome::Result::Completed:
        break;
    }
    const auto& image = m_context.runtime().link().transfer().lastBackup();
    if (!image) {
        r.code = JobResult::Code::DeviceSilent;
        finish(std::move(r));
        return;
    }
    const FleetBackupWrite written = writeFleetBackup(
        m_request.folder, [this](int copy) { return m_request.backupName(m_backupStart, copy); }, image->bytes());
    if (written.ok()) {
        r.path = written.file;
    } else if (written.failed) {
        r.code = JobResult::Code::NotWritten;
        r.file = *written.failed;
    } else {
        r.code = JobResult::Code::NamesTaken;
    }
    finish(std::move(r));
}

} // namespace zax::platform
