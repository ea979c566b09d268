/*
 * Answers each datagram a host sends, chosen by the local port it arrived on: discovery searches,
 * control texts (handed to controlPort), link and preset reads, preset stores, log and backup page
 * reads, debug records and restore packages. The constructor builds the model either from saved
 * backup bytes or from defaults with a seeded log history, then logs this run's power-on. Each
 * accepted change updates m_model and sets m_dirty, so the caller knows to call saveState.
 * storedModel is the copy that goes to flash and state, carrying the encoded password and the
 * running preset. tick drops silent hosts and sends probe texts, and reboot and factoryReset
 * restart the clock and the host list.
 */
#include "device/DeviceEngine.h"

#include "device/DeviceSignals.h"
#include "eventlog/EventCodes.h"
#include "eventlog/EventLog.h"
#include "presets/FieldTable.h"
#include "presets/FlashMap.h"
#include "protocol/Commands.h"
#include "protocol/Discovery.h"
#include "protocol/Message.h"
#include "protocol/Password.h"
#include "protocol/ValueCodec.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace zax::device {

DeviceEngine::DeviceEngine(DeviceOptions options, std::uint64_t wallClockTenths, ByteSpan state)
    : m_options(std::move(options)), m_powerOnTenths(wallClockTenths)
{
    // A password from the options wins; a password stored in the loaded state is used only when
    // the options give none.
    if (!m_options.password.empty())
        m_passwordEncoded = encodePassword(m_options.password, m_options.passwordKey);
    m_model.info = makeInfoBlock(m_options);

    bool loaded = false;
    if (!state.empty()) {
        if (auto image = BackupImage::fromBytes(state)) {
            m_flash.image() = *image;
            m_flash.loadParameters(m_model);
            // The log write position is recovered from the loaded log ring, so new entries follow
            // the old ones.
            m_flash.setWritePosition(offlineWritePosition(m_flash.image().logRing()));
            const std::string stored = m_model.config.adminPassword();
            if (!stored.empty() && m_options.password.empty())
                m_passwordEncoded = stored;
            // The start count continues from the newest power-on entry.
            const auto ring = m_flash.image().logRing();
            // Ring entries are 8 bytes. Entries whose first word is 0xFFFFFFFF are skipped. The
            // second word holds the event code in its low half and the parameter in its high half,
            // and power-on entries carry their start count there. For example, counts 3 and 5 in
            // the ring make this run's count 6.
            for (std::size_t i = 0; i < kLogRingSize; i += 8) {
                if (readU32(ring, i) == 0xFFFFFFFFu)
                    continue;
                const std::uint32_t word = readU32(ring, i + 4);
                if ((word & 0xFFFF) == kEventPowerOn)
                    m_startCount = std::max<std::uint16_t>(m_startCount, static_cast<std::uint16_t>((word >> 16) + 1));
            }
            loaded = true;
        }
    }
    // Bytes that do not parse as a backup image are treated like empty state. A new device offers
    // presets 1 to 4, and seedHistory sets the start count to 2.
    if (!loaded) {
        m_model.resetImages();
        m_model.config = defaultGlobalConfig();
        for (int n = 1; n <= kPresetCount; ++n)
            m_model.config.setAvailablePreset(n, n <= 4);
        m_model.config.setName(std::string(cutText(m_options.name, 16)));
        seedHistory();
    }
    // The MAC always comes from the options and is applied even over a loaded state, falling back
    // to all zeros if it does not parse.
    m_model.config.setMac(parseMac(m_options.mac).value_or(std::array<std::uint8_t, 6>{}));
    m_model.config.setBlockSize(984);
    m_model.config.setAdminPassword(m_passwordEncoded);
    const int current = m_model.config.currentPreset();
    // A stored current preset outside 1..kPresetCount falls back to 1. The live image is then
    // taken from that preset.
    m_model.setCurrentPreset(current >= 1 && current <= kPresetCount ? current : 1);
    m_model.loadLiveFrom(m_model.currentPreset());

    // This run's power-on and its time synchronisation.
    m_flash.appendLog(0, kEventPowerOn, m_startCount);
    m_flash.appendLog(2, kEventSync1, 0x5A5A);
    m_flash.appendLog(2, kEventSync2, static_cast<std::uint16_t>(m_powerOnTenths >> 32));
    m_flash.appendLog(2, kEventSync3, static_cast<std::uint16_t>(m_powerOnTenths >> 16));
    m_flash.appendLog(2, kEventSync4, static_cast<std::uint16_t>(m_powerOnTenths));
    m_flash.setMacRecord(0, m_model.config.mac());
    m_flash.setMacRecord(1, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
    m_flash.setStrings(m_options.sn, m_model.config.filename());
    // The flash receives the whole model at once, and m_dirty makes sure this first state gets
    // saved.
    m_flash.storeParameters(storedModel());
    m_dirty = true;
}

void DeviceEngine::seedHistory()
{
    // An earlier run: power on, a synchronised clock, a preset save, an overload warning, a
    // flash error and an orderly power-off.
    const std::uint64_t earlier = m_powerOnTenths > 864000 ? m_powerOnTenths - 864000 : 0; // a day before
    m_flash.appendLog(0, kEventPowerOn, 1);
    m_flash.appendLog(3, kEventSync1, 0x5A5A);
    m_flash.appendLog(3, kEventSync2, static_cast<std::uint16_t>(earlier >> 32));
    m_flash.appendLog(3, kEventSync3, static_cast<std::uint16_t>(earlier >> 16));
    m_flash.appendLog(3, kEventSync4, static_cast<std::uint16_t>(earlier));
    // Times are running tenths of a second: 600 is one minute, 36000 one hour, 72000 two hours and
    // 108000 three hours.
    m_flash.appendLog(600, kEventClockCalibration, 0);
    // This uses the same form as storePreset: preset number in the high byte, here preset 1,
    // giving 0x010F.
    m_flash.appendLog(36000, kEventPresetSaved, static_cast<std::uint16_t>((1u << 8) | 0x0F));
    m_flash.appendLog(36010, kEventSavingFinished, 0x0F);
    m_flash.appendLog(72000, kEventInputOverload, 3);
    m_flash.appendLog(90000, kEventFlashWriteError, 17);
    m_flash.appendLog(108000, kEventSavedAtPowerDown, 2);
    m_flash.appendLog(108001, kEventPowerOff, 2);
    // This run's power-on entry, written by the constructor, then carries start count 2.
    m_startCount = 2;
}

std::uint32_t DeviceEngine::runningTenths(std::int64_t nowMs) const
{
    // A negative gap counts as 0, and division truncates, so 1234 ms becomes 12 tenths.
    return static_cast<std::uint32_t>(std::max<std::int64_t>(0, nowMs - m_bootMs) / 100);
}

int DeviceEngine::linkedHosts(std::int64_t nowMs) const
{
    int n = m_options.extraLinks;
    for (const auto& [peer, host] : m_hosts)
        n += nowMs - host.lastSeenMs <= kHostTimeoutMs;
    return n;
}

Outgoing DeviceEngine::text(const Peer& to, const std::string& message) const
{
    // The text bytes are sent without a terminating zero.
    return Outgoing{kControlPort, to, Bytes(message.begin(), message.end())};
}

GlobalConfig DeviceEngine::configForHosts() const
{
    GlobalConfig c = m_model.config;
    // The password itself never leaves the device; hosts only learn that one is needed.
    c.setAdminPassword(m_passwordEncoded.empty() ? "" : "need password");
    // The current preset comes from the model, not from the configuration field, which a restore
    // may hold back.
    c.setCurrentPreset(static_cast<std::uint8_t>(m_model.currentPreset()));
    return c;
}

Bytes DeviceEngine::infoBlock() const
{
    // Masking works on a copy, so m_model.info keeps the unmasked id that saveState writes into
    // the backup header.
    DeviceInfoBlock info = m_model.info;
    info.applyCpuIdMask(CpuIdMask{}); // sent masked
    return Bytes(info.bytes.begin(), info.bytes.end());
}

// ---- receiving -----------------------------------------------------------------------------

std::vector<Outgoing> DeviceEngine::receive(std::uint16_t port, const Peer& from, ByteSpan d, std::int64_t nowMs)
{
    std::vector<Outgoing> out;
    switch (port) {
    case kDiscoveryPort:
        return searchAnswer(from, d, nowMs);
    case kControlPort:
        return controlPort(from, d, nowMs);
    case kLinkPort:
        return linkPort(from, d);
    case kStorePort:
        storePreset(d, nowMs);
        return out;
    case kLogPort: {
        // Requests shorter than kLogRequestSize get no answer.
        if (d.size() < kLogRequestSize)
            return out;
        const std::uint32_t address = packageNumber(d);
        const Bytes page = m_flash.page(address);
        out.push_back(Outgoing{kLogPort, from, buildLogAnswer(address, page, m_flash.writePosition())});
        return out;
    }
    case kDebugRecordPort: {
        std::vector<DebugRecord> records;
        // The debug values are fixed per name: 20 + 7 * i gives temp 20, fan 27 and so on up to
        // link 48. Their times are 1 to 5 ms past the time since boot.
        const std::uint64_t t = static_cast<std::uint64_t>(std::max<std::int64_t>(0, nowMs - m_bootMs));
        const char* names[] = {"temp", "fan", "dsp_load", "vbus", "link"};
        for (int i = 0; i < 5; ++i)
            records.push_back({names[i], static_cast<std::int16_t>(20 + 7 * i), t + 1 + static_cast<std::uint64_t>(i)});
        out.push_back(Outgoing{kDebugRecordPort, from, buildDebugAnswer(records)});
        return out;
    }
    case kRestorePort:
        return restorePort(from, d, nowMs);
    case kBackupPort: {
        if (d.size() < kSaveRequestSize)
            return out;
        const std::uint32_t address = packageNumber(d);
        // The parameters are refreshed only when the first page is asked for, so every later page
        // of the same backup comes from one snapshot.
        if (address == kFlashBase) // a backup starts: the flash holds the newest parameters
            m_flash.storeParameters(storedModel());
        out.push_back(Outgoing{kBackupPort, from, buildSaveAnswer(d.first(kSaveRequestSize), m_flash.page(address))});
        return out;
    }
    default: // the LED test (910) and anything else: nothing to answer
        return out;
    }
}

std::vector<Outgoing> DeviceEngine::searchAnswer(const Peer& from, ByteSpan d, std::int64_t nowMs) const
{
    // The view is capped at 1499 bytes and is not zero-terminated.
    const std::string_view t(reinterpret_cast<const char*>(d.data()), std::min<std::size_t>(d.size(), 1499));
    const bool developer = startsWithIgnoreCase(t, prefixOf(Category::MSearch));
    // The developer search is tested first, and a text matching neither prefix gets no answer.
    if (!developer && !startsWithIgnoreCase(t, prefixOf(Category::Search)))
        return {};
    const auto pairs = parseSlpBody(t.substr(prefixOf(developer ? Category::MSearch : Category::Search).size()));
    // The configured name is used, falling back to the options name when it is empty.
    const std::string name = m_model.config.name().empty() ? m_options.name : m_model.config.name();
    std::vector<T_slp_pack_Str> answer{{"IP", m_options.ip},
                                       {"MAC", formatMac(m_model.config.mac())},
                                       {"Name", name},
                                       {"Device", m_options.device},
                                       {"SN", m_options.sn},
                                       {"Links", std::to_string(linkedHosts(nowMs))},
                                       {"VER", formatVersion(m_options.version)}};
    // APP_Time is returned only when the search carried one.
    const std::string appTime = slpValue(pairs, "APP_Time");
    if (!appTime.empty())
        answer.push_back({"APP_Time", appTime});
    const std::string msg = buildSearchAnswer(developer, answer);
    return {Outgoing{kDiscoveryPort, from, Bytes(msg.begin(), msg.end())}};
}

void DeviceEngine::storePreset(ByteSpan d, std::int64_t nowMs)
{
    // Only a one-byte datagram is taken. The byte kCurrentPreset means the running preset, and any
    // other byte is the preset number itself.
    if (d.size() != 1)
        return;
    const int n = d[0] == kCurrentPreset ? m_model.currentPreset() : d[0];
    if (n < 1 || n > kPresetCount)
        return;
    // The live image is saved into the slot and the slot is marked available before the flash copy
    // is written. The log parameter for preset 3 is 0x030F.
    m_model.storeLiveInto(n);
    m_model.config.setAvailablePreset(n, true);
    m_flash.storeParameters(storedModel());
    m_flash.appendLog(runningTenths(nowMs), kEventPresetSaved, static_cast<std::uint16_t>((n << 8) | 0x0F));
    m_dirty = true;
}

bool DeviceEngine::recall(int preset)
{
    if (preset < 1 || preset > kPresetCount)
        return false;
    // Both the model and the configuration field name the preset. Live state is reloaded from the
    // stored slot, so live changes not stored into a preset are lost. No change report is sent.
    m_model.setCurrentPreset(preset);
    m_model.config.setCurrentPreset(static_cast<std::uint8_t>(preset));
    m_model.loadLiveFrom(preset);
    m_dirty = true;
    return true;
}

void DeviceEngine::addLogEvent(std::uint16_t code, std::uint16_t parameter, std::int64_t nowMs)
{
    m_flash.appendLog(runningTenths(nowMs), code, parameter);
    m_dirty = true;
}

void DeviceEngine::reboot(std::int64_t nowMs)
{
    // Both shutdown entries carry the next start count and the old run's time, so they are written
    // before m_bootMs moves.
    m_flash.appendLog(runningTenths(nowMs), kEventSavedAtPowerDown, static_cast<std::uint16_t>(m_startCount + 1));
    m_flash.appendLog(runningTenths(nowMs), kEventPowerOff, static_cast<std::uint16_t>(m_startCount + 1));
    // Every host must link and log in again.
    m_hosts.clear();
    m_bootMs = nowMs;
    ++m_startCount;
    // The calendar start moves forward by the old run's length. For example, nowMs 600000 adds
    // 6000 tenths.
    m_powerOnTenths += static_cast<std::uint64_t>(std::max<std::int64_t>(0, nowMs)) / 100;
    // The new run's power-on entry is logged at running time 0 with the raised count.
    m_flash.appendLog(0, kEventPowerOn, m_startCount);
    m_model.loadLiveFrom(m_model.currentPreset());
    m_dirty = true;
}

void DeviceEngine::factoryReset(bool presetsOnly, std::int64_t nowMs)
{
    // Every preset slot gets the defaults. A full reset also replaces the configuration while
    // keeping the MAC, restores the options name and goes back to preset 1.
    m_model.presets.fill(defaultPreset());
    if (!presetsOnly) {
        const auto mac = m_model.config.mac();
        m_model.config = defaultGlobalConfig();
        m_model.config.setMac(mac);
        m_model.config.setName(std::string(cutText(m_options.name, 16)));
        m_model.setCurrentPreset(1);
    }
    m_model.loadLiveFrom(m_model.currentPreset());
    // The flash is written before reboot, so the power-down entries follow the reset parameters.
    m_flash.storeParameters(storedModel());
    markPresetsChanged();
    reboot(nowMs);
}

void DeviceEngine::markPresetsChanged()
{
    // Each host's next status carries the preset-changed bit once.
    for (auto& [peer, host] : m_hosts)
        host.presetChanged = true;
}

// ---- link port: link blocks and preset reads ------------------------------------------------

std::vector<Outgoing> DeviceEngine::linkPort(const Peer& from, ByteSpan d)
{
    std::vector<Outgoing> out;
    if (d.size() < kPackageHeaderSize)
        return out;
    const std::string prefix = readText(d, 0, kPrefixField);
    const std::uint32_t number = packageNumber(d);
    const std::uint32_t part = packagePart(d);
    const ByteSpan request = d.first(kPackageHeaderSize);
    // A link package numbered 0 reads identity: part 1 is the info block and part 0 is the
    // configuration as hosts see it. Other parts get no answer.
    if (prefix == prefixOf(Category::Link) && number == 0) {
        if (part == 1)
            out.push_back(Outgoing{kLinkPort, from, buildPresetAnswer(request, infoBlock())});
        else if (part == 0)
            out.push_back(Outgoing{kLinkPort, from, buildPresetAnswer(request, configForHosts().bytes)});
        return out;
    }
    if (prefix != prefixOf(Category::Preset) || part > 7)
        return out;
    // The number kCurrentPreset means the running preset.
    const int preset = number == kCurrentPreset ? m_model.currentPreset() : static_cast<int>(number);
    if (preset < 1 || preset > kPresetCount)
        return out;
    // The current preset is what the device plays: its live state.
    const ConfigMap& image = preset == m_model.currentPreset() ? m_model.live : m_model.preset(preset);
    // Parts 0 to 3 are inputs and parts 4 to 7 are outputs, four records each: part p gives
    // records 4*(p%4)+1 to 4*(p%4)+4. For example, part 5 gives output records 5 to 8.
    const RecordKind kind = part < 4 ? RecordKind::Input : RecordKind::Output;
    // The payload begins with the encoded field table, followed by the four records.
    Bytes payload = builtinTable(kind).encode();
    for (int i = 0; i < 4; ++i) {
        const ByteSpan rec = recordBytes(image, kind, 4 * static_cast<int>(part % 4) + i + 1);
        payload.insert(payload.end(), rec.begin(), rec.end());
    }
    out.push_back(Outgoing{kLinkPort, from, buildPresetAnswer(request, payload)});
    return out;
}

// ---- restore port --------------------------------------------------------------------------

std::vector<Outgoing> DeviceEngine::restorePort(const Peer& from, ByteSpan d, std::int64_t nowMs)
{
    std::vector<Outgoing> out;
    auto info = parseLoadPackage(d);
    // The package must parse and carry the load prefix; anything else gets no answer and changes
    // nothing.
    if (!info || readText(d, 0, 16) != prefixOf(Category::Load))
        return out;
    const ByteSpan payload = info->payload.first(std::min(info->payload.size(), kLoadPayloadSize));
    if (info->package == kLoadConfigPackage) {
        if (payload.size() >= kGlobalConfigSize) {
            const auto mac = m_model.config.mac();
            // The restored configuration keeps the device's own encoded password, not the one in
            // the backup.
            std::copy_n(payload.begin(), kGlobalConfigSize, m_model.config.bytes.begin());
            m_model.config.setMac(mac); // a device keeps its own MAC address
            m_model.config.setAdminPassword(m_passwordEncoded);
            // The restored current preset is taken when the restore ends, with the presets;
            // until then the configuration keeps naming the preset that runs, so that every
            // copy of the state written meanwhile (flash, state file) names one preset.
            m_restoredCurrent = m_model.config.currentPreset();
            m_model.config.setCurrentPreset(static_cast<std::uint8_t>(m_model.currentPreset()));
        }
    } else if (info->package >= kLoadFirstPresetPackage && info->package < kLoadEndPackage && info->part < 8) {
        // The first preset package is preset 1.
        const int preset = static_cast<int>(info->package - kLoadFirstPresetPackage) + 1;
        const int section = static_cast<int>(info->part / 2);
        const RecordKind kind = section < 2 ? RecordKind::Input : RecordKind::Output;
        // Parts 0 to 7 map to records: section part/2 selects inputs for sections 0 and 1 and
        // outputs for 2 and 3. For example, part 3 gives input records 13 to 16, and part 5 gives
        // output records 5 to 8.
        const int first = 8 * (section % 2) + (info->part % 2 ? 4 : 0) + 1;
        if (mapRecords(payload, kind, first, 4, m_model.preset(preset)))
            m_restored[static_cast<std::size_t>(preset)] = true;
    } else if (info->package == kLoadEndPackage) {
        // A restore brings back the preset that was current when the backup was made, as the
        // device would on reading its flash again.
        const int restoredCurrent = std::exchange(m_restoredCurrent, 0);
        // A different preset named by the backup is recalled. Otherwise live state is reloaded
        // only if the running preset's records were restored.
        if (restoredCurrent >= 1 && restoredCurrent <= kPresetCount && restoredCurrent != m_model.currentPreset())
            recall(restoredCurrent);
        else if (m_restored[static_cast<std::size_t>(m_model.currentPreset())])
            m_model.loadLiveFrom(m_model.currentPreset());
        m_restored.fill(false);
        m_flash.storeParameters(storedModel());
        m_flash.setStrings(m_options.sn, m_model.config.filename());
        m_flash.appendLog(runningTenths(nowMs), kEventImportExport, 1);
        markPresetsChanged();
    }
    // Every accepted package, including ones ignored inside, is echoed back unchanged as its
    // acknowledgement and marks the state changed.
    m_dirty = true;
    out.push_back(Outgoing{kRestorePort, from, Bytes(d.begin(), d.end())});
    return out;
}

// ---- periodic work --------------------------------------------------------------------------

std::vector<Outgoing> DeviceEngine::tick(std::int64_t nowMs)
{
    std::vector<Outgoing> out;
    for (auto it = m_hosts.begin(); it != m_hosts.end();) {
        Host& host = it->second;
        // A host silent for more than four timeouts (20000 ms with 5000) is forgotten unless it is
        // probing.
        if (nowMs - host.lastSeenMs > 4 * kHostTimeoutMs && !host.probing) {
            it = m_hosts.erase(it);
            continue;
        }
        if (host.probing && nowMs - host.lastProbeMs >= kProbeIntervalMs) {
            host.lastProbeMs = nowMs;
            std::ostringstream s;
            s << "probe " << host.probe << ": t=" << (nowMs - m_bootMs) << "ms hosts=" << linkedHosts(nowMs)
              << " change=" << newestChangeId() << "\n";
            const std::string t = s.str();
            // The probe text goes to the host's own address and port, leaving from the probe text
            // port.
            out.push_back(Outgoing{kProbeTextPort, it->first, Bytes(t.begin(), t.end())});
        }
        ++it;
    }
    return out;
}

// ---- state -----------------------------------------------------------------------------------

DeviceModel DeviceEngine::storedModel() const
{
    DeviceModel stored = m_model;
    // The password and current preset fields are forced, so flash and state always name the
    // running preset and the device's password.
    stored.config.setAdminPassword(m_passwordEncoded);
    stored.config.setCurrentPreset(static_cast<std::uint8_t>(m_model.currentPreset()));
    return stored;
}

Bytes DeviceEngine::saveState()
{
    const DeviceModel stored = storedModel();
    // The flash is refreshed before the header is set and the image is copied out. m_dirty stays
    // set until clearStateChanged is called.
    m_flash.storeParameters(stored);
    BackupHeader h;
    h.config = stored.config;
    h.info = m_model.info;
    h.firmwareVersion = m_options.version;
    h.cpuId = {m_model.info.cpuIdWord(0), m_model.info.cpuIdWord(1), m_model.info.cpuIdWord(2)};
    h.mac = m_model.config.mac();
    m_flash.image().setHeader(h);
    return m_flash.image().bytes();
}

std::string DeviceEngine::describe(std::int64_t nowMs) const
{
    std::ostringstream s;
    // Running time is given in whole seconds.
    s << "name=" << m_model.config.name() << " ip=" << m_options.ip << " mac=" << formatMac(m_model.config.mac())
      << " preset=" << m_model.currentPreset() << " hosts=" << linkedHosts(nowMs) << " change=" << newestChangeId()
      << " log=" << m_flash.logCount() << " running=" << (nowMs - m_bootMs) / 1000 << "s"
      << " password=" << (m_passwordEncoded.empty() ? "none" : "set");
    return s.str();
}

} // namespace zax::device
