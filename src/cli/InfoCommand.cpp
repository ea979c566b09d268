// zaxctl info DEVICE: identity, hardware, configuration and current preset of a linked device.

#include "cli/CliSupport.h"
#include "cli/DeviceSession.h"
#include "platform/TextCodec.h"
#include "protocol/ValueCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <span>

namespace zax::cli {
namespace {

// Tests bit `code` of the set for each code in the side's table and names the ones present, joined
// by commas in table order. For example, a set with bits 3 and 7 on, read for inputs, gives the
// names for 3 and 7 in that order. For outputs, 7 is listed before 5 and 6.
QString gainNames(std::uint32_t set, bool output)
{
    static constexpr int kInputCodes[] = {3, 5, 6, 7};
    static constexpr int kOutputCodes[] = {7, 5, 6};
    QStringList names;
    // A span over either array lets one loop walk whichever table the side needs.
    for (int code : output ? std::span<const int>(kOutputCodes) : std::span<const int>(kInputCodes))
        if (set & (1u << code))
            names << QString::fromStdString(std::string(output ? outputGainName(code) : inputGainName(code)));
    return names.join(',');
}

// Needs exactly one DEVICE. Everything is read from the session after it has linked, so a failed
// open exits before any output.
int runInfo(const QStringList& args, CliIo& io)
{
    QCommandLineParser p;
    p.setApplicationDescription("Links to DEVICE as the console does and prints its identity, hardware table, "
                                "configuration and current preset.");
    addOnlineOptions(p);
    p.addPositionalArgument("DEVICE", "IPv4 address, MAC address or device name.");
    if (auto rc = parseArguments(p, "info", args, io, OptionPlacement::Anywhere))
        return *rc;
    if (p.positionalArguments().size() != 1)
        return usageError(io, "info", "one DEVICE is needed");
    DeviceSession s(io, "info", onlineOptions(p));
    if (!s.open(p.positionalArguments().front()))
        return kExitFailure;

    const DeviceModel& m = s.model();
    const GlobalConfig& c = m.config;
    const DeviceInfoBlock& info = m.info;
    // The connected device's discovery row supplies the serial number, IP address and firmware
    // version; the rest comes from the model's config and info block.
    const auto& row = *s.actions().connectedDevice();
    using platform::fromDevice;
    // One JSON object serves both output forms. Text mode prints from it, so a new field shows up
    // in text only if it is also added to the key list below.
    QJsonObject o;
    o["name"] = fromDevice(c.name());
    o["device_type"] = fromDevice(info.deviceType());
    o["hardware_code"] = fromDevice(info.hardwareCode());
    o["build"] = fromDevice(info.buildStamp());
    o["serial"] = fromDevice(row.sn);
    o["ip"] = QString::fromStdString(row.ip);
    o["mac"] = QString::fromStdString(formatMac(c.mac()));
    o["firmware_version"] = QString::fromStdString(formatVersion(row.version));
    o["inputs"] = info.inputCount();
    o["outputs"] = info.outputCount();
    o["phantom"] = info.hasPhantom();
    o["compressor"] = info.hasCompressor();
    o["monitor"] = info.hasMonitor();
    o["input_gains"] = gainNames(info.inputGainSet(), false);
    o["output_gains"] = gainNames(info.outputGainSet(), true);
    // An address of 0 in the configuration is shown as "auto" rather than 0.0.0.0.
    o["address"] = c.ip() == 0 ? QString("auto") : QString::fromStdString(formatIpv4(c.ip()));
    o["menu_key_function"] = QString::fromStdString(std::string(keyFunctionName(c.menuKeyFunction())));
    o["up_key_function"] = QString::fromStdString(std::string(keyFunctionName(c.upKeyFunction())));
    o["down_key_function"] = QString::fromStdString(std::string(keyFunctionName(c.downKeyFunction())));
    o["lock_key"] = c.lockKey();
    o["use_global_name"] = c.useGlobalName();
    o["auto_saved"] = c.autoSaved();
    o["lock_parameter"] = c.lockParameter();
    // Only whether an admin password exists is reported, never its value.
    o["password"] = c.adminPassword().empty() ? QString("none") : QString("set");
    o["current_preset"] = m.currentPreset();
    QJsonArray presets;
    // Presets are numbered from 1 through kPresetCount inclusive.
    for (int n = 1; n <= kPresetCount; ++n)
        presets.append(QJsonObject{{"number", n}, {"name", fromDevice(c.presetName(n))}, {"available", c.availablePreset(n)}});
    o["presets"] = presets;

    if (s.options().json) {
        io.out << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
        return kExitOk;
    }
    // This fixed list gives the text lines their order. The presets are left out here and printed
    // as lines of their own afterwards.
    for (const char* key : {"name", "device_type", "hardware_code", "build", "serial", "ip", "mac", "firmware_version",
                            "inputs", "outputs", "phantom", "compressor", "monitor", "input_gains", "output_gains",
                            "address", "menu_key_function", "up_key_function", "down_key_function", "lock_key",
                            "use_global_name", "auto_saved", "lock_parameter", "password", "current_preset"}) {
        const QJsonValue v = o[key];
        // Booleans print as yes or no; numbers and strings print through their QVariant text.
        io.out << key << ": " << (v.isBool() ? (v.toBool() ? "yes" : "no") : v.toVariant().toString()) << '\n';
    }
    for (const auto& v : presets) {
        const QJsonObject pr = v.toObject();
        // Each preset prints as: preset 2: "Hall", available.
        io.out << "preset " << pr["number"].toInt() << ": \"" << pr["name"].toString() << "\", "
               << (pr["available"].toBool() ? "available" : "not available") << '\n';
    }
    return kExitOk;
}

} // namespace

ZAX_CLI_COMMAND({"info", "info DEVICE                     identity, hardware, configuration, current preset", runInfo});

} // namespace zax::cli
