// zaxctl diff A B: the fields in which two states differ, each side a device, a backup or a preset
// file. The exit status follows diff(1): 0 the same, 1 different, 2 trouble.

#include "cli/CliSupport.h"
#include "cli/StateOperand.h"

#include "fleet/DeviceCompare.h"
#include "platform/TextCodec.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace zax::cli {
namespace {

constexpr int kSame = 0;
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;

int runDiff(const QStringList& args, CliIo& io)
{
    const QString who = "diff";
    QCommandLineParser p;
    p.setApplicationDescription(
        "Prints the fields in which B differs from A, one per line, keys as the wire spells them: "
        "input<1>.peq<3>: PARAMETRIC,1000.0Hz,4.09,0.0dB -> PARAMETRIC,2000.0Hz,4.09,4.0dB. A and B are each a device "
        "(its live state), a backup (.zax, its current preset and configuration) or a preset file (.preset, one "
        "preset's channels: with one, the configuration is not compared). The configuration's file name, which "
        "records the last backup or restore, is left out. The status is 0 when they are the same, "
        "1 when they differ and 2 on trouble.");
    addOnlineOptions(p);
    p.addPositionalArgument("A", "A device (IPv4 address, MAC address or name), FILE.zax or FILE.preset.");
    p.addPositionalArgument("B", "The same kinds as A.");
    // A status from the parser ends the command; anything but kExitOk becomes 2, so that no parse
    // outcome can read as 1, "different".
    if (auto rc = parseArguments(p, who, args, io, OptionPlacement::Anywhere))
        return *rc == kExitOk ? kExitOk : kTrouble;
    const QStringList pos = p.positionalArguments();
    if (pos.size() != 2) {
        usageError(io, who, "A and B are needed");
        return kTrouble;
    }
    const OnlineOptions online = onlineOptions(p);
    const auto a = readOperand(pos[0], who, online, io);
    if (!a)
        return kTrouble;
    const auto b = readOperand(pos[1], who, online, io);
    if (!b)
        return kTrouble;

    // The note goes to the error stream, so standard output still holds only the differences.
    if (!(a->config && b->config))
        io.err << "zaxctl diff: a preset file holds no configuration; only the channels are compared\n";
    const auto differences =
        fleet::compareStates(fleet::DeviceState{a->image, a->config}, fleet::DeviceState{b->image, b->config});

    if (online.json) {
        QJsonArray rows;
        for (const FieldDifference& d : differences)
            rows.append(QJsonObject{{"key", QString::fromStdString(d.key)},
                                    {"a", platform::fromDevice(d.before)},
                                    {"b", platform::fromDevice(d.after)}});
        // One compact line, e.g. {"same":false,"differences":[{"key":…,"a":…,"b":…}]}; an empty
        // list gives "same":true and an empty array.
        io.out << QJsonDocument(QJsonObject{{"same", differences.empty()}, {"differences", rows}})
                      .toJson(QJsonDocument::Compact)
               << '\n';
    } else {
        for (const FieldDifference& d : differences)
            io.out << QString::fromStdString(d.key) << ": " << platform::fromDevice(d.before) << " -> "
                   << platform::fromDevice(d.after) << '\n';
    }
    // Decided by the list alone: an empty list gives 0 even after the preset-file note.
    return differences.empty() ? kSame : kDifferent;
}

} // namespace

ZAX_CLI_COMMAND({"diff", "diff A B [--json]                the fields that differ between devices, backups, preset files",
                 runDiff});

} // namespace zax::cli
