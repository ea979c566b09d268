// zaxctl watch DEVICE: the device's status and its own changes as they arrive.
//
// A script that follows the output ends with the device's state: every field is printed when its
// value differs from what was printed last, also after the link has read the device afresh (a
// gap, a reconnection, a recall). Short losses of the link are followed as the console follows
// them; a device that stays silent ends the watch with status 1.

#include "cli/CliSupport.h"
#include "cli/DeviceSession.h"
#include "cli/InterruptWatch.h"
#include "link/ControlChannel.h"
#include "platform/TextCodec.h"
#include "protocol/ValueReadback.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <map>

namespace zax::cli {
namespace {

// What has been printed of the device's fields; prints a field when its value differs.
class FieldPrinter {
public:
    FieldPrinter(DeviceSession& s, CliIo& io) : m_s(s), m_io(io) {}

    // Takes the image as it is now as printed (it was just read).
    void settle() { forEachKey([&](const std::string& k, const std::string& v) { m_printed[k] = v; }); }

    // The fields of published changes.
    void changed(std::span<const link::Change> changes)
    {
        for (const link::Change& c : changes)
            compare(c.key);
    }

    // Every field, after the device was read afresh.
    void compareAll()
    {
        forEachKey([&](const std::string& k, const std::string& v) { print(k, v); });
    }

private:
    template <class F>
    void forEachKey(F f)
    {
        const auto& info = m_s.model().info;
        for (const auto& key : allKeys(std::clamp(info.inputCount(), 1, 16), std::clamp(info.outputCount(), 1, 16)))
            compareKey(key, f);
    }

    template <class F>
    void compareKey(const std::string& key, F f)
    {
        if (auto v = readKey(m_s.model().live, m_s.model().config, key)) {
            for (const auto& [k, value] : *v)
                f(k, value);
        }
    }

    void compare(const std::string& key)
    {
        compareKey(key, [&](const std::string& k, const std::string& v) { print(k, v); });
    }

    void print(const std::string& key, const std::string& value)
    {
        auto it = m_printed.find(key);
        if (it != m_printed.end() && it->second == value)
            return;
        m_printed[key] = value;
        const QString k = QString::fromStdString(key), v = platform::fromDevice(value);
        if (m_s.options().json)
            m_io.out << QJsonDocument(QJsonObject{{"type", "change"}, {"key", k}, {"value", v}}).toJson(QJsonDocument::Compact)
                     << '\n';
        else
            m_io.out << "change " << k << '=' << v << '\n';
        m_io.out.flush();
    }

    DeviceSession& m_s;
    CliIo& m_io;
    std::map<std::string, std::string> m_printed;
};

void printStatus(DeviceSession& s, CliIo& io, const NotStorageCmd& st)
{
    const int inputs = std::clamp(s.model().info.inputCount(), 1, 16);
    const int outputs = std::clamp(s.model().info.outputCount(), 1, 16);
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
    if (s.options().json) {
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
        io.out << "status running " << running << " preset " << st.activePreset() << " | in " << join(in) << " | out "
               << join(out) << " | supply " << join(supply) << '\n';
    }
    io.out.flush();
}

int runWatch(const QStringList& args, CliIo& io)
{
    QCommandLineParser p;
    p.setApplicationDescription("Links to DEVICE and prints, as they arrive, the meters, running time, preset and "
                                "supply readings of every status answer and every field of the device that changes "
                                "(\"change KEY=VALUE\"), until interrupted or COUNT statuses were shown. The link is "
                                "made again by itself after a short loss (said on standard error); a device silent "
                                "for longer than --lost-after ends the watch with status 1.");
    addOnlineOptions(p);
    p.addOption({"count", "Stop after N status answers.", "N"});
    p.addOption({"lost-after", "Give up when the device has not answered for S seconds.", "S", "30"});
    p.addPositionalArgument("DEVICE", "IPv4 address, MAC address or device name.");
    if (auto rc = parseArguments(p, "watch", args, io, OptionPlacement::Anywhere))
        return *rc;
    if (p.positionalArguments().size() != 1)
        return usageError(io, "watch", "one DEVICE is needed");
    bool ok = true;
    const int count = p.isSet("count") ? p.value("count").toInt(&ok) : -1;
    if (!ok || (p.isSet("count") && count < 1))
        return usageError(io, "watch", "--count needs a positive number");
    const double lostAfterS = p.value("lost-after").toDouble(&ok);
    if (!ok || lostAfterS <= 0)
        return usageError(io, "watch", "--lost-after needs a positive number of seconds");

    DeviceSession s(io, "watch", onlineOptions(p));
    if (!s.open(p.positionalArguments().front()))
        return kExitFailure;

    QEventLoop loop;
    InterruptWatch interrupts(loop);
    FieldPrinter fields(s, io);
    fields.settle();
    QElapsedTimer sinceAnswer;
    sinceAnswer.start();
    int shown = 0;
    bool linked = true;

    s.onStatus = [&](const NotStorageCmd& st) {
        sinceAnswer.restart();
        printStatus(s, io, st);
        if (count > 0 && ++shown >= count)
            loop.exit(kExitOk);
    };
    s.onChange = [&](std::span<const link::Change> changes) { fields.changed(changes); };
    // The device was read afresh: whatever differs from what was printed is printed now.
    s.onSynchronised = [&] { fields.compareAll(); };
    s.followDevice();

    QTimer check;
    check.setInterval(250);
    QObject::connect(&check, &QTimer::timeout, [&] {
        // Linked means the device answers the keep-alives. The end of a new link's read is not
        // yet that: the link counts as made again with the first answer after it, and only a link
        // that was announced can be announced lost.
        if (linked != s.linked()) {
            linked = !linked;
            io.err << (linked ? "zaxctl watch: linked again\n" : "zaxctl watch: the link was lost; linking again\n");
            io.err.flush();
        }
        if (sinceAnswer.elapsed() > static_cast<qint64>(lostAfterS * 1000)) {
            s.fail(QString("the device has not answered for %1 s").arg(lostAfterS));
            loop.exit(kExitFailure);
        }
    });
    check.start();
    return loop.exec();
}

} // namespace

ZAX_CLI_COMMAND({"watch", "watch DEVICE [--count N]        meters, status and device-side changes as they arrive", runWatch});

} // namespace zax::cli
