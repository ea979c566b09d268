#pragma once
// What the link reports to whoever shows it: the console window implements these events, the
// command-line tool implements them differently. Nothing in the link layer knows a widget.

#include "presets/BackupImage.h"
#include "protocol/Interpreter.h"
#include "protocol/Packages.h"
#include "protocol/ParameterImage.h"

#include <array>
#include <string>
#include <vector>

namespace zax::link {

struct DeviceData;

enum class LoginKind { Configuration, Parameter };

class LinkObserver {
public:
    virtual ~LinkObserver() = default;

    // --- link state -------------------------------------------------------------------
    // A valid keep-alive answer: status lamps, device name and info shown.
    virtual void linkUp() {}
    // The link is down: lamps hidden; name and info hidden too unless the user disconnected.
    virtual void linkDown(bool /*userDisconnected*/) {}
    // Device type, full name and build time read "N/A", running times "----", versions reset.
    virtual void deviceIdentityReset() {}
    // The window caption: the device address while the control socket is active, else empty.
    virtual void captionChanged(const std::string& /*caption*/) {}
    // The parameter login of the administrator lock ends with the link.
    virtual void parameterLoginCleared() {}
    // A connection starts: the operator page shows, the MAC, serial and version fields are set,
    // the device label hides until the link is up. `controlPort` is the local port obtained.
    virtual void connecting(const DeviceData& /*row*/, std::uint16_t /*controlPort*/) {}
    // The user disconnected: strip counts back to 16 × 16, identity reset.
    virtual void disconnected() {}

    // --- status of the device ---------------------------------------------------------
    virtual void statusReceived(const NotStorageCmd& /*status*/) {}
    virtual void metersChanged(const std::array<MeterPair, 32>& /*meters*/) {}
    // "%d:%02d" hours and minutes of the device's running time.
    virtual void runningTimeChanged(const std::string& /*text*/) {}

    // --- image and configuration ------------------------------------------------------
    // Offsets written by device-side changes, in order; −1 asks for a full refresh.
    virtual void imageChanged(const ChangedOffsets& /*offsets*/) {}
    // A configuration block arrived (refresh names, hardware table, switches, strip counts).
    virtual void configurationReceived() {}
    virtual void loginAnswer(LoginKind /*kind*/, bool /*accepted*/) {}

    // --- presets ----------------------------------------------------------------------
    virtual void currentPresetChanged(int /*preset*/) {}
    // A preset read by a link or by following the device ended: the live image holds the
    // current preset; strips refresh, panels close, versions show, the watchdog runs.
    virtual void synchronisationComplete() {}
    virtual void closeChannelPanels() {}
    virtual void availablePresetsChanged() {}

    // --- transfers --------------------------------------------------------------------
    virtual void transferProgress(int /*maximum*/, int /*position*/, bool /*visible*/) {}
    virtual void mainWindowEnabled(bool /*enabled*/) {}
    // The transfer text shown in place of the device name ("SAVE TO FILE......").
    virtual void transferText(const std::string& /*text*/) {}
    virtual void transferFinished(bool /*success*/) {}
    // A backup file was opened without a link: the header bar, system and diagnostics pages
    // show its identity, serial number, file name and event log.
    virtual void backupOpenedOffline(const BackupImage& /*image*/) {}

    // --- diagnostics ------------------------------------------------------------------
    virtual void probeText(const std::string& /*text*/) {}
    virtual void debugRecords(const std::vector<DebugRecord>& /*records*/) {}
    virtual void logButtonEnabled(bool /*enabled*/) {}
    virtual void eventLogUpdated() {}

    // A message for the user (Chinese texts as the device's users know them).
    virtual void message(const std::string& /*utf8*/) {}
};

} // namespace zax::link
