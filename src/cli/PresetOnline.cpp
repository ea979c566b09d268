// zaxctl preset DEVICE recall N | store | store-as N | rename NAME | available N on|off |
// save N FILE.preset | load N FILE.preset: the console's preset operations on a linked device.

#include "cli/CliSupport.h"
#include "cli/DeviceFiles.h"
#include "cli/DeviceSession.h"
#include "cli/Progress.h"
#include "cli/SubCommands.h"
#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"
#include "presets/PresetFile.h"

#include <QFileInfo>

namespace zax::cli {
namespace {

constexpr const char* kWho = "preset";

// Returns the number only when the text parses as an integer from 1 to kPresetCount. "abc" and "0"
// both give nullopt.
std::optional<int> presetNumber(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 1 && n <= kPresetCount ? std::optional<int>(n) : std::nullopt;
}

// One operation's arguments, checked before the device is reached.
struct Operation {
    // The operation word, e.g. "recall".
    QString name;
    // The positionals after the operation word; their count must match the table entry exactly.
    QStringList args;
    // Set for every operation except store and rename, from the first argument.
    std::optional<int> preset;
    // Filled before the device is reached, so a bad file fails without opening a link.
    Bytes fileBytes; // load
};

// The sync counter is taken before the request. Then a model that already showed this preset does
// not count; only a sync that arrives afterwards with the requested preset as current does.
int recall(DeviceSession& s, const Operation& op, CliIo& io)
{
    const int syncs = s.syncs;
    if (const auto done = s.actions().recall(*op.preset, false); !done)
        return s.fail(done.problem());
    if (!s.waitFor([&] { return s.model().currentPreset() == *op.preset && s.syncs > syncs; }))
        return s.fail("the device did not switch to preset " + op.args[0]);
    io.out << "preset " << *op.preset << " recalled\n";
    return kExitOk;
}

// Serves both store and store-as; the operation name picks which action is sent.
int store(DeviceSession& s, const Operation& op, CliIo& io)
{
    // The store datagram has no answer: the device's status tells that the link still stands.
    const int statuses = s.statuses;
    const bool current = op.name == "store";
    if (const auto done = current ? s.actions().store() : s.actions().storeAs(*op.preset); !done)
        return s.fail(done.problem());
    // Needs at least two status reports after the snapshot. With statuses at 10 before the store,
    // the wait ends once it reaches 12.
    if (!s.waitFor([&] { return s.statuses > statuses + 1; }) || !s.linked())
        return s.fail("the device stopped answering");
    // For a plain store, the number shown is the current preset as the model holds it after the
    // wait.
    io.out << "stored into preset " << (current ? s.model().currentPreset() : *op.preset) << '\n';
    return kExitOk;
}

// Renames the current preset. Success is judged by the queue of pending commands draining while
// the link still stands.
int rename(DeviceSession& s, const Operation& op, CliIo& io)
{
    s.actions().rename(platform::toDevice(op.args[0]));
    if (!s.waitFor([&] { return s.status().commandsPending == 0; }) || !s.linked())
        return s.fail("the device did not acknowledge the name");
    io.out << "preset " << s.model().currentPreset() << " renamed\n";
    return kExitOk;
}

// Sends the full set of availability ticks: every preset keeps its state from the model, and only
// the named one changes.
int available(DeviceSession& s, const Operation& op, CliIo& io)
{
    // Preset k sits at index k-1, so preset 3 is ticks[2].
    std::array<bool, 8> ticks{};
    for (int k = 1; k <= kPresetCount; ++k)
        ticks[static_cast<std::size_t>(k - 1)] = s.model().config.availablePreset(k);
    const bool on = op.args[1] == "on";
    ticks[static_cast<std::size_t>(*op.preset - 1)] = on;
    if (const auto done = s.actions().setAvailablePresets(ticks); !done)
        return s.fail(done.problem());
    const int statuses = s.statuses;
    // The outcome of this wait does not change the result or the message printed.
    s.waitFor([&] { return s.statuses > statuses; });
    io.out << "preset " << *op.preset << (on ? " available\n" : " not available\n");
    return kExitOk;
}

// The device's preset arrives through the session, which records each written file with its
// FileResult in presetFiles. The last entry decides success.
int save(DeviceSession& s, const Operation& op, CliIo& io)
{
    // The path is made absolute before it is handed to savePresetToFile; the message still shows
    // it as typed.
    const QString path = QFileInfo(op.args[1]).absoluteFilePath();
    if (const auto done = s.actions().savePresetToFile(*op.preset, path.toStdString()); !done)
        return s.fail(done.problem());
    if (!s.waitFor([&] { return !s.presetFiles.empty(); }))
        return s.fail("the device did not deliver the preset");
    const link::FileResult& written = s.presetFiles.back().second;
    if (!written.ok())
        return s.fail(link::Problem::fileNotWritten(path.toStdString(), written));
    io.out << "saved preset " << *op.preset << " to " << op.args[1] << '\n';
    return kExitOk;
}

// The file was already read and checked in runOnline. finishTransfer decides the status once the
// transfer ends.
int load(DeviceSession& s, const Operation& op, CliIo& io)
{
    if (const auto done = s.actions().loadPresetFile(*op.preset, op.fileBytes); !done)
        return s.fail(done.problem());
    if (const int rc = s.finishTransfer("load"); rc != kExitOk)
        return rc;
    io.out << "loaded " << op.args[1] << " into preset " << *op.preset << '\n';
    return kExitOk;
}

// One row of the dispatch table: the operation word, the exact argument count after it, and the
// handler.
struct OperationKind {
    const char* name;
    int args;
    int (*run)(DeviceSession&, const Operation&, CliIo&);
};

// store and store-as share one handler, which tells them apart by op.name.
constexpr OperationKind kOperations[] = {{"recall", 1, recall}, {"store", 0, store},         {"store-as", 1, store},
                                         {"rename", 1, rename}, {"available", 2, available}, {"save", 2, save},
                                         {"load", 2, load}};

int runOnline(const QStringList& args, CliIo& io)
{
    QCommandLineParser p;
    p.setApplicationDescription("Preset operations on a linked device: recall N, store (into the current preset), "
                                "store-as N, rename NAME (the current preset), available N on|off, save N FILE.preset "
                                "(read from the device), load N FILE.preset (written into the device).");
    addOnlineOptions(p);
    p.addPositionalArgument("DEVICE", "IPv4 address, MAC address or device name.");
    p.addPositionalArgument("OPERATION", "recall | store | store-as | rename | available | save | load, with its arguments.",
                            "OPERATION [ARGS]");
    if (auto rc = parseArguments(p, kWho, args, io, OptionPlacement::Anywhere))
        return *rc;
    const QStringList pos = p.positionalArguments();
    if (pos.size() < 2)
        return usageError(io, kWho, "DEVICE and an operation are needed");
    // preset and fileBytes start empty and are filled by the checks below.
    Operation op{pos[1], pos.mid(2), std::nullopt, {}};
    const OperationKind* kind = nullptr;
    // The names in kOperations are distinct, so at most one entry matches.
    for (const auto& k : kOperations)
        if (op.name == k.name)
            kind = &k;
    if (!kind)
        return usageError(io, kWho, "unknown operation '" + op.name + "'");
    if (op.args.size() != kind->args)
        return usageError(io, kWho, op.name + " takes " + QString::number(kind->args) + " argument(s)");
    // Every operation except store and rename has a preset number as its first argument.
    if (op.name != "store" && op.name != "rename") {
        op.preset = presetNumber(op.args[0]);
        if (!op.preset)
            return usageError(io, kWho, "the preset number must be 1 to 8");
    }
    // Runs after the count check, so args[1] exists here.
    if (op.name == "available" && op.args[1] != "on" && op.args[1] != "off")
        return usageError(io, kWho, "available takes on or off");
    // The file is read before the device is opened, so a bad file ends the command without a link.
    if (op.name == "load") {
        auto bytes = readPresetFileBytes(op.args[1], kWho, io);
        if (!bytes)
            return kExitFailure;
        op.fileBytes = std::move(*bytes);
    }

    DeviceSession s(io, kWho, onlineOptions(p));
    if (!s.open(pos[0]))
        return kExitFailure;
    // Only reached after every argument check has passed.
    return kind->run(s, op, io);
}

} // namespace

ZAX_CLI_ACTION({"preset", "", "DEVICE OPERATION ...              recall N | store | store-as N | rename NAME | available N on|off | save N FILE | load N FILE", runOnline});

} // namespace zax::cli
