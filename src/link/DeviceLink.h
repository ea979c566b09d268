#pragma once
// Everything the application does with one device: the control channel, the preset reads, the
// flash transfers and the event-log reading, the routing of every datagram that arrives on the
// control socket, connecting and disconnecting, and the preset operations. The console window
// and zaxctl each own one and bind its ticks to timers and its transport to a socket.

#include "eventlog/EventLog.h"
#include "link/ChangeFeed.h"
#include "link/ControlChannel.h"
#include "link/DeviceList.h"
#include "link/FlashTransfer.h"
#include "link/LinkEvents.h"
#include "link/LinkPorts.h"
#include "link/ParameterEdits.h"
#include "link/PresetReader.h"
#include "protocol/Commands.h"
#include "protocol/DeviceModel.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace zax::link {

// What the dispatcher found in a datagram from the control port, for tests and traces.
enum class Routed { Ignored, Reply, KeepAlive, Text, LogPage, DebugRecords, ProbeText, LinkPackage, Load, Save };

class DeviceLink {
public:
    DeviceLink(DeviceModel& model, ControlTransport& transport, DebugLog& log, LinkEvents& events,
               FileWriter& files, LinkSettings& settings);

    ControlChannel& channel() { return m_channel; }
    const ControlChannel& channel() const { return m_channel; }
    PresetReader& reader() { return m_reader; }
    const PresetReader& reader() const { return m_reader; }
    FlashTransfer& transfer() { return m_transfer; }
    const FlashTransfer& transfer() const { return m_transfer; }
    const EventLog& eventLog() const { return m_eventLog; }
    DeviceModel& model() { return m_model; }
    const DeviceModel& model() const { return m_model; }
    // Every change of the device's state is published here; every edit goes in through edits().
    ChangeFeed& changes() { return m_changes; }
    ParameterEdits& edits() { return m_edits; }

    void setCpuIdMask(const CpuIdMask& mask) { m_reader.setCpuIdMask(mask); }

    // One-shot timers the binding starts: the 5 ms reply timer and the 10 s delayed refresh.
    std::function<void()> startReplyTimer;
    std::function<void(bool run)> delayedRefreshTimer;

    // --- datagrams --------------------------------------------------------------------
    // Every datagram that arrives on the control socket, with the device's source port.
    Routed onDatagram(std::uint16_t sourcePort, ByteSpan datagram);

    // --- ticks ------------------------------------------------------------------------
    void sendTimerTick() { m_channel.sendTimerTick(); }                // 33 ms
    void watchdogTick();                                                // 1 s
    void replyTimerTick() { m_channel.replyTimerTick(); }              // 5 ms one-shot
    void transferTimerTick() { m_transfer.timerTick(); }               // 60 ms
    void delayedRefreshFired();                                         // 10 s one-shot

    // --- connection -------------------------------------------------------------------
    // Refused while a transfer is pending, for incompatible firmware and for a full pool.
    Outcome connect(const DeviceData& row);
    void disconnect();
    // Before a page reads the device's hardware table (its channel counts, compressor, phantom
    // power): a configuration that came without one is reported and the link dropped. True when
    // the table is there, or when no configuration has been read yet.
    bool checkHardwareTable();
    const std::optional<DeviceData>& connectedDevice() const { return m_connected; }
    std::uint16_t controlPort() const { return m_controlPort; }
    const std::string& rememberedMac() const { return m_rememberedMac; }
    void setRememberedMac(const std::string& mac) { m_rememberedMac = mac; }
    // Shutdown: tell the device this host leaves.
    void shutdown() { m_channel.sendDisconnect(); }

    // --- presets ----------------------------------------------------------------------
    Outcome store();                            // Ctrl+S
    Outcome storeAs(int preset);                // Ctrl+F1…F8
    Outcome recall(int preset, bool autoSave);  // Shift+F1…F8
    // The current preset's name; the first 16 bytes are sent.
    void rename(const std::string& name);
    // Ticks of the eight presets as the user left them; refused (and the ticks go back to the
    // stored flags) when none is ticked: at least one preset stays available.
    Outcome setAvailablePresets(const std::array<bool, 8>& ticks);
    void clearAllPresets(); // after the user confirmed
    void followActivePreset(int preset, bool changed);
    // Saves preset `preset` to `path`: read from the device first when linked (the file is
    // written when the read ends: `presetSavedToFile`), else at once.
    Outcome savePresetToFile(int preset, const std::string& path);
    // Damaged or short files are refused whole and change nothing.
    Outcome loadPresetFile(int preset, ByteSpan file);

    // --- backup and restore ------------------------------------------------------------
    // With a link the transfer starts (its end is a `transferFinished`); without one the file
    // is written at once from the model.
    Outcome backupToFile(const std::string& path, const std::string& fileNameDevice);
    // Restores a backup file's bytes. Refusals change nothing.
    Outcome restoreFromFile(ByteSpan file, const std::string& fileNameDevice);

    // --- event log --------------------------------------------------------------------
    Outcome requestEventLog();
    // Pages of a reading are on their way: from the request until the last MAC page arrives (or
    // another device is linked).
    bool eventLogReading() const { return m_eventLogReading; }
    void insertLogEntry(const std::string& eventId, const std::string& eventData);

    // --- diagnostics --------------------------------------------------------------------
    void sendProbe(const std::string& probe) { m_channel.directSend(probeMessage(probe)); }
    void requestDebugRecords();

private:
    Routed controlPortDatagram(ByteSpan d);
    void synchronised();
    void setCurrentPreset(int n);
    void armReply();
    // The live image was replaced from the preset store or by a read; publishes what differs.
    void liveReplaced(const ConfigMap& before, Origin origin);
    // Marks a preset as offered, as the device does when something is stored in it.
    void setAvailable(int preset);

    DeviceModel& m_model;
    ControlTransport& m_transport;
    DebugLog& m_log;
    LinkEvents& m_events;
    FileWriter& m_files;
    LinkSettings& m_settings;

    ChangeFeed m_changes;
    ControlChannel m_channel;
    PresetReader m_reader;
    FlashTransfer m_transfer;
    EventLog m_eventLog;
    ParameterEdits m_edits;

    std::optional<DeviceData> m_connected;
    std::uint16_t m_controlPort = 0;
    std::string m_rememberedMac;
    bool m_delayedRefreshRunning = false;
    bool m_configurationRead = false; // the configuration of this link has been read once
    bool m_eventLogReading = false;
};

// The memo entry of a probe text: with an empty memo every line feed becomes CR LF and the whole
// text is added; otherwise the text up to and including its first line feed is dropped.
std::string probeMemoEntry(std::string text, bool memoEmpty);

// "H:M:S.ms" of a debug record's time, plain numbers, hours not limited to 24.
std::string debugRecordCaption(std::uint64_t ms);

} // namespace zax::link
