#include "link/FlashTransfer.h"

#include "presets/TransferPackages.h"
#include "protocol/Commands.h"
#include "protocol/Message.h"
#include "protocol/ValueCodec.h"

namespace zax::link {

FlashTransfer::FlashTransfer(DeviceModel& model, ControlChannel& channel, PresetReader& reader, DebugLog& log,
                             LinkObserver& observer, FileWriter& files)
    : m_model(model), m_channel(channel), m_reader(reader), m_log(log), m_observer(observer), m_files(files)
{
}

void FlashTransfer::armCountdown()
{
    m_countdown = 3 * m_channel.transferRetryPeriod();
    m_timerRunning = true;
}

void FlashTransfer::endProgress()
{
    m_progressVisible = false;
    m_observer.transferProgress(m_total, m_total, false);
    m_observer.mainWindowEnabled(true);
}

void FlashTransfer::timerTick()
{
    if (!m_timerRunning)
        return;
    if (m_countdown > 0)
        --m_countdown;
    const int period = m_channel.transferRetryPeriod();
    if (m_countdown > 0) {
        if (m_countdown % period == 1) {
            if (!m_list.empty()) {
                sendInFlight();
                m_log.line("retry package_list");
            } else if (!m_reader.empty()) {
                m_reader.resendInFlight();
                m_log.line("retry read_one_preset_package_list");
            } else {
                m_log.line("列表空");
                m_timerRunning = false;
            }
        }
        return;
    }
    // No accepted answer for 3 × P ticks: give up.
    const bool wasTransfer = !m_list.empty();
    m_list.clear();
    m_backup.reset();
    if (wasTransfer) {
        endProgress();
        m_observer.transferFinished(false);
    }
    m_kind = TransferKind::None;
    if (!m_reader.empty())
        m_channel.closeLink("read_one_preset_package_list 超时太多");
    m_timerRunning = false;
}

void FlashTransfer::sendInFlight()
{
    const TPackage& p = m_list.front();
    m_channel.rawSend(static_cast<std::uint16_t>(p.port), ByteSpan(p.payload).first(static_cast<std::size_t>(p.length)));
}

void FlashTransfer::start(std::vector<TPackage> packages, TransferKind kind)
{
    m_list.assign(packages.begin(), packages.end());
    m_kind = kind;
    m_total = static_cast<int>(m_list.size());
    if (m_list.empty())
        return;
    sendInFlight();
    armCountdown();
    m_progressVisible = true;
    m_observer.transferProgress(m_total, 0, true);
    m_observer.mainWindowEnabled(false);
}

void FlashTransfer::startBackup(const std::string& path, const std::string& fileName, std::uint32_t firmwareVersion,
                                const std::array<std::uint8_t, 6>& mac)
{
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

void FlashTransfer::acceptedOne(const char* transferText)
{
    m_list.pop_front();
    if (!m_list.empty()) {
        sendInFlight();
        m_observer.transferProgress(m_total, m_total - static_cast<int>(m_list.size()), true);
        armCountdown();
        m_observer.transferText(transferText);
    }
}

void FlashTransfer::saveAnswer(ByteSpan d)
{
    if (m_list.empty() || m_kind != TransferKind::Backup || !m_backup)
        return;
    // The whole page must be there: a shorter answer is not read past its end.
    auto answer = parseSaveAnswer(d.first(std::min(d.size(), kSaveAnswerSize)));
    if (!answer || answer->address != readU32(m_list.front().payload, 30))
        return;
    m_backup->storePage(answer->address, answer->page);
    acceptedOne("SAVE TO FILE......");
    if (m_list.empty())
        finishBackup();
}

void FlashTransfer::finishBackup()
{
    endProgress();
    finishDeviceBackup(*m_backup);
    const bool written = m_files.writeFile(m_backupPath, m_backup->bytes());
    if (!written)
        m_observer.message("打开文件失败");
    m_lastBackup = std::move(m_backup);
    m_backup.reset();
    m_kind = TransferKind::None;
    m_log.line("package_list.empty2()");
    // The device's state is read afresh by the next link.
    m_channel.setMissCounter(kMissLimit);
    m_observer.transferFinished(written);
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
    const TPackage& p = m_list.front();
    if (!loadAnswerAccepted(d.first(std::min(d.size(), kLoadPackageSize)),
                            ByteSpan(p.payload).first(static_cast<std::size_t>(p.length))))
        return;
    const bool last = p.lastMark == kLastPackageMark;
    acceptedOne("LOAD FROM FILE......");
    if (!m_list.empty())
        return;
    endProgress();
    m_kind = TransferKind::None;
    if (last) {
        m_log.line("package_list.empty()");
        m_channel.setMissCounter(kMissLimit);
    }
    m_observer.transferFinished(true);
}

} // namespace zax::link
