// zaxctl preset DEVICE recall N | store | store-as N | rename NAME | available N on|off |
// save N FILE.preset | load N FILE.preset: the console's preset operations on a linked device.

#include "cli/CliSupport.h"
#include "cli/DeviceSession.h"
#include "cli/Progress.h"
#include "cli/SubCommands.h"
#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"

#include <QFileInfo>

namespace zax::cli {
namespace {

constexpr const char* kWho = "preset";

std::optional<int> presetNumber(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 1 && n <= kPresetCount ? std::optional<int>(n) : std::nullopt;
}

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
    const QString op = pos[1];
    const QStringList rest = pos.mid(2);
    struct Arity {
        const char* name;
        int args;
    };
    static constexpr Arity kOps[] = {{"recall", 1}, {"store", 0}, {"store-as", 1}, {"rename", 1},
                                     {"available", 2}, {"save", 2}, {"load", 2}};
    const Arity* arity = nullptr;
    for (const auto& a : kOps)
        if (op == a.name)
            arity = &a;
    if (!arity)
        return usageError(io, kWho, "unknown operation '" + op + "'");
    if (rest.size() != arity->args)
        return usageError(io, kWho, op + " takes " + QString::number(arity->args) + " argument(s)");
    std::optional<int> n;
    if (op != "store" && op != "rename") {
        n = presetNumber(rest[0]);
        if (!n)
            return usageError(io, kWho, "the preset number must be 1 to 8");
    }
    if (op == "available" && rest[1] != "on" && rest[1] != "off")
        return usageError(io, kWho, "available takes on or off");
    Bytes fileBytes;
    if (op == "load") {
        const auto read = platform::readFileStart(rest[1], 8192);
        if (read.status == platform::FileRead::Status::CannotOpen)
            return failure(io, kWho, "打开文件失败 (" + read.error + ")");
        if (read.status == platform::FileRead::Status::TooShort)
            return failure(io, kWho, "read error: " + rest[1] + " is shorter than a preset file");
        fileBytes = read.bytes;
    }

    DeviceSession s(io, kWho, onlineOptions(p));
    if (!s.open(pos[0]))
        return kExitFailure;
    auto& link = s.link();
    auto& model = s.model();

    if (op == "recall") {
        const int syncs = s.syncs;
        link.recall(*n, false);
        if (!s.waitFor([&] { return model.currentPreset() == *n && s.syncs > syncs; }))
            return s.fail("the device did not switch to preset " + rest[0]);
        io.out << "preset " << *n << " recalled\n";
    } else if (op == "store" || op == "store-as") {
        // The store datagram has no answer: the device's status tells that the link still stands.
        const int statuses = s.statuses;
        if (op == "store")
            link.store();
        else
            link.storeAs(*n);
        if (!s.waitFor([&] { return s.statuses > statuses + 1; }) || !s.linked())
            return s.fail("the device stopped answering");
        io.out << "stored into preset " << (op == "store" ? model.currentPreset() : *n) << '\n';
    } else if (op == "rename") {
        link.rename(platform::toDevice(rest[0]));
        if (!s.waitFor([&] { return link.channel().queue().empty(); }) || link.channel().missCounter() >= link::kMissLimit)
            return s.fail("the device did not acknowledge the name");
        io.out << "preset " << model.currentPreset() << " renamed\n";
    } else if (op == "available") {
        std::array<bool, 8> ticks{};
        for (int k = 1; k <= kPresetCount; ++k)
            ticks[static_cast<std::size_t>(k - 1)] = model.config.availablePreset(k);
        ticks[static_cast<std::size_t>(*n - 1)] = rest[1] == "on";
        if (!link.setAvailablePresets(ticks))
            return s.fail("at least one preset stays available");
        const int statuses = s.statuses;
        s.waitFor([&] { return s.statuses > statuses; });
        io.out << "preset " << *n << (rest[1] == "on" ? " available\n" : " not available\n");
    } else if (op == "save") {
        const QString path = QFileInfo(rest[1]).absoluteFilePath();
        link.savePresetToFile(*n, path.toStdString());
        if (!s.waitFor([&] { return link.reader().empty(); }) || !QFileInfo(path).exists())
            return s.fail(s.messages.empty() ? QString("the device did not deliver the preset")
                                             : QString::fromStdString(s.messages.back()));
        io.out << "saved preset " << *n << " to " << rest[1] << '\n';
    } else if (op == "load") {
        std::string why;
        if (!link.loadPresetFile(*n, fileBytes, &why))
            return s.fail(QString::fromStdString(why.empty() ? (s.messages.empty() ? "设备忙" : s.messages.back()) : why));
        Progress progress(io.err, "load");
        s.onProgress = [&](int max, int pos) { progress.update(max, pos); };
        while (s.transfersDone == 0) {
            const int at = s.progressPos;
            if (!s.waitFor([&] { return s.transfersDone > 0 || s.progressPos != at; }))
                return s.fail("the device stopped answering");
        }
        io.out << "loaded " << rest[1] << " into preset " << *n << '\n';
    }
    return kExitOk;
}

} // namespace

ZAX_CLI_ACTION({"preset", "", "DEVICE OPERATION ...              recall N | store | store-as N | rename NAME | available N on|off | save N FILE | load N FILE", runOnline});

} // namespace zax::cli
