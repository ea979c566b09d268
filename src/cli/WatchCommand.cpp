// zaxctl watch DEVICE: the device's status and its own changes as they arrive.

#include "cli/CliSupport.h"
#include "cli/DeviceSession.h"
#include "link/ControlChannel.h"
#include "platform/TextCodec.h"
#include "protocol/ValueReadback.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

namespace zax::cli {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;
void onInterrupt(int)
{
    g_interrupted = 1;
}

int runWatch(const QStringList& args, CliIo& io)
{
    QCommandLineParser p;
    p.setApplicationDescription("Links to DEVICE and prints, as they arrive, the meters, running time, preset and "
                                "supply readings of every status answer and the device's own changes "
                                "(\"change KEY=VALUE\"), until interrupted or COUNT statuses were shown.");
    addOnlineOptions(p);
    p.addOption({"count", "Stop after N status answers.", "N"});
    p.addPositionalArgument("DEVICE", "IPv4 address, MAC address or device name.");
    if (auto rc = parseArguments(p, "watch", args, io, OptionPlacement::Anywhere))
        return *rc;
    if (p.positionalArguments().size() != 1)
        return usageError(io, "watch", "one DEVICE is needed");
    const int count = p.isSet("count") ? p.value("count").toInt() : -1;
    DeviceSession s(io, "watch", onlineOptions(p));
    if (!s.open(p.positionalArguments().front()))
        return kExitFailure;
    const bool json = s.options().json;
    const int inputs = std::clamp(s.model().info.inputCount(), 1, 16);
    const int outputs = std::clamp(s.model().info.outputCount(), 1, 16);

    int shown = 0;
    s.onStatus = [&](const NotStorageCmd& st) {
        const auto meters = meterLevels(st);
        QJsonArray in, out, comp, supply;
        for (int i = 0; i < inputs; ++i)
            in.append(meters[static_cast<std::size_t>(i)].level);
        for (int o = 0; o < outputs; ++o) {
            out.append(meters[static_cast<std::size_t>(16 + o)].level);
            comp.append(meters[static_cast<std::size_t>(16 + o)].comp);
        }
        for (int r = 0; r < kSupplyValues; ++r)
            supply.append(static_cast<double>(st.supply(0, r)));
        const QString running = QString::fromStdString(link::runningTimeText(st.runningTimeMs()));
        if (json) {
            io.out << QJsonDocument(QJsonObject{{"type", "status"},
                                                {"running_time", running},
                                                {"running_ms", static_cast<double>(st.runningTimeMs())},
                                                {"preset", st.activePreset()},
                                                {"inputs", in},
                                                {"outputs", out},
                                                {"compressor", comp},
                                                {"supply", supply}})
                          .toJson(QJsonDocument::Compact)
                   << '\n';
        } else {
            auto join = [](const QJsonArray& a) {
                QStringList l;
                for (const auto& v : a)
                    l << QString::number(v.toDouble(), 'g', 6);
                return l.join(' ');
            };
            io.out << "status running " << running << " preset " << st.activePreset() << " | in " << join(in)
                   << " | out " << join(out) << " | supply " << join(supply) << '\n';
        }
        io.out.flush();
        ++shown;
    };
    s.onChange = [&](const ChangedOffsets& offsets) {
        QStringList seen;
        for (auto o : offsets) {
            std::optional<std::string> key = o < 0 ? std::nullopt : keyOfOffset(o);
            const QString label = key ? QString::fromStdString(*key) : QString("configuration");
            if (seen.contains(label))
                continue;
            seen << label;
            QString value;
            if (key)
                if (auto v = readKey(s.model().live, s.model().config, *key))
                    value = platform::fromDevice((*v)[0].second);
            if (json)
                io.out << QJsonDocument(QJsonObject{{"type", "change"}, {"key", label}, {"value", value}})
                              .toJson(QJsonDocument::Compact)
                       << '\n';
            else
                io.out << "change " << label << (key ? "=" + value : QString()) << '\n';
        }
        io.out.flush();
    };

    g_interrupted = 0;
    auto previous = std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    while (!g_interrupted && (count < 0 || shown < count)) {
        if (!s.waitFor([&] { return g_interrupted || !s.linked(); }, 200) && !s.linked()) {
            std::signal(SIGINT, previous);
            return s.fail("the link to the device was lost");
        }
    }
    std::signal(SIGINT, previous);
    return kExitOk;
}

} // namespace

ZAX_CLI_COMMAND({"watch", "watch DEVICE [--count N]        meters, status and device-side changes as they arrive", runWatch});

} // namespace zax::cli
