// zaxctl preset dump: the parameter image a preset file decodes to.

#include "cli/CliSupport.h"
#include "cli/DeviceFiles.h"
#include "cli/SubCommands.h"

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QJsonObject>

namespace zax::cli {
namespace {

// Loads and checks one preset file, then prints its decoded image as hex, either bare or as the
// "image" field of a compact JSON object.
int runDump(const QStringList& args, CliIo& io)
{
    const QString who = "preset dump";
    QCommandLineParser p;
    p.setApplicationDescription("Decodes a preset file into the 6,224-byte parameter image a preset slot receives "
                                "and prints it as one line of lower-case hex. Damaged files are refused.");
    p.addOption({"json", "One JSON object {\"image\":\"<hex>\"}."});
    p.addPositionalArgument("FILE", "The preset file (.preset).");
    if (auto rc = parseArguments(p, who, args, io))
        return *rc;
    if (p.positionalArguments().size() != 1)
        return usageError(io, who, "exactly one FILE is needed");
    // An empty result ends the command with failure status, and nothing is printed on io.out here.
    const auto image = loadPreset(p.positionalArguments().front(), who, io);
    if (!image)
        return kExitFailure;
    const QString hex = QString::fromStdString(toHex(image->bytes));
    if (p.isSet("json"))
        io.out << QJsonDocument(QJsonObject{{"image", hex}}).toJson(QJsonDocument::Compact) << '\n';
    else
        io.out << hex << '\n';
    return kExitOk;
}

} // namespace

ZAX_CLI_ACTION({"preset", "dump", "dump [--json] FILE.preset              the decoded parameter image", runDump});

} // namespace zax::cli
