// zaxctl backup inspect: what a backup image holds.

#include "cli/CliSupport.h"
#include "cli/DeviceFiles.h"
#include "cli/ProblemText.h"
#include "cli/SubCommands.h"

#include "eventlog/EventLog.h"
#include "platform/TextCodec.h"
#include "presets/BackupImage.h"
#include "protocol/ValueCodec.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zax::cli {
namespace {

// Converts text stored in device encoding into a QString for output.
QString text(const std::string& deviceBytes)
{
    return platform::fromDevice(deviceBytes);
}

// The three 32-bit words as 24 upper-case hex digits, id[0] first: {1, 2, 0xAB} gives
// "0000000100000002000000AB".
QString cpuIdText(const std::array<std::uint32_t, 3>& id)
{
    return QString::asprintf("%08X%08X%08X", id[0], id[1], id[2]);
}

int runInspect(const QStringList& args, CliIo& io)
{
    const QString who = "backup inspect";
    QCommandLineParser p;
    p.setApplicationDescription("Prints the header, the configuration, the preset sections found in the flash image, "
                                "the serial number, the configuration file name and the sizes of the event log. A "
                                "damaged image (blocks that fail their checks and were skipped, an offered preset "
                                "without a sound section) is shown with what is wrong, and the status is 1.");
    p.addOption({"json", "One JSON object."});
    p.addOption({"images", "Also the decoded 6,224-byte image of every preset, as lower-case hex."});
    p.addPositionalArgument("FILE", "The backup image (.zax).");
    if (auto rc = parseArguments(p, who, args, io))
        return *rc;
    if (p.positionalArguments().size() != 1)
        return usageError(io, who, "exactly one FILE is needed");
    const QString path = p.positionalArguments().front();
    // Damaged images are accepted so they can still be shown; the exit status reports the damage
    // at the end.
    const auto img = loadBackup(path, who, io, DamagedImage::Accept);
    if (!img)
        return kExitFailure;

    const BackupHeader h = img->header();
    const GlobalConfig& c = h.config;
    // The block scan says which slot and sequence hold each preset section; it serves both the
    // section list and the decoding for --images.
    const BlockScan scan = scanBlocks(img->flash());
    EventLog log;
    // The event log is loaded only to count its entries and MAC records.
    log.loadImage(img->logRing(), img->macPages());
    const bool images = p.isSet("images");

    // Both output forms are read from this one object; text mode prints its values back by key.
    QJsonObject root{
        {"format_version", static_cast<qint64>(h.formatVersion)},
        {"firmware_version", QString::fromStdString(formatVersion(h.firmwareVersion))},
        {"cpu_id", cpuIdText(h.cpuId)},
        {"mac", QString::fromStdString(formatMac(h.mac))},
        {"device_name", text(c.name())},
        {"current_preset", c.currentPreset()},
        {"address", c.ip() == 0 ? QString("auto") : QString::fromStdString(formatIpv4(c.ip()))},
        // Only whether there is one: the field is the password encoded with a public key.
        {"password_set", !c.adminPassword().empty()},
        {"serial", text(img->serialNumber())},
        {"config_filename", text(img->configFilename())},
        {"log_entries", static_cast<qint64>(log.entries().size())},
        {"mac_records", static_cast<qint64>(log.macs().size())},
    };
    // What the image's checks found: skipped blocks, offered presets without a sound section.
    QJsonArray damage;
    // Each line is a finding of the block checks against the configuration; "sound" is true only
    // when there are none.
    for (const QString& line : backupCheckLines(checkBackupBlocks(img->flash(), c)))
        damage.append(line);
    root["sound"] = damage.isEmpty();
    root["damage"] = damage;
    QJsonArray presets;
    // Presets are numbered from 1 to kPresetCount and sections from 0; only sections the scan
    // found are listed, so a preset may show none.
    for (int n = 1; n <= kPresetCount; ++n) {
        QJsonArray sections;
        for (int s = 0; s < kSectionsPerPreset; ++s)
            if (const auto& ref = scan.section(n, s))
                sections.append(QJsonObject{{"section", s}, {"slot", ref->slot}, {"sequence", ref->sequence}});
        QJsonObject preset{{"number", n}, {"name", text(c.presetName(n))}, {"available", c.availablePreset(n)},
                           {"sections", sections}};
        // Decoding every preset is done only when --images asks for it.
        if (images)
            preset["image"] = QString::fromStdString(toHex(decodePreset(n, img->flash(), scan).bytes));
        presets.append(preset);
    }
    root["presets"] = presets;

    // A damaged image is shown as it is, and the status says it cannot be trusted.
    const auto finish = [&] {
        // Standard output is flushed before the damage report, so everything shown comes out
        // before the report; the status is 1 for a damaged image even though the output is
        // complete.
        io.out.flush();
        return reportDamage(*img, path, who, "what it shows cannot be trusted", io) ? kExitFailure : kExitOk;
    };
    if (p.isSet("json")) {
        io.out << QJsonDocument(root).toJson(QJsonDocument::Compact) << '\n';
        return finish();
    }
    // Text mode prints these twelve keys in this fixed order; booleans read as "true" or "false"
    // and numbers as plain digits.
    for (const char* key : {"format_version", "firmware_version", "cpu_id", "mac", "device_name", "current_preset",
                            "address", "password_set", "serial", "config_filename", "log_entries", "mac_records"})
        io.out << key << ": " << root[key].toVariant().toString() << '\n';
    for (const auto& v : presets) {
        const QJsonObject preset = v.toObject();
        io.out << "preset " << preset["number"].toInt() << ": name \"" << preset["name"].toString() << "\", "
               << (preset["available"].toBool() ? "available" : "not available") << '\n';
        for (const auto& s : preset["sections"].toArray()) {
            const QJsonObject o = s.toObject();
            io.out << "  section " << o["section"].toInt() << ": slot " << o["slot"].toInt() << ", sequence "
                   << o["sequence"].toInteger() << '\n';
        }
        if (images)
            io.out << "  image: " << preset["image"].toString() << '\n';
    }
    // Damage lines come last, after every preset.
    for (const auto& line : damage)
        io.out << "damaged: " << line.toString() << '\n';
    return finish();
}

} // namespace

ZAX_CLI_ACTION({"backup", "inspect", "inspect [--json] [--images] FILE.zax   header, configuration, presets, log sizes",
                runInspect});

} // namespace zax::cli
