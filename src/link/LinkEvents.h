#pragma once
// What the link reports, as facts with codes and values, split by topic so that a part of the
// user interface listens only to what concerns it. Nothing here is a sentence or an instruction to
// a widget: the console words the facts in its message table, zaxctl prints them its own way.

#include "link/Problem.h"
#include "presets/BackupImage.h"
#include "protocol/Interpreter.h"
#include "protocol/Packages.h"
#include "protocol/ParameterImage.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zax::link {

struct DeviceData;

enum class LoginKind { Configuration, Parameter };
enum class TransferKind { None, Backup, Restore, PresetLoad };

// How a flash transfer ended. `done` of `total` packages were accepted before it ended.
struct TransferOutcome {
    enum class Result { Completed, DeviceSilent, FileNotWritten };
    Result result = Result::Completed;
    int done = 0;
    int total = 0;
    FileResult file; // the backup file's write, for Backup

    bool ok() const { return result == Result::Completed; }
};

// The link's own state: connecting, linked, lost, the status of every keep-alive answer, logins.
class LinkStateEvents {
public:
    virtual ~LinkStateEvents() = default;
    // A connection starts on local port `controlPort`; the device's identity is not read yet.
    virtual void connecting(const DeviceData& /*row*/, std::uint16_t /*controlPort*/) {}
    // A valid keep-alive answer: the device is linked.
    virtual void linkUp() {}
    // The link is down; after the user's own disconnect the device stays named.
    virtual void linkDown(bool /*userDisconnected*/) {}
    // This host closed the control socket (a fault, a new connection): the parameter login ends
    // with it and no device address is in use.
    virtual void linkClosed() {}
    // The user disconnected: strips back to 16 × 16.
    virtual void disconnected() {}
    // The device's identity (type, name, build, running time, versions) is no longer known.
    virtual void deviceIdentityReset() {}
    virtual void statusReceived(const NotStorageCmd& /*status*/) {}
    virtual void metersChanged(const std::array<MeterPair, 32>& /*meters*/) {}
    virtual void runningTimeChanged(std::uint64_t /*ms*/) {}
    virtual void loginAnswer(LoginKind /*kind*/, bool /*accepted*/) {}
    // The device echoed the queued command in flight (the queue is one shorter).
    virtual void commandAcknowledged() {}
};

// The mirrored state: the live image, the configuration, the presets.
class ImageEvents {
public:
    virtual ~ImageEvents() = default;
    // A configuration block arrived (names, hardware table, switches, strip counts).
    virtual void configurationReceived() {}
    virtual void currentPresetChanged(int /*preset*/) {}
    // A preset read by a link or by following the device ended: the live image holds the
    // current preset and the watchdog runs.
    virtual void synchronisationComplete() {}
    // The live image is about to be replaced as a whole (a recall, a preset read, a restore): a
    // panel that shows one channel in detail no longer shows what the device has.
    virtual void liveImageReplaced() {}
    virtual void availablePresetsChanged() {}
};

// Bulk transfers with the device's flash.
class TransferEvents {
public:
    virtual ~TransferEvents() = default;
    virtual void transferStarted(TransferKind /*kind*/, int /*total*/) {}
    virtual void transferProgress(TransferKind /*kind*/, int /*done*/, int /*total*/) {}
    virtual void transferFinished(TransferKind /*kind*/, const TransferOutcome& /*outcome*/) {}
    // A preset read for a file has ended; `file` tells whether the file was written.
    virtual void presetSavedToFile(int /*preset*/, const std::string& /*path*/, const FileResult& /*file*/) {}
    // A backup file was opened without a link: its identity, serial number, file name and event
    // log are what the pages show.
    virtual void backupOpenedOffline(const BackupImage& /*image*/) {}
};

// The device's diagnostic streams and its event log.
class DiagnosticEvents {
public:
    virtual ~DiagnosticEvents() = default;
    virtual void probeText(const std::string& /*text*/) {}
    virtual void debugRecords(const std::vector<DebugRecord>& /*records*/) {}
    // Event-log pages were requested; `eventLogUpdated` follows when the last one has arrived.
    virtual void eventLogReadStarted() {}
    virtual void eventLogUpdated() {}
};

// Something went wrong that no caller is waiting for (an action's own refusals are its result).
class ProblemEvents {
public:
    virtual ~ProblemEvents() = default;
    virtual void problem(const Problem& /*p*/) {}
};

// Everything the link reports; the link holds one of these.
class LinkEvents : public LinkStateEvents,
                   public ImageEvents,
                   public TransferEvents,
                   public DiagnosticEvents,
                   public ProblemEvents {};

} // namespace zax::link
