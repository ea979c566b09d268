// zaxctl discover: every device that answers the search.

#include "cli/CliSupport.h"
#include "cli/DeviceSession.h"
#include "platform/TextCodec.h"
#include "protocol/ValueCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zax::cli {
namespace {

// Lists the devices that answer a search, as a tab-separated table or as one JSON array.
// runDiscover parses the online options, shortens the default wait, lets a DeviceSession run the
// search and prints one row per answer. text() passes the strings the device itself reports (name,
// model, serial number) through the device text codec, while address, MAC, version and
// compatibility mark come through plain UTF-8 conversion. Finding nothing is not an error: the
// status is 0 either way.
QString text(const std::string& device)
{
    return platform::fromDevice(device);
}

int runDiscover(const QStringList& args, CliIo& io)
{
    QCommandLineParser p;
    p.setApplicationDescription("Searches every local network by broadcast and the direct targets by unicast, and lists "
                                "the devices that answer: name, model, serial number, address, MAC, firmware, linked "
                                "hosts, round-trip time and compatibility with this program.");
    addOnlineOptions(p);
    if (auto rc = parseArguments(p, "discover", args, io, OptionPlacement::Anywhere))
        return *rc;
    if (!p.positionalArguments().isEmpty())
        return usageError(io, "discover", "unexpected argument '" + p.positionalArguments().front() + "'");
    // A --timeout given on the command line wins; only an unset option is replaced by 3 seconds,
    // whatever default addOnlineOptions declared.
    OnlineOptions o = onlineOptions(p);
    if (!p.isSet("timeout"))
        o.timeoutS = 3;
    DeviceSession session(io, "discover", o);
    const auto rows = session.discover();
    // JSON output is an array even when empty, so nothing answering prints [] and still returns 0.
    if (o.json) {
        QJsonArray list;
        for (const auto& r : rows)
            list.append(QJsonObject{{"name", text(r.name)},
                                    {"device", text(r.device)},
                                    {"sn", text(r.sn)},
                                    {"ip", QString::fromStdString(r.ip)},
                                    {"mac", QString::fromStdString(r.mac)},
                                    {"version", QString::fromStdString(formatVersion(r.version))},
                                    {"links", r.links},
                                    {"rtt_ms", r.roundTripMs},
                                    {"compatibility", QString::fromStdString(r.mark)},
                                    {"local_address", QString::fromStdString(r.localAddress)}});
        io.out << QJsonDocument(list).toJson(QJsonDocument::Compact) << '\n';
        return kExitOk;
    }
    if (rows.empty()) {
        io.err << "zaxctl discover: no device answered\n";
        return kExitOk;
    }
    // The header has nine columns in the order of each row below; the RTT value gets its "ms"
    // suffix in each row.
    io.out << "NAME\tDEVICE\tSN\tIP\tMAC\tVERSION\tLINKS\tRTT\tCOMPATIBLE\n";
    for (const auto& r : rows)
        io.out << text(r.name) << '\t' << text(r.device) << '\t' << text(r.sn) << '\t' << QString::fromStdString(r.ip)
               << '\t' << QString::fromStdString(r.mac) << '\t' << QString::fromStdString(formatVersion(r.version)) << '\t'
               << r.links << '\t' << r.roundTripMs << "ms\t" << QString::fromStdString(r.mark) << '\n';
    return kExitOk;
}

} // namespace

ZAX_CLI_COMMAND({"discover", "discover [--target IP]... [--timeout S] [--json]   list the devices that answer", runDiscover});

} // namespace zax::cli
