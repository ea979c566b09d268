#include "link/DeviceLink.h"

#include "presets/PresetFile.h"
#include "protocol/Commands.h"
#include "protocol/Message.h"
#include "protocol/ReplyBatch.h"
#include "protocol/ValueCodec.h"

#include <algorithm>
#include <cstdio>

namespace zax::link {

namespace {
// Receive limits per source port: what is read of a datagram.
constexpr std::size_t kControlReadMax = 1500;
constexpr std::size_t kProbeReadMax = 1024;

std::string textUpToZero(ByteSpan d, std::size_t max)
{
    d = d.first(std::min(d.size(), max));
    const auto zero = std::find(d.begin(), d.end(), 0);
    return std::string(d.begin(), zero);
}

std::string hex8(std::uint32_t v)
{
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}
} // namespace

DeviceLink::DeviceLink(DeviceModel& model, ControlTransport& transport, DebugLog& log, LinkObserver& observer,
                       FileWriter& files, LinkSettings& settings)
    : m_model(model), m_transport(transport), m_log(log), m_observer(observer), m_files(files), m_settings(settings),
      m_channel(model, transport, log, observer), m_reader(model, m_channel, log, observer),
      m_transfer(model, m_channel, m_reader, log, observer, files)
{
    m_channel.onActivePreset = [this](int preset, bool changed) { followActivePreset(preset, changed); };
    m_channel.transferShowsProgress = [this] { return m_transfer.progressVisible(); };
    m_reader.armTransferTimer = [this] { m_transfer.armCountdown(); };
    m_reader.onSynchronised = [this] { synchronised(); };
    m_reader.onPresetForFile = [this](int preset, const std::string& path) {
        if (!m_files.writeFile(path, encodePresetFile(m_model.preset(preset))))
            m_observer.message("打开文件失败");
    };
}

// ---- datagrams ---------------------------------------------------------------------------

Routed DeviceLink::onDatagram(std::uint16_t port, ByteSpan d)
{
    switch (port) {
    case kProbeTextPort: {
        std::string text = textUpToZero(d, kProbeReadMax);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        m_observer.probeText(text);
        return Routed::ProbeText;
    }
    case kControlPort:
        return controlPortDatagram(d.first(std::min(d.size(), kControlReadMax)));
    case kLogPort: {
        Routed r = Routed::Ignored;
        if (auto page = parseLogAnswer(d)) {
            r = Routed::LogPage;
            if (m_eventLog.receivePage(page->address, page->page, page->writePosition) == EventLog::PageEffect::Finished) {
                m_observer.logButtonEnabled(true);
                m_observer.eventLogUpdated();
            }
        }
        if (!m_channel.packageAcknowledgement(d, port))
            m_log.timed("Reply Buff");
        return r;
    }
    case kDebugRecordPort: {
        auto records = parseDebugAnswer(d);
        records.erase(std::remove_if(records.begin(), records.end(), [](const DebugRecord& r) { return r.timeMs == 0; }),
                      records.end());
        m_observer.debugRecords(records);
        return Routed::DebugRecords;
    }
    case kLinkPort:
        return m_reader.handleAnswer(d) ? Routed::LinkPackage : Routed::Ignored;
    case kRestorePort:
        m_transfer.loadAnswer(d);
        return Routed::Load;
    case kBackupPort:
        m_transfer.saveAnswer(d);
        return Routed::Save;
    default:
        return Routed::Ignored;
    }
}

Routed DeviceLink::controlPortDatagram(ByteSpan d)
{
    const std::string replyPrefix = prefixOf(Category::Reply);
    const std::string keepPrefix = prefixOf(Category::KeepLive);
    const std::string_view raw(reinterpret_cast<const char*>(d.data()), d.size());
    if (raw.starts_with(replyPrefix)) {
        m_channel.replyBatch(d);
        armReply();
        return Routed::Reply;
    }
    if (auto status = parseKeepAliveAnswer(d)) {
        m_channel.keepAliveAnswer(*status);
        armReply();
        return Routed::KeepAlive;
    }
    const std::string text = textUpToZero(d, kControlReadMax);
    const std::string_view body = stripPrefix(text);
    if (body == "config.action=disconnect]") {
        m_channel.deviceLinkMessage(body);
    } else if (body.starts_with("config.admin=ok")) {
        m_observer.loginAnswer(LoginKind::Configuration, true);
    } else if (body.starts_with("config.admin=error")) {
        m_observer.loginAnswer(LoginKind::Configuration, false);
    } else if (body.starts_with("parameter.admin=ok")) {
        m_observer.loginAnswer(LoginKind::Parameter, true);
    } else if (body.starts_with("parameter.admin=error")) {
        m_observer.loginAnswer(LoginKind::Parameter, false);
    } else if (body == "config.action=reboot]" || body == "config.action=init]" || body == "config.action=clear_preset]") {
        m_channel.deviceLinkMessage(body);
    } else if (body == "config.action=Reload_Link]") {
        m_reader.appendLinkRequest(LinkBlock::GlobalConfig, 0);
    }
    m_channel.textAcknowledgement(text, kControlPort);
    return Routed::Text;
}

void DeviceLink::armReply()
{
    if (m_channel.replyTimerStarted() && startReplyTimer)
        startReplyTimer();
}

// ---- ticks -------------------------------------------------------------------------------

void DeviceLink::watchdogTick()
{
    if (m_channel.watchdogEnabled())
        m_channel.watchdogTick();
}

void DeviceLink::delayedRefreshFired()
{
    m_delayedRefreshRunning = false;
    m_model.loadLiveFrom(m_model.currentPreset());
    m_observer.imageChanged({-1});
}

void DeviceLink::synchronised()
{
    if (m_delayedRefreshRunning && delayedRefreshTimer)
        delayedRefreshTimer(false);
    m_delayedRefreshRunning = false;
    m_channel.setWatchdogEnabled(true);
}

// ---- connection --------------------------------------------------------------------------

ConnectResult DeviceLink::connect(const DeviceData& row, bool user)
{
    if (m_transfer.busy())
        return ConnectResult::TransferPending;
    if (row.mark != "YES" && row.mark != "YELLOW") {
        if (user)
            m_observer.message("版本不兼容，请更新软件。\n上位机版本：" + hex8(kAppVersion) + "，下位机版本：" + row.mark);
        return ConnectResult::Incompatible;
    }
    if (row.links > 15) {
        if (user)
            m_observer.message("下位机连接池已满（16）");
        return ConnectResult::PoolFull;
    }
    // Leave the previous device, then tell the new one that any old link of ours is over.
    m_channel.sendDisconnect();
    m_channel.resetForConnection();
    m_transport.setDeviceAddress(row.ip);
    m_eventLog = EventLog();
    m_channel.closeLink("准备连接到新的下位机, 重置连接");

    const auto port = m_transport.rebind(row.localAddress, m_controlPort);
    if (!port) {
        m_log.timed("TForm1::btnSelectClick");
        m_channel.setMissCounter(kMissLimit);
        return ConnectResult::BindFailed;
    }
    m_controlPort = *port;
    m_observer.captionChanged(row.ip);

    m_reader.readPreset(kCurrentPreset, 1, ReadPurpose::Link); // arms the transfer timer
    m_reader.appendLinkRequest(LinkBlock::DeviceInfo, 1);
    m_reader.appendLinkRequest(LinkBlock::GlobalConfig, 1);

    m_channel.setMissCounter(0);
    m_model.configReceived = false;
    m_rememberedMac = row.mac;
    m_settings.saveConnection(row.mac);
    m_observer.deviceIdentityReset();
    m_channel.setWatchdogEnabled(false);
    m_connected = row;
    m_observer.connecting(row, m_controlPort);
    m_observer.logButtonEnabled(true);
    return ConnectResult::Connected;
}

void DeviceLink::disconnect()
{
    m_channel.setUserDisconnected(true);
    m_settings.saveDisconnected();
    m_rememberedMac.clear();
    m_channel.sendDisconnect();
    m_model.config.setAdminPassword("");
    m_observer.disconnected();
    m_observer.deviceIdentityReset();
}

// ---- presets -----------------------------------------------------------------------------

void DeviceLink::setCurrentPreset(int n)
{
    m_model.setCurrentPreset(n);
    m_observer.currentPresetChanged(m_model.currentPreset());
}

void DeviceLink::store()
{
    m_model.storeLiveInto(m_model.currentPreset());
    if (m_transport.isActive())
        m_channel.rawSend(kStorePort, buildStoreDatagram(static_cast<std::uint8_t>(kCurrentPreset)));
}

void DeviceLink::storeAs(int preset)
{
    if (preset < 1 || preset > kPresetCount)
        return;
    if (m_transport.isActive())
        m_channel.rawSend(kStorePort, buildStoreDatagram(static_cast<std::uint8_t>(preset)));
    m_model.storeLiveInto(preset);
    m_model.config.setAvailablePreset(preset, true);
    m_observer.availablePresetsChanged();
}

void DeviceLink::recall(int preset, bool autoSave)
{
    if (preset < 1 || preset > kPresetCount)
        return;
    if (autoSave)
        m_model.storeLiveInto(m_model.currentPreset());
    m_model.config.setAvailablePreset(preset, true);
    m_observer.availablePresetsChanged();
    m_observer.closeChannelPanels();
    if (m_transport.isActive()) {
        m_channel.directSend(buildMessage(Category::Parameter, "config.active_preset=" + std::to_string(preset)));
        m_delayedRefreshRunning = true;
        if (delayedRefreshTimer)
            delayedRefreshTimer(true);
        return;
    }
    setCurrentPreset(preset);
    m_model.loadLiveFrom(preset);
    m_observer.imageChanged({-1});
}

void DeviceLink::rename(const std::string& name)
{
    m_channel.queuedSend(buildMessage(Category::Control, "config.preset_name<" + std::to_string(m_model.currentPreset())
                                                             + ">=" + std::string(cutText(name, 16))));
}

bool DeviceLink::setAvailablePresets(const std::array<bool, 8>& ticks)
{
    if (std::none_of(ticks.begin(), ticks.end(), [](bool t) { return t; })) {
        m_observer.availablePresetsChanged(); // the ticks go back to the stored flags
        return false;
    }
    for (int n = 1; n <= kPresetCount; ++n) {
        const bool tick = ticks[static_cast<std::size_t>(n - 1)];
        if (tick == m_model.config.availablePreset(n))
            continue;
        m_model.config.setAvailablePreset(n, tick);
        m_channel.directSend(buildMessage(Category::Control,
                                          "config.avaliable_preset<" + std::to_string(n) + ">=" + formatSwitch(tick)));
    }
    return true;
}

void DeviceLink::clearAllPresets()
{
    m_channel.directSend(buildMessage(Category::Control, "config.action=clear_preset"));
}

void DeviceLink::followActivePreset(int preset, bool changed)
{
    if (preset < 1 || preset > kPresetCount)
        return;
    if (preset == m_model.currentPreset() && !changed)
        return;
    setCurrentPreset(preset);
    m_reader.readPreset(kCurrentPreset, 0, ReadPurpose::Follow);
}

void DeviceLink::savePresetToFile(int preset, const std::string& path)
{
    if (preset < 1 || preset > kPresetCount)
        return;
    if (m_transport.isActive()) {
        m_reader.readPreset(static_cast<std::uint32_t>(preset), 0, ReadPurpose::SaveToFile, path);
        return;
    }
    if (preset == m_model.currentPreset())
        m_model.storeLiveInto(preset);
    if (!m_files.writeFile(path, encodePresetFile(m_model.preset(preset))))
        m_observer.message("打开文件失败");
}

bool DeviceLink::loadPresetFile(int preset, ByteSpan file, std::string* error)
{
    if (preset < 1 || preset > kPresetCount)
        return false;
    if (m_transfer.busy()) {
        m_observer.message("设备忙");
        return false;
    }
    const PresetFileRead read = readPresetFile(file);
    if (read.error != PresetFileError::None) {
        const std::string why = describe(read.error, read.damagedBlock);
        if (error)
            *error = why;
        m_observer.message(why);
        return false;
    }
    m_model.preset(preset) = read.image;
    if (!m_transport.isActive()) {
        if (preset == m_model.currentPreset()) {
            m_observer.closeChannelPanels();
            delayedRefreshFired();
        }
        return true;
    }
    std::array<bool, 8> ticks{};
    for (int n = 1; n <= kPresetCount; ++n)
        ticks[static_cast<std::size_t>(n - 1)] = m_model.config.availablePreset(n);
    ticks[static_cast<std::size_t>(preset - 1)] = true;
    setAvailablePresets(ticks);
    m_observer.availablePresetsChanged();
    m_transfer.startPresetLoad(preset, file);
    return true;
}

// ---- backup and restore --------------------------------------------------------------------

bool DeviceLink::backupToFile(const std::string& path, const std::string& fileNameDevice)
{
    if (m_transfer.busy()) {
        m_observer.message("设备忙");
        return false;
    }
    if (m_transport.isActive() && m_connected) {
        const auto mac = parseMac(m_connected->mac).value_or(std::array<std::uint8_t, 6>{});
        m_transfer.startBackup(path, fileNameDevice, m_connected->version, mac);
        return true;
    }
    const BackupImage image = makeOfflineBackup(m_model);
    if (!m_files.writeFile(path, image.bytes())) {
        m_observer.message("打开文件失败");
        return false;
    }
    return true;
}

bool DeviceLink::restoreFromFile(ByteSpan file, const std::string& fileNameDevice)
{
    if (m_transfer.busy()) {
        m_observer.message("设备忙");
        return false;
    }
    const BackupFileRead read = readBackupFile(file);
    if (read.error == BackupFileError::WrongVersion) {
        m_observer.message("文件版本不兼容");
        return false;
    }
    if (read.error != BackupFileError::None) {
        m_observer.message(describe(read.error));
        return false;
    }
    restoreIntoModel(read.image, fileNameDevice, m_model);
    m_observer.configurationReceived();
    if (m_transport.isActive()) {
        m_transfer.startRestore(read.image, m_model.config);
        return true;
    }
    openOffline(read.image, m_model);
    m_observer.currentPresetChanged(m_model.currentPreset());
    m_observer.closeChannelPanels();
    m_observer.imageChanged({-1});
    m_eventLog.loadImage(read.image.logRing(), read.image.macPages());
    m_observer.backupOpenedOffline(read.image);
    m_observer.eventLogUpdated();
    return true;
}

// ---- event log ---------------------------------------------------------------------------

void DeviceLink::requestEventLog()
{
    if (!m_transport.isActive()) {
        m_observer.message("未联机，无法获取日志");
        return;
    }
    m_observer.logButtonEnabled(false);
    for (std::uint32_t address : logPageAddresses())
        m_channel.queuedPackageSend(TPackage::bytes(buildLogRequest(address), kLogPort));
}

void DeviceLink::insertLogEntry(const std::string& eventId, const std::string& eventData)
{
    m_channel.directSend(buildMessage(Category::Control, "config.insert_log=" + eventId + "," + eventData));
}

void DeviceLink::requestDebugRecords()
{
    if (m_transport.isActive())
        m_channel.rawSend(kDebugRecordPort, buildDebugRequest());
}

// ---- helpers -----------------------------------------------------------------------------

std::string probeMemoEntry(std::string text, bool memoEmpty)
{
    if (memoEmpty) {
        std::string out;
        for (char c : text) {
            if (c == '\n')
                out += "\r\n";
            else
                out += c;
        }
        return out;
    }
    const auto lf = text.find('\n');
    return lf == std::string::npos ? text : text.substr(lf + 1);
}

std::string debugRecordCaption(std::uint64_t ms)
{
    const std::uint64_t h = ms / 3600000, m = ms / 60000 % 60, s = ms / 1000 % 60, rest = ms % 1000;
    return std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s) + "." + std::to_string(rest);
}

} // namespace zax::link
