// zaxctl preset apply: edits a preset file off line through the command interpreter.

#include "cli/CliSupport.h"
#include "cli/DeviceFiles.h"
#include "cli/SubCommands.h"

#include "platform/TextCodec.h"
#include "presets/PresetFile.h"
#include "protocol/Interpreter.h"

#include <QCommandLineParser>

namespace zax::cli {
namespace {

// Loads FILE, or the default preset when it is missing. Each COMMAND is applied in turn to one
// image and one GlobalConfig shared across all of them, so later commands see earlier changes. The
// image is saved only if every command returned status 0.
int runPresetApply(const QStringList& args, CliIo& io)
{
    const QString who = "preset apply";
    QCommandLineParser p;
    p.setApplicationDescription(
        "Decodes FILE (a missing file starts from the default preset), applies each COMMAND in order as "
        "'zaxctl apply' does and prints the same status lines, then writes FILE back; the file is replaced only "
        "once it is completely written. When a command is rejected nothing is written and the status is 1.");
    p.addPositionalArgument("FILE", "The preset file (.preset).");
    p.addPositionalArgument("COMMAND", "A whole message text, e.g. '[TAVO_ZAX|parameter|input<1>.mute=on]'.",
                            "COMMAND...");
    if (auto rc = parseArguments(p, who, args, io))
        return *rc;
    QStringList rest = p.positionalArguments();
    if (rest.size() < 2)
        return usageError(io, who, "FILE and at least one COMMAND are needed");
    const QString path = rest.takeFirst();

    const auto loaded = loadPresetOrDefault(path, who, io);
    if (!loaded)
        return kExitFailure;
    ConfigMap image = *loaded;
    GlobalConfig config;
    bool rejected = false;
    // A rejected command does not stop the loop: every command is still applied and reported, and
    // the rejection only blocks the save.
    for (const QString& command : rest) {
        ChangedOffsets offsets;
        const int status = applyCommand(platform::toDevice(command), image, config, offsets);
        rejected = rejected || status != 0;
        QStringList parts;
        for (auto o : offsets)
            parts << QString::number(o);
        // A status line reads: status, the changed offsets joined by commas or "-" when there are
        // none, then the command. For example, status 0 with offsets 12 and 40 prints "0 12,40
        // [..]".
        io.out << status << ' ' << (parts.isEmpty() ? QString("-") : parts.join(',')) << ' ' << command << '\n';
    }
    if (rejected)
        return failure(io, who, "a command was rejected; " + path + " is unchanged");
    // Only reached when no command was rejected. The exit status follows saveFile's result.
    return saveFile(path, encodePresetFile(image), who, io) ? kExitOk : kExitFailure;
}

} // namespace

ZAX_CLI_ACTION({"preset", "apply", "apply FILE.preset COMMAND...           edit a preset file through the interpreter",
                runPresetApply});

} // namespace zax::cli
