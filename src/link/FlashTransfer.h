#pragma once
// Bulk transfers with the device's flash: the backup (114 page requests on port 908), the restore
// of a backup image and the load of a preset file (packages on port 907, each echoed). A restore
// has one package in flight at a time, as its order matters to the device; a backup keeps a small
// window of page requests in flight, since the device answers each one on its own with the page it
// names, so the next page is on its way while the current one is stored. The shared 60 ms
// transfer timer repeats what is in flight on silence and gives up after 3 × the transfer retry
// period. The same timer repeats the requests of a preset read.

#include "link/ControlChannel.h"
#include "link/LinkEvents.h"
#include "link/LinkPorts.h"
#include "link/PresetReader.h"
#include "presets/BackupImage.h"

#include <deque>
#include <optional>
#include <string>

namespace zax::link {

class FlashTransfer {
public:
    FlashTransfer(DeviceModel& model, ControlChannel& channel, PresetReader& reader, DebugLog& log,
                  LinkEvents& events, FileWriter& files);

    // A transfer is pending: the buttons answer "设备忙" and connections wait.
    bool busy() const { return !m_list.empty(); }
    TransferKind kind() const { return m_kind; }
    bool progressVisible() const { return m_progressVisible; }
    std::size_t pending() const { return m_list.size(); }
    const TPackage* inFlight() const { return m_list.empty() ? nullptr : &m_list.front(); }
    // The packages sent and not yet answered (a backup may have several), oldest first: the
    // first sentCount() of the list.
    std::size_t sentCount() const { return m_sent < m_list.size() ? m_sent : m_list.size(); }
    const TPackage& package(std::size_t i) const { return m_list.at(i); }

    // Page requests of a backup in flight at once (at least 1). The first page goes alone: the
    // device takes it as the start of a backup and writes its newest parameters first.
    static constexpr int kBackupWindow = 2;
    void setBackupWindow(int requests) { m_backupWindow = requests < 1 ? 1 : requests; }
    int backupWindow() const { return m_backupWindow; }

    // --- the shared transfer timer (60 ms) --------------------------------------------
    static constexpr int kTickMs = 60;
    void armCountdown();
    void timerTick();
    bool timerRunning() const { return m_timerRunning; }
    int countdown() const { return m_countdown; }
    // How long a preset read goes on asking without an accepted answer before the link is closed.
    // 0, the default, gives up as a transfer does, after 3 × the transfer retry period: the
    // console links again by itself. A one-shot tool has no later link and waits as long as its
    // user allows.
    void setPresetReadPatience(int ms) { m_readPatienceTicks = ms > 0 ? (ms + kTickMs - 1) / kTickMs : 0; }

    // --- backup with a link -----------------------------------------------------------
    // `fileName` is the chosen file's name without its folder, in the device's code page; the
    // header takes the identity of the linked device.
    void startBackup(const std::string& path, const std::string& fileName, std::uint32_t firmwareVersion,
                     const std::array<std::uint8_t, 6>& mac);
    void saveAnswer(ByteSpan datagram); // port 908

    // --- restore with a link, and a preset file loaded into a linked device -----------
    void startRestore(const BackupImage& image, const GlobalConfig& config);
    void startPresetLoad(int preset, ByteSpan presetFile);
    void loadAnswer(ByteSpan datagram); // port 907

    // The image assembled by the last backup (for tests and viewers).
    const std::optional<BackupImage>& lastBackup() const { return m_lastBackup; }

private:
    void start(std::vector<TPackage> packages, TransferKind kind);
    // Sends what the window allows beyond what is in flight.
    void fillWindow();
    // Sends every package in flight again.
    void sendInFlight();
    void sendPackage(const TPackage& p);
    // The package at `index` of the list (one in flight) was answered.
    void acceptedOne(std::size_t index);
    void finishBackup();
    // Ends the transfer in progress and reports how.
    void end(TransferOutcome outcome);

    DeviceModel& m_model;
    ControlChannel& m_channel;
    PresetReader& m_reader;
    DebugLog& m_log;
    LinkEvents& m_events;
    FileWriter& m_files;

    std::deque<TPackage> m_list; // oldest at the front; the first m_sent ones are in flight
    std::size_t m_sent = 0;
    int m_backupWindow = kBackupWindow;
    TransferKind m_kind = TransferKind::None;
    int m_total = 0;
    bool m_progressVisible = false;
    int m_countdown = 0;
    int m_silentTicks = 0; // ticks since the countdown was last armed
    int m_readPatienceTicks = 0;
    bool m_timerRunning = false;
    std::optional<BackupImage> m_backup;
    std::optional<BackupImage> m_lastBackup;
    std::string m_backupPath;
};

} // namespace zax::link
