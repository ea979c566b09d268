/*
 * Routes each received datagram by its source port to the channel, the preset reader, the transfer
 * or the event log, and carries out the pages' connection, preset, backup and event-log requests.
 * The constructor wires callbacks so that the channel, reader, transfer and change feed reach one
 * another only through this class. A connection holds the channel's change batches, queues reads
 * of the current preset, device info and configuration, and turns the watchdog off; synchronised()
 * turns it back on and releases the held batches. Without an active transport, preset, backup and
 * restore requests act on the model and on files instead of the device.
 */
#include "link/DeviceLink.h"

#include "link/LogTexts.h"
#include "presets/PresetFile.h"
#include "protocol/Commands.h"
#include "protocol/Message.h"
#include "protocol/ReplyBatch.h"
#include "protocol/ValueCodec.h"

#include <algorithm>
#include <utility>

namespace zax::link {

namespace {
// Receive limits per source port: what is read of a datagram.
constexpr std::size_t kControlReadMax = 1500;
constexpr std::size_t kProbeReadMax = 1024;

// Reads at most `max` bytes and stops at the first zero byte; e.g. 2000 bytes with a zero at
// offset 10 give 10 characters, no zero and max 1024 give 1024.
std::string textUpToZero(ByteSpan d, std::size_t max)
{
    d = d.first(std::min(d.size(), max));
    const auto zero = std::find(d.begin(), d.end(), 0);
    return std::string(d.begin(), zero);
}
} // namespace

DeviceLink::DeviceLink(DeviceModel& model, ControlTransport& transport, DebugLog& log, LinkEvents& events,
                       FileWriter& files, LinkSettings& settings)
    : m_model(model), m_transport(transport), m_log(log), m_events(events), m_files(files), m_settings(settings),
      m_changes(log.clock()), m_channel(model, transport, log, events), m_reader(model, m_channel, log, events),
      m_transfer(model, m_channel, m_reader, log, events, files), m_edits(model, m_channel, m_changes)
{
    // Changes the channel applies from the device's reports are published into the same feed as
    // local edits.
    m_channel.setChangeFeed(&m_changes);
    // Reading for a new link publishes one whole-state replacement carrying the connected MAC
    // (empty without a row); any other live read publishes only the fields that differ, as device
    // changes.
    m_reader.onLiveReplaced = [this](ReadPurpose purpose, const ConfigMap& before) {
        if (purpose == ReadPurpose::Link)
            m_changes.publishReplaced({StateReplaced::Reason::Linked, m_connected ? m_connected->mac : std::string()});
        else
            liveReplaced(before, Origin::Device);
    };
    // std::exchange hands back the old flag: the first configuration after connect() sees false
    // and publishes nothing, every later one publishes its differences.
    m_reader.onConfiguration = [this](const GlobalConfig& before) {
        // The first configuration of a link is part of reading the device, not a change; the
        // device asks for later reads when its configuration changed.
        if (std::exchange(m_configurationRead, true))
            m_changes.publish(changesOf(differingFields(m_model.live, before, m_model.live, m_model.config),
                                        Origin::Device, m_changes.newGroup()));
    };
    m_channel.onActivePreset = [this](int preset, bool changed) { followActivePreset(preset, changed); };
    m_channel.transferShowsProgress = [this] { return m_transfer.progressVisible(); };
    m_reader.armTransferTimer = [this] { m_transfer.armCountdown(); };
    m_reader.onSynchronised = [this] { synchronised(); };
    // Answers count only while the reader waits for a baseline; the id is adopted before the
    // reader is told, so the baseline is in place when reading continues.
    m_channel.onSynchronisingAnswer = [this](std::uint32_t newestId) {
        if (!m_reader.baselinePending())
            return;
        m_channel.adoptBaseline(newestId);
        m_reader.baselineAnswered();
    };
    // The writer's result is reported with the event, success or not.
    m_reader.onPresetForFile = [this](int preset, const std::string& path) {
        m_events.presetSavedToFile(preset, path, m_files.writeFile(path, encodePresetFile(m_model.preset(preset))));
    };
}

// ---- datagrams ---------------------------------------------------------------------------

Routed DeviceLink::onDatagram(std::uint16_t port, ByteSpan d)
{
    switch (port) {
    case kProbeTextPort: {
        // Probe text is cut to 1024 bytes and at most one trailing newline is removed.
        std::string text = textUpToZero(d, kProbeReadMax);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        m_events.probeText(text);
        return Routed::ProbeText;
    }
    case kControlPort:
        // Control datagrams are cut to 1500 bytes before any parsing.
        return controlPortDatagram(d.first(std::min(d.size(), kControlReadMax)));
    case kLogPort: {
        Routed r = Routed::Ignored;
        if (auto page = parseLogAnswer(d)) {
            r = Routed::LogPage;
            // Only the page that completes the log ends the reading and announces the update.
            if (m_eventLog.receivePage(page->address, page->page, page->writePosition) == EventLog::PageEffect::Finished) {
                m_eventLogReading = false;
                m_events.eventLogUpdated();
            }
        }
        // Every log-port datagram is offered as an acknowledgement, even one that failed to parse;
        // no matching queued package is only logged.
        if (!m_channel.packageAcknowledgement(d, port))
            m_log.timed(logtext::kUnexpectedOnLogPort);
        return r;
    }
    case kDebugRecordPort: {
        // A cut answer is dropped whole: its records could be from a table the device was still
        // writing, and the list shows whole answers only.
        if (d.size() < kDebugAnswerSize)
            return Routed::Ignored;
        auto records = parseDebugAnswer(d);
        // Entries with a zero time are dropped before the list is shown.
        records.erase(std::remove_if(records.begin(), records.end(), [](const DebugRecord& r) { return r.timeMs == 0; }),
                      records.end());
        m_events.debugRecords(records);
        return Routed::DebugRecords;
    }
    case kLinkPort:
        // A datagram the reader does not accept is reported as ignored.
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
    // Reply batches are tested first, by raw prefix, before any text or keep-alive parsing.
    if (raw.starts_with(replyPrefix)) {
        m_channel.replyBatch(d);
        // Both batches and keep-alive answers may arm the channel's reply timer, which is then
        // started here.
        armReply();
        return Routed::Reply;
    }
    if (auto status = parseKeepAliveAnswer(d)) {
        m_channel.keepAliveAnswer(*status);
        armReply();
        return Routed::KeepAlive;
    }
    const std::string text = textUpToZero(d, kControlReadMax);
    // The comparisons below match the body after its prefix, including the closing bracket,
    // exactly or by leading text.
    const std::string_view body = stripPrefix(text);
    if (body == "config.action=disconnect]") {
        m_channel.deviceLinkMessage(body);
    } else if (body.starts_with("config.admin=ok")) {
        m_events.loginAnswer(LoginKind::Configuration, true);
    } else if (body.starts_with("config.admin=error")) {
        m_events.loginAnswer(LoginKind::Configuration, false);
    } else if (body.starts_with("parameter.admin=ok")) {
        m_events.loginAnswer(LoginKind::Parameter, true);
    } else if (body.starts_with("parameter.admin=error")) {
        m_events.loginAnswer(LoginKind::Parameter, false);
    } else if (body == "config.action=reboot]" || body == "config.action=init]" || body == "config.action=clear_preset]") {
        m_channel.deviceLinkMessage(body);
    } else if (body == "config.action=Reload_Link]") {
        // Queues a configuration read; because m_configurationRead is already true by then,
        // onConfiguration publishes the differences.
        m_reader.appendLinkRequest(LinkBlock::GlobalConfig, 0);
    }
    // Every text on this port, recognised or not, is offered to the channel as a possible echo of
    // a queued command.
    m_channel.textAcknowledgement(text, kControlPort);
    return Routed::Text;
}

void DeviceLink::armReply()
{
    // Starts the timer only when the channel has armed it and a starter is connected.
    if (m_channel.replyTimerStarted() && startReplyTimer)
        startReplyTimer();
}

// ---- ticks -------------------------------------------------------------------------------

void DeviceLink::watchdogTick()
{
    // The watchdog stays off from connect() until synchronised().
    if (m_channel.watchdogEnabled())
        m_channel.watchdogTick();
}

void DeviceLink::delayedRefreshFired()
{
    // The live image is reloaded from the current preset's slot and the differences published as
    // device changes.
    m_delayedRefreshRunning = false;
    const ConfigMap before = m_model.live;
    m_model.loadLiveFrom(m_model.currentPreset());
    liveReplaced(before, Origin::Device);
}

void DeviceLink::liveReplaced(const ConfigMap& before, Origin origin)
{
    m_changes.publish(changesOf(differingFields(before, m_model.config, m_model.live, m_model.config), origin,
                                m_changes.newGroup()));
}

void DeviceLink::synchronised()
{
    // A finished read has replaced the image already, so a still running delayed refresh is
    // stopped (false).
    if (m_delayedRefreshRunning && delayedRefreshTimer)
        delayedRefreshTimer(false);
    m_delayedRefreshRunning = false;
    m_channel.setWatchdogEnabled(true);
    // Changes that arrived while the image was read are applied on top of it now.
    if (m_channel.releaseBatches() && startReplyTimer)
        startReplyTimer();
}

// ---- connection --------------------------------------------------------------------------

Outcome DeviceLink::connect(const DeviceData& row)
{
    // The checks run in order: a busy transfer, then the firmware mark, then the link count; 16 or
    // more links are refused.
    if (m_transfer.busy())
        return Problem::of(ProblemCode::DeviceBusy);
    if (row.mark != "YES" && row.mark != "YELLOW") {
        Problem p = Problem::of(ProblemCode::IncompatibleFirmware);
        p.mark = row.mark;
        p.hostVersion = kAppVersion;
        p.version = row.version;
        return p;
    }
    if (row.links > 15)
        return Problem::of(ProblemCode::ConnectionPoolFull);
    // Leave the previous device, then tell the new one that any old link of ours is over.
    m_channel.sendDisconnect();
    // The queue is emptied after the goodbye and before the address changes, so no command of the
    // old link reaches the new device.
    m_channel.resetForConnection();
    m_transport.setDeviceAddress(row.ip);
    m_eventLog = EventLog();
    m_eventLogReading = false;
    m_channel.closeLink(logtext::kNewConnection);

    // On a bind failure the link is marked lost so nothing more is sent, and the error is logged.
    const auto port = m_transport.rebind(row.localAddress, m_controlPort);
    if (!port) {
        m_log.timed(logtext::kFailConnect);
        m_channel.markLost(LossReason::Closed);
        return Problem::of(ProblemCode::BindFailed);
    }
    m_controlPort = *port;

    // Batches are held before the reads are queued, so changes reported during the read are
    // applied on top of the new image.
    m_channel.holdBatches();
    m_reader.readPreset(kCurrentPreset, 1, ReadPurpose::Link); // arms the transfer timer
    m_reader.appendLinkRequest(LinkBlock::DeviceInfo, 1);
    m_reader.appendLinkRequest(LinkBlock::GlobalConfig, 1);

    // Misses are cleared only after the reads are queued; until then the link counts as lost and
    // sends nothing.
    m_channel.clearMisses();
    m_model.configReceived = false;
    m_configurationRead = false;
    m_rememberedMac = row.mac;
    m_settings.saveConnection(row.mac);
    m_events.deviceIdentityReset();
    // While the watchdog is off, keep-alive answers reach onSynchronisingAnswer instead.
    m_channel.setWatchdogEnabled(false);
    m_connected = row;
    m_events.connecting(row, m_controlPort);
    return Outcome::done();
}

bool DeviceLink::checkHardwareTable()
{
    // Only a received configuration without a hardware table drops the link; before any
    // configuration arrives this passes.
    if (!m_model.configReceived || m_model.info.hasHardwareTable())
        return true;
    m_events.problem(Problem::of(ProblemCode::ConfigurationTableMissing));
    m_channel.markLost(LossReason::Closed);
    return false;
}

void DeviceLink::disconnect()
{
    m_channel.setUserDisconnected(true);
    m_settings.saveDisconnected();
    // Clearing the remembered MAC and saving the disconnected state keep the device from being
    // treated as the one to reconnect to.
    m_rememberedMac.clear();
    m_channel.sendDisconnect();
    m_model.config.setAdminPassword("");
    m_events.disconnected();
    m_events.deviceIdentityReset();
}

// ---- presets -----------------------------------------------------------------------------

void DeviceLink::setCurrentPreset(int n)
{
    m_model.setCurrentPreset(n);
    m_events.currentPresetChanged(m_model.currentPreset());
}

Outcome DeviceLink::store()
{
    // The model is stored first; the datagram goes out only with an active transport, so offline
    // the store affects the model alone.
    m_model.storeLiveInto(m_model.currentPreset());
    m_changes.publishIrreversible(Irreversible::Store, m_model.currentPreset());
    if (m_transport.isActive())
        m_channel.rawSend(kStorePort, buildStoreDatagram(static_cast<std::uint8_t>(kCurrentPreset)));
    return Outcome::done();
}

Outcome DeviceLink::storeAs(int preset)
{
    // Presets are numbered 1 to kPresetCount; anything else is refused before any effect.
    if (preset < 1 || preset > kPresetCount)
        return Problem::of(ProblemCode::InvalidPreset);
    if (m_transport.isActive())
        m_channel.rawSend(kStorePort, buildStoreDatagram(static_cast<std::uint8_t>(preset)));
    m_model.storeLiveInto(preset);
    m_changes.publishIrreversible(Irreversible::Store, preset);
    // The device offers a preset as soon as something is stored in it.
    setAvailable(preset);
    return Outcome::done();
}

Outcome DeviceLink::recall(int preset, bool autoSave)
{
    if (preset < 1 || preset > kPresetCount)
        return Problem::of(ProblemCode::InvalidPreset);
    // With autoSave the live image is kept in the current slot before it is replaced.
    if (autoSave)
        m_model.storeLiveInto(m_model.currentPreset());
    m_changes.publishIrreversible(Irreversible::Recall, preset);
    setAvailable(preset);
    m_events.liveImageReplaced();
    // Online the current preset is not set here: the device's status switches it through
    // followActivePreset, whose read ends in synchronised() and stops the timer; if the timer
    // fires first, the live image is reloaded from the stored slot.
    if (m_transport.isActive()) {
        m_channel.directSend(keyCommand("config.active_preset", std::to_string(preset)));
        m_delayedRefreshRunning = true;
        if (delayedRefreshTimer)
            delayedRefreshTimer(true);
        return Outcome::done();
    }
    // Offline the switch happens at once from the model's slot, published as preset-origin
    // changes.
    setCurrentPreset(preset);
    const ConfigMap before = m_model.live;
    m_model.loadLiveFrom(preset);
    liveReplaced(before, Origin::Preset);
    return Outcome::done();
}

// The key is indexed by the current preset, and the name is cut to 16.
void DeviceLink::rename(const std::string& name)
{
    (void)m_edits.edit("config.preset_name<" + std::to_string(m_model.currentPreset()) + ">", cutText(name, 16));
}

void DeviceLink::setAvailable(int preset)
{
    // The device marks the preset by itself: written here without a command.
    const GlobalConfig before = m_model.config;
    m_model.config.setAvailablePreset(preset, true);
    m_changes.publish(changesOf(differingFields(m_model.live, before, m_model.live, m_model.config), Origin::Device,
                                m_changes.newGroup()));
    m_events.availablePresetsChanged();
}

Outcome DeviceLink::setAvailablePresets(const std::array<bool, 8>& ticks)
{
    // All unticked is refused; the event makes the view fall back to the stored flags.
    if (std::none_of(ticks.begin(), ticks.end(), [](bool t) { return t; })) {
        m_events.availablePresetsChanged(); // the ticks go back to the stored flags
        return Problem::of(ProblemCode::NoAvailablePreset);
    }
    // The ticks of one look at the list are one step to undo.
    const auto group = m_edits.group(Origin::User);
    for (int n = 1; n <= kPresetCount; ++n) {
        const bool tick = ticks[static_cast<std::size_t>(n - 1)];
        // Only ticks that differ from the stored flags send a command, direct and untracked; ticks
        // equal to the stored flags send nothing.
        if (tick != m_model.config.availablePreset(n))
            (void)m_edits.edit("config.avaliable_preset<" + std::to_string(n) + ">", formatSwitch(tick), false,
                               SendMode::Direct);
    }
    return Outcome::done();
}

void DeviceLink::clearAllPresets()
{
    m_changes.publishIrreversible(Irreversible::ClearPresets);
    m_channel.directSend(actionCommand("clear_preset"));
}

void DeviceLink::followActivePreset(int preset, bool changed)
{
    // Numbers outside 1 to kPresetCount are ignored, as is the current preset without its changed
    // mark.
    if (preset < 1 || preset > kPresetCount)
        return;
    if (preset == m_model.currentPreset() && !changed)
        return;
    setCurrentPreset(preset);
    // Held batches wait for this read, released by synchronised() at its end.
    m_channel.holdBatches();
    m_reader.readPreset(kCurrentPreset, 0, ReadPurpose::Follow);
}

Outcome DeviceLink::savePresetToFile(int preset, const std::string& path)
{
    if (preset < 1 || preset > kPresetCount)
        return Problem::of(ProblemCode::InvalidPreset);
    if (m_transport.isActive()) {
        // A read that follows the device is given up for this one: what it held back is applied.
        if (!m_reader.empty() && m_reader.purpose() == ReadPurpose::Follow && m_channel.releaseBatches())
            armReply();
        // The file is written by onPresetForFile once the device's blocks have been read.
        m_reader.readPreset(static_cast<std::uint32_t>(preset), 0, ReadPurpose::SaveToFile, path);
        return Outcome::done();
    }
    // Offline the current preset's slot is refreshed from the live image first, so the file holds
    // unsaved edits too.
    if (preset == m_model.currentPreset())
        m_model.storeLiveInto(preset);
    FileResult written = m_files.writeFile(path, encodePresetFile(m_model.preset(preset)));
    // A failed write is returned with its path.
    if (!written.ok())
        return Problem::fileNotWritten(path, std::move(written));
    return Outcome::done();
}

Outcome DeviceLink::loadPresetFile(int preset, ByteSpan file)
{
    if (preset < 1 || preset > kPresetCount)
        return Problem::of(ProblemCode::InvalidPreset);
    if (m_transfer.busy())
        return Problem::of(ProblemCode::DeviceBusy);
    const PresetFileRead read = readPresetFile(file);
    // File errors map one to one onto problems; damaged and malformed ones name the block.
    if (read.error == PresetFileError::TooShort)
        return Problem::of(ProblemCode::PresetFileTooShort);
    if (read.error == PresetFileError::TooLong)
        return Problem::of(ProblemCode::PresetFileTooLong);
    if (read.error == PresetFileError::Damaged) {
        Problem p = Problem::of(ProblemCode::PresetFileDamaged);
        p.block = read.damagedBlock;
        return p;
    }
    if (read.error == PresetFileError::Malformed) {
        Problem p = Problem::of(ProblemCode::PresetFileMalformed);
        p.block = read.damagedBlock;
        return p;
    }
    // The slot is overwritten before the transport is checked, so offline the load ends here.
    m_model.preset(preset) = read.image;
    // Into the current preset the file's settings are changes of the live image, one step to undo;
    // into another preset it only fills a slot.
    if (preset == m_model.currentPreset()) {
        m_events.liveImageReplaced();
        m_edits.replaceLive(read.image, Origin::PresetFile);
    } else {
        m_changes.publishIrreversible(Irreversible::PresetFileStored, preset);
    }
    if (!m_transport.isActive())
        return Outcome::done();
    // The stored flags plus this preset: a command goes out only when the preset was not yet
    // available.
    std::array<bool, 8> ticks{};
    for (int n = 1; n <= kPresetCount; ++n)
        ticks[static_cast<std::size_t>(n - 1)] = m_model.config.availablePreset(n);
    ticks[static_cast<std::size_t>(preset - 1)] = true;
    (void)setAvailablePresets(ticks); // one tick is set: never refused
    // A successful setAvailablePresets sends no event itself, so the view is refreshed here.
    m_events.availablePresetsChanged();
    // The transfer sends the file's raw bytes, not the parsed image.
    m_transfer.startPresetLoad(preset, file);
    return Outcome::done();
}

// ---- backup and restore --------------------------------------------------------------------

Outcome DeviceLink::backupToFile(const std::string& path, const std::string& fileNameDevice)
{
    if (m_transfer.busy())
        return Problem::of(ProblemCode::DeviceBusy);
    if (m_transport.isActive() && m_connected) {
        // A MAC that does not parse is passed as an all-zero array.
        const auto mac = parseMac(m_connected->mac).value_or(std::array<std::uint8_t, 6>{});
        m_transfer.startBackup(path, fileNameDevice, m_connected->version, mac);
        return Outcome::done();
    }
    // Without an active transport or a connected row, the backup is built from the model.
    const BackupImage image = makeOfflineBackup(m_model);
    FileResult written = m_files.writeFile(path, image.bytes());
    if (!written.ok())
        return Problem::fileNotWritten(path, std::move(written));
    return Outcome::done();
}

Outcome DeviceLink::restoreFromFile(ByteSpan file, const std::string& fileNameDevice)
{
    if (m_transfer.busy())
        return Problem::of(ProblemCode::DeviceBusy);
    const BackupFileRead read = readBackupFile(file);
    if (read.error == BackupFileError::WrongVersion) {
        Problem p = Problem::of(ProblemCode::BackupFileWrongVersion);
        p.version = read.version;
        return p;
    }
    if (read.error == BackupFileError::NoBlocks)
        return Problem::of(ProblemCode::BackupFileNoBlocks);
    if (read.error == BackupFileError::Damaged) {
        Problem p = Problem::of(ProblemCode::BackupFileDamaged);
        // For a damaged file the problem carries the skipped block count, the first skipped block
        // or else the differing configuration block, and the first empty preset.
        p.count = static_cast<int>(read.check.skipped.size());
        if (!read.check.skipped.empty())
            p.block = read.check.skipped.front().slot;
        else if (read.check.configDiffers)
            p.block = *read.check.configDiffers;
        if (!read.check.emptyPresets.empty())
            p.preset = read.check.emptyPresets.front();
        return p;
    }
    // Any other error is reported as a file too short.
    if (read.error != BackupFileError::None)
        return Problem::of(ProblemCode::BackupFileTooShort);
    // The model is restored before either path, so the image is in place whether the device is
    // then written or the file is only opened.
    restoreIntoModel(read.image, fileNameDevice, m_model);
    m_changes.publishIrreversible(Irreversible::Restore);
    m_events.configurationReceived();
    if (m_transport.isActive()) {
        m_transfer.startRestore(read.image, m_model.config);
        return Outcome::done();
    }
    openOffline(read.image, m_model);
    m_changes.publishReplaced({StateReplaced::Reason::OpenedOffline, formatMac(m_model.config.mac())});
    m_events.currentPresetChanged(m_model.currentPreset());
    m_events.liveImageReplaced();
    // Offline the event log comes from the backup's own ring and pages, not from the device.
    m_eventLog.loadImage(read.image.logRing(), read.image.macPages());
    m_eventLogReading = false;
    m_events.backupOpenedOffline(read.image);
    m_events.eventLogUpdated();
    return Outcome::done();
}

// ---- event log ---------------------------------------------------------------------------

Outcome DeviceLink::requestEventLog()
{
    // Without an active transport nothing is queued and the reading flag stays unchanged.
    if (!m_transport.isActive())
        return Problem::of(ProblemCode::NotLinked);
    m_eventLogReading = true;
    m_events.eventLogReadStarted();
    // One queued request per page address; reading ends when receivePage reports Finished.
    for (std::uint32_t address : logPageAddresses())
        m_channel.queuedPackageSend(TPackage::bytes(buildLogRequest(address), kLogPort));
    return Outcome::done();
}

void DeviceLink::insertLogEntry(const std::string& eventId, const std::string& eventData)
{
    // The event id and data travel as one value, joined by a comma.
    m_channel.directSend(keyCommand("config.insert_log", eventId + "," + eventData));
}

void DeviceLink::requestDebugRecords()
{
    if (m_transport.isActive())
        m_channel.rawSend(kDebugRecordPort, buildDebugRequest());
}

// ---- helpers -----------------------------------------------------------------------------

std::string probeMemoEntry(std::string text, bool memoEmpty)
{
    // For an empty memo each LF becomes CRLF ("a\nb" gives "a\r\nb"); otherwise everything up to
    // and including the first LF is dropped ("a\nb" gives "b"), and text without one is kept
    // whole.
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
    // Fields are not zero-padded: 3723004 ms gives h 1, m 2, s 3, rest 4, so "1:2:3.4".
    const std::uint64_t h = ms / 3600000, m = ms / 60000 % 60, s = ms / 1000 % 60, rest = ms % 1000;
    return std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s) + "." + std::to_string(rest);
}

} // namespace zax::link
