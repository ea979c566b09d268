#pragma once
// What a page may ask of the linked device, and what it may know of the link. Pages hold this
// facade instead of the link itself: they cannot reach the channel's queues, counters or ticks,
// and every action answers with its outcome instead of showing a message.

#include "link/DeviceLink.h"
#include "link/Problem.h"

#include <array>
#include <optional>
#include <string>

namespace zax::link {

// The link as a page sees it.
struct LinkStatus {
    bool socketActive = false;     // a connection is open (or being made)
    bool linked = false;           // the device answers the keep-alives
    bool userDisconnected = false;
    bool transferBusy = false;     // a backup, restore or preset load is pending
    bool presetReadPending = false; // preset or configuration blocks are being read
    std::size_t commandsPending = 0; // commands not yet echoed by the device
    std::uint16_t controlPort = 0;
};

class DeviceActions {
public:
    explicit DeviceActions(DeviceLink& link) : m_link(link) {}

    // --- connection ---------------------------------------------------------------------
    Outcome connect(const DeviceData& row) { return m_link.connect(row); }
    void disconnect() { m_link.disconnect(); }
    LinkStatus status() const;
    const std::optional<DeviceData>& connectedDevice() const { return m_link.connectedDevice(); }
    const std::string& rememberedMac() const { return m_link.rememberedMac(); }
    // A page is about to read the hardware table: without one the link is dropped and the problem
    // reported. True when the table is there (or nothing has been read yet).
    bool checkHardwareTable() { return m_link.checkHardwareTable(); }

    // --- presets ------------------------------------------------------------------------
    Outcome store() { return m_link.store(); }
    Outcome storeAs(int preset) { return m_link.storeAs(preset); }
    Outcome recall(int preset, bool autoSave) { return m_link.recall(preset, autoSave); }
    void rename(const std::string& name) { m_link.rename(name); }
    Outcome setAvailablePresets(const std::array<bool, 8>& ticks) { return m_link.setAvailablePresets(ticks); }
    void clearAllPresets() { m_link.clearAllPresets(); }
    Outcome savePresetToFile(int preset, const std::string& path) { return m_link.savePresetToFile(preset, path); }
    Outcome loadPresetFile(int preset, ByteSpan file) { return m_link.loadPresetFile(preset, file); }

    // --- backup and restore -------------------------------------------------------------
    Outcome backupToFile(const std::string& path, const std::string& fileNameDevice)
    {
        return m_link.backupToFile(path, fileNameDevice);
    }
    Outcome restoreFromFile(ByteSpan file, const std::string& fileNameDevice)
    {
        return m_link.restoreFromFile(file, fileNameDevice);
    }

    // --- administration -----------------------------------------------------------------
    // Sends a login with a credential already encoded for the wire; the answer arrives as a
    // `loginAnswer` event.
    void login(LoginKind kind, const std::string& encodedCredential);
    // The device flashes its display so that it can be found in the rack.
    void flashDisplay();
    // The device restarts; a factory reset restores its settings first. Sent once, untracked.
    void reboot();
    void factoryReset();

    // --- event log and diagnostics -------------------------------------------------------
    Outcome requestEventLog() { return m_link.requestEventLog(); }
    void insertLogEntry(const std::string& eventId, const std::string& eventData)
    {
        m_link.insertLogEntry(eventId, eventData);
    }
    const EventLog& eventLog() const { return m_link.eventLog(); }
    bool eventLogReading() const { return m_link.eventLogReading(); }
    void sendProbe(const std::string& probe) { m_link.sendProbe(probe); }
    void requestDebugRecords() { m_link.requestDebugRecords(); }
    const LinkStatistics& statistics() const { return m_link.channel().statistics(); }
    // An edit of `key` waits for the device's echo.
    bool awaitingEcho(std::string_view key) const;
    // The keep-alive miss counter, for developers' log lines.
    int missCounter() const { return m_link.channel().missCounter(); }
    void resetStatistics() { m_link.channel().statistics().reset(); }

private:
    DeviceLink& m_link;
};

} // namespace zax::link
