/*
 * Runs one flash transfer as a deque of packages whose first m_sent entries are in flight. start
 * sends what the window allows and arms the countdown. Each accepted answer (saveAnswer for backup
 * pages, loadAnswer for restore and preset-load echoes) removes its package, refills the window,
 * reports progress and rearms. The last accepted answer ends the transfer through end. timerTick
 * resends what is in flight, or the preset reader's requests, and gives up when the countdown
 * reaches zero.
 */
#include "link/FlashTransfer.h"

#include "link/LogTexts.h"
#include "presets/TransferPackages.h"
#include "protocol/Commands.h"
#include "protocol/Message.h"
#include "protocol/ValueCodec.h"

#include <algorithm>

namespace zax::link {

FlashTransfer::FlashTransfer(DeviceModel& model, ControlChannel& channel, PresetReader& reader, DebugLog& log,
                             LinkEvents& events, FileWriter& files)
    : m_model(model), m_channel(channel), m_reader(reader), m_log(log), m_events(events), m_files(files)
{
}

void FlashTransfer::armCountdown()
{
    // With a retry period P of 5 ticks the countdown starts at 15; clearing m_silentTicks restarts
    // the preset read's patience.
    m_countdown = 3 * m_channel.transferRetryPeriod();
    m_silentTicks = 0;
    m_timerRunning = true;
}

void FlashTransfer::end(TransferOutcome outcome)
{
    // The kind is kept before it is cleared so that the report names the transfer that ended; the
    // outcome's total is always replaced by m_total.
    const TransferKind kind = m_kind;
    m_progressVisible = false;
    m_kind = TransferKind::None;
    outcome.total = m_total;
    m_events.transferFinished(kind, outcome);
}

void FlashTransfer::timerTick()
{
    if (!m_timerRunning)
        return;
    ++m_silentTicks;
    if (m_countdown > 0)
        --m_countdown;
    const int period = m_channel.transferRetryPeriod();
    // Only a preset read with no transfer pending is rearmed, and only while its ticks since the
    // last arming stay under the patience. m_silentTicks is not reset here, so with a patience of
    // 0 this never happens. Example: a patience of 1000 ms gives 17 ticks.
    if (m_countdown == 0 && m_list.empty() && !m_reader.empty() && m_silentTicks < m_readPatienceTicks)
        m_countdown = 3 * period; // the read keeps asking, one retry every period
    if (m_countdown > 0) {
        // With P = 5 the countdown reads 14, 13, 12, 11 after four ticks, so resends fall at 11, 6
        // and 1, and the fifteenth tick reaches 0 and gives up.
        if (m_countdown % period == 1) {
            if (!m_list.empty()) {
                sendInFlight();
                m_log.timed(logtext::kRetryTransfer);
            } else if (!m_reader.empty()) {
                m_reader.resendInFlight();
                m_log.timed(logtext::kRetryPresetRead);
            } else {
                m_log.timed(logtext::kTransferListEmpty);
                m_timerRunning = false;
            }
        }
        return;
    }
    // No accepted answer for 3 × P ticks: give up.
    const bool wasTransfer = !m_list.empty();
    // Packages accepted before giving up: 114 started with 40 left gives 74.
    const int done = m_total - static_cast<int>(m_list.size());
    m_list.clear();
    m_sent = 0;
    m_backup.reset();
    if (wasTransfer)
        end({TransferOutcome::Result::DeviceSilent, done, m_total, {}});
    m_kind = TransferKind::None;
    // A preset read that ran out of time closes the link instead of reporting a transfer outcome.
    if (!m_reader.empty())
        m_channel.closeLink(logtext::kPresetReadTimeout);
    m_timerRunning = false;
}

void FlashTransfer::sendPackage(const TPackage& p)
{
    m_channel.rawSend(static_cast<std::uint16_t>(p.port), ByteSpan(p.payload).first(static_cast<std::size_t>(p.length)));
}

void FlashTransfer::sendInFlight()
{
    for (std::size_t i = 0; i < m_sent && i < m_list.size(); ++i)
        sendPackage(m_list[i]);
}

void FlashTransfer::fillWindow()
{
    // Fewer packages left than were started means at least one answer was accepted, so the first
    // page has already gone alone. Restores and preset loads always use a window of 1.
    const bool firstPageDone = m_total > static_cast<int>(m_list.size());
    const std::size_t window =
        m_kind == TransferKind::Backup && firstPageDone ? static_cast<std::size_t>(m_backupWindow) : 1;
    while (m_sent < std::min(window, m_list.size()))
        sendPackage(m_list[m_sent++]);
}

void FlashTransfer::start(std::vector<TPackage> packages, TransferKind kind)
{
    // A new start replaces any earlier list. An empty package list leaves the timer off and
    // reports no start, though m_kind is still set.
    m_list.assign(packages.begin(), packages.end());
    m_kind = kind;
    m_total = static_cast<int>(m_list.size());
    m_sent = 0;
    if (m_list.empty())
        return;
    fillWindow();
    armCountdown();
    m_progressVisible = true;
    m_events.transferStarted(m_kind, m_total);
}

void FlashTransfer::startBackup(const std::string& path, const std::string& fileName, std::uint32_t firmwareVersion,
                                const std::array<std::uint8_t, 6>& mac)
{
    // A start while packages are pending is ignored without any report.
    if (busy())
        return;
    // The device keeps the name of the last configuration file ("s" for saved).
    m_channel.queuedSend(configCommand("filename", "s" + std::string(cutText(fileName, 16))));
    const DeviceInfoBlock& info = m_model.info;
    const std::array<std::uint32_t, 3> cpu{info.cpuIdWord(0), info.cpuIdWord(1), info.cpuIdWord(2)};
    m_backup = beginDeviceBackup(info, firmwareVersion, cpu, mac);
    m_backupPath = path;
    start(buildBackupRequests(), TransferKind::Backup);
}

void FlashTransfer::acceptedOne(std::size_t index)
{
    // Erasing shifts the later in-flight packages forward, and lowering m_sent keeps them counted
    // as in flight. When the list becomes empty the caller ends the transfer, so nothing is
    // refilled, reported or rearmed here.
    m_list.erase(m_list.begin() + static_cast<std::ptrdiff_t>(index));
    --m_sent;
    if (!m_list.empty()) {
        fillWindow();
        m_events.transferProgress(m_kind, m_total - static_cast<int>(m_list.size()), m_total);
        armCountdown();
    }
}

void FlashTransfer::saveAnswer(ByteSpan d)
{
    if (m_list.empty() || m_kind != TransferKind::Backup || !m_backup)
        return;
    // The whole page must be there: a shorter answer is not read past its end.
    auto answer = parseSaveAnswer(d.first(std::min(d.size(), kSaveAnswerSize)));
    if (!answer)
        return;
    // Any request in flight may be answered first; an answer to none of them (a late duplicate)
    // changes nothing.
    for (std::size_t i = 0; i < m_sent; ++i) {
        if (answer->address != packageNumber(m_list[i].payload))
            continue;
        m_backup->storePage(answer->address, answer->page);
        acceptedOne(i);
        if (m_list.empty())
            finishBackup();
        return;
    }
}

void FlashTransfer::finishBackup()
{
    finishDeviceBackup(*m_backup);
    const FileResult written = m_files.writeFile(m_backupPath, m_backup->bytes());
    // Moving out of an optional leaves it engaged with a moved-from image; the reset is what
    // empties m_backup.
    m_lastBackup = std::move(m_backup);
    m_backup.reset();
    m_log.timed(logtext::kBackupDone);
    // The device's state is read afresh by the next link.
    m_channel.markLost(LossReason::Closed);
    // A failed file write still counts every page as done.
    end({written.ok() ? TransferOutcome::Result::Completed : TransferOutcome::Result::FileNotWritten, m_total, m_total,
         written});
}

void FlashTransfer::startRestore(const BackupImage& image, const GlobalConfig& config)
{
    if (busy())
        return;
    start(buildRestorePackages(image, config), TransferKind::Restore);
}

void FlashTransfer::startPresetLoad(int preset, ByteSpan presetFile)
{
    if (busy())
        return;
    start(buildPresetLoadPackages(preset, presetFile), TransferKind::PresetLoad);
}

void FlashTransfer::loadAnswer(ByteSpan d)
{
    if (m_list.empty() || m_kind == TransferKind::Backup)
        return;
    // Only the front package is compared, since restores and preset loads keep one package in
    // flight.
    const TPackage& p = m_list.front();
    if (!loadAnswerAccepted(d.first(std::min(d.size(), kLoadPackageSize)),
                            ByteSpan(p.payload).first(static_cast<std::size_t>(p.length))))
        return;
    const bool last = p.lastMark == kLastPackageMark;
    acceptedOne(0);
    if (!m_list.empty())
        return;
    // The link is marked lost only when the final package carries the last-package mark; either
    // way the transfer reports Completed.
    if (last) {
        m_log.timed(logtext::kLoadDone);
        m_channel.markLost(LossReason::Closed);
    }
    end({TransferOutcome::Result::Completed, m_total, m_total, {}});
}

} // namespace zax::link
