// zaxctl apply: runs commands through the interpreter on a fresh default image, offline.

#include "cli/CliCommand.h"
#include "cli/CliSupport.h"

#include "platform/TextCodec.h"
#include "protocol/DeviceModel.h"
#include "protocol/Interpreter.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zax::cli {
namespace {

int runApply(const QStringList& args, CliIo& io)
{
    QCommandLineParser p;
    p.setApplicationDescription(
        "Applies each COMMAND in order to one default parameter image and an all-zero device configuration, "
        "as the device's change reports are applied, and prints each command's status and changed offsets.");
    p.addOption({"json", "One JSON object with the results and the final images."});
    p.addPositionalArgument("COMMAND", "A whole message text, e.g. '[TAVO_ZAX|parameter|input<2-3>.mute=on]'.",
                            "COMMAND...");
    // When parseArguments returns a value, the run ends with it as the exit status.
    if (auto rc = parseArguments(p, "apply", args, io))
        return *rc;
    const QStringList commands = p.positionalArguments();
    if (commands.isEmpty())
        return usageError(io, "apply", "at least one COMMAND is needed");

    // One image and one configuration carry through all commands, so each command sees what the
    // earlier ones changed.
    ConfigMap image = defaultPreset();
    GlobalConfig config;
    QJsonArray results;
    for (const QString& command : commands) {
        // A fresh set is made for each command, so each line or result lists only that command's
        // changed offsets.
        ChangedOffsets offsets;
        // The command text is converted to the device's encoding before it is interpreted.
        const int status = applyCommand(platform::toDevice(command), image, config, offsets);
        if (p.isSet("json")) {
            QJsonArray list;
            for (auto o : offsets)
                list.append(o);
            results.append(QJsonObject{{"command", command}, {"status", status}, {"offsets", list}});
        } else {
            QStringList parts;
            for (auto o : offsets)
                parts << QString::number(o);
            // The plain line gives the status, then the offsets joined by commas (12, 13 and 40
            // give 12,13,40) or "-" when none changed, then the command.
            io.out << status << ' ' << (parts.isEmpty() ? QString("-") : parts.join(',')) << ' ' << command << '\n';
        }
    }
    if (p.isSet("json")) {
        // JSON mode prints nothing per command, only one compact object at the end, holding both
        // final images as hex.
        QJsonObject root{{"results", results},
                         {"image", QString::fromStdString(toHex(image.bytes))},
                         {"config", QString::fromStdString(toHex(config.bytes))}};
        io.out << QJsonDocument(root).toJson(QJsonDocument::Compact) << '\n';
    }
    // The exit status stays OK whatever status a command returned.
    return kExitOk;
}

} // namespace

ZAX_CLI_COMMAND({"apply", "apply [--json] COMMAND...       apply commands to a default image, offline", runApply});

} // namespace zax::cli
