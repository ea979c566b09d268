// zaxctl link, unlink and links: the console's linked channels of a device, in the same settings
// file the console keeps them in.

#include "changes/ChannelLinker.h"
#include "changes/LinkedFields.h"
#include "cli/CliSupport.h"
#include "cli/DeviceSession.h"
#include "platform/AtomicFile.h"
#include "platform/LinkGroupsStore.h"
#include "platform/TextCodec.h"
#include "protocol/ValueCodec.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zax::cli {

namespace {

// link, unlink and links share this option, so all three read and write the same file.
void addSettingsOption(QCommandLineParser& p)
{
    p.addOption({"settings", "The settings file that keeps the links (default: the console's ZAX.ini).", "FILE"});
}

QString settingsPath(const QCommandLineParser& p)
{
    return p.isSet("settings") ? p.value("settings") : platform::AppSettings::defaultPath();
}

QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Builds one text line per group: the members separated by spaces, then scope and fader mode.
// Offsets are kept in tenths of a dB, so -35 prints as -3.5dB. They are listed only for relative
// faders whose scope includes the fader.
QString groupLine(const changes::LinkGroup& g)
{
    QStringList members, offsets;
    for (int ch : g.channels)
        members << QString::fromStdString(changes::channelText({g.side, ch}));
    QString line = members.join(' ') + "  scope=" + QString::fromStdString(g.scope.text()) + "  fader=" + text(changes::faderModeName(g.fader));
    if (g.fader == changes::FaderMode::Relative && g.scope.has(changes::LinkField::Fader)) {
        for (int off : g.offsets)
            offsets << QString::number(off / 10.0, 'f', 1) + "dB";
        line += "  offsets=" + offsets.join(',');
    }
    return line;
}

// The settings key of DEVICE: a MAC address is taken as it is, anything else is searched for.
std::optional<std::string> deviceKeyOf(const QString& device, const QCommandLineParser& p, CliIo& io, const QString& who,
                                       QString* mac)
{
    // deviceKey gives an empty string for anything that is not a MAC address. A MAC is used
    // directly with no network, and the caller's mac is set to the text as typed.
    if (const std::string key = changes::deviceKey(platform::toDevice(device)); !key.empty()) {
        *mac = device;
        return key;
    }
    // For an IP address or a name, a session looks the device up, and the MAC it reports becomes
    // both the settings key and the MAC shown.
    DeviceSession s(io, who, onlineOptions(p));
    const auto row = s.locate(device);
    if (!row) {
        // The session prints the reason. The caller then only returns kExitFailure.
        s.fail("no device '" + device + "' answered");
        return std::nullopt;
    }
    *mac = QString::fromStdString(row->mac);
    return changes::deviceKey(row->mac);
}

// Every argument must parse as a channel. The side of the first one is written to `side`, and
// every later one must match it, so one group never mixes inputs and outputs.
std::optional<std::vector<int>> channelsOf(const QStringList& args, ChannelSide& side, QString& why)
{
    std::vector<int> channels;
    for (int i = 0; i < args.size(); ++i) {
        const auto c = changes::parseChannel(platform::toDevice(args[i]));
        if (!c) {
            why = "'" + args[i] + "' is not a channel (input.N or output.N, N from 1 to 16)";
            return std::nullopt;
        }
        if (i > 0 && c->side != side) {
            why = "a link joins inputs or outputs, not both";
            return std::nullopt;
        }
        side = c->side;
        channels.push_back(c->channel);
    }
    return channels;
}

// Checks every argument and the settings file before touching the network, then links to the
// device. The channel counts and the current values it needs are known only after the link.
int runLink(const QStringList& args, CliIo& io)
{
    QCommandLineParser p;
    p.setApplicationDescription(
        "Links channels of DEVICE: an edit of a linked field of one of them, from the console, zaxctl set or the remote "
        "API, is made on all of them. The link is the console's, kept in its settings by the device's MAC; the device "
        "itself does not hold it. Fields: fader, mute, polarity, gain, delay, eq, comp, routes (or all). Without "
        "--take each channel keeps its settings until the next edit of a linked field.");
    addOnlineOptions(p);
    addSettingsOption(p);
    p.addOption({"scope", "The fields that follow, separated by commas (default: every field but the matrix routes).", "FIELDS"});
    p.addOption({"relative", "Faders keep their offsets (default: every fader at the same level)."});
    p.addOption({"take", "Copy this channel's linked fields to the others now (one undoable step).", "CHANNEL"});
    p.addPositionalArgument("DEVICE", "IPv4 address, MAC address or device name.");
    p.addPositionalArgument("CHANNEL", "output.1, output.2 … or input.1 …; two or more of one side.", "CHANNEL...");
    if (auto rc = parseArguments(p, "link", args, io, OptionPlacement::Anywhere))
        return *rc;
    const QStringList pos = p.positionalArguments();
    // DEVICE is counted in pos, so three words are the least: one device and two channels.
    if (pos.size() < 3)
        return usageError(io, "link", "DEVICE and two or more channels are needed");
    changes::LinkGroup g;
    QString why;
    const auto channels = channelsOf(pos.mid(1), g.side, why);
    if (!channels)
        return usageError(io, "link", why);
    g.channels = *channels;
    if (p.isSet("scope")) {
        std::string bad;
        // On an unknown field, bad receives its name and the whole scope is refused.
        const auto scope = changes::LinkScope::parse(platform::toDevice(p.value("scope")), ',', &bad);
        if (!scope)
            return usageError(io, "link", "unknown field '" + QString::fromStdString(bad) + "' in --scope");
        g.scope = *scope;
    }
    // Without --relative the group's faders are absolute: every fader at the same level.
    g.fader = p.isSet("relative") ? changes::FaderMode::Relative : changes::FaderMode::Absolute;
    std::optional<int> take;
    if (p.isSet("take")) {
        const auto c = changes::parseChannel(platform::toDevice(p.value("take")));
        // The --take channel must be on the group's side and be one of its members.
        if (!c || c->side != g.side || !g.has(c->channel))
            return usageError(io, "link", "--take must name one of the linked channels");
        take = c->channel;
    }
    platform::AppSettings settings(settingsPath(p));
    if (!settings.problem().isEmpty())
        return failure(io, "link", "cannot use the settings file: " + settings.problem());
    platform::SettingsLinkStore store(settings);
    DeviceSession s(io, "link", onlineOptions(p));
    // The linker is made on the session's edit path before open, so it is in place when the link
    // to the device is made.
    changes::ChannelLinker linker(s.edits(), &store);
    if (!s.open(pos.front()))
        return kExitFailure;
    // Links are stored under the device's MAC, so without one there is no key to keep them by.
    if (linker.device().empty())
        return s.fail("the device did not tell its MAC address; links are kept by it");
    // The channel numbers are checked against the device's real input or output count only now.
    // parseChannel allows up to 16.
    const int count = g.side == ChannelSide::Input ? s.inputs() : s.outputs();
    for (int ch : g.channels)
        if (ch > count)
            return usageError(io, "link", QString("the device has %1 %2s").arg(count).arg(text(changes::sideName(g.side))));
    // differingFields lists the linked fields whose values differ among the channels right now.
    // keepEachAllowed decides whether they may keep those differences until the next edit; the
    // message below covers the case of differing absolute faders.
    const changes::LinkScope differing = changes::differingFields(s.model(), g);
    if (!take && !changes::keepEachAllowed(g, differing))
        return usageError(io, "link", "the faders differ: absolute faders need --take CHANNEL (or --relative)");
    QStringList names;
    for (int ch : g.channels)
        names << QString::fromStdString(changes::channelText({g.side, ch}));
    // The channel names joined with " and " form the label of the step, for example "Link output.1
    // and output.2". A non-empty string from link is the error text.
    if (const std::string error = linker.link(g, take, "Link " + names.join(" and ").toStdString()); !error.empty())
        return failure(io, "link", QString::fromStdString(error));
    // With --take the copied values go out as edits, so the command waits until the device has
    // acknowledged every queued one.
    if (take && !s.waitFor([&] { return s.status().commandsPending == 0; }))
        return s.fail("the device did not acknowledge the copied settings");
    // Prints the group that now holds the first channel, as the linker keeps it.
    io.out << "linked " << groupLine(*linker.groups().groupOf({g.side, g.channels.front()})) << '\n';
    // Without --take, channels that differ keep their own values. The note names those fields so
    // the user knows they are not yet equal.
    if (!take && !differing.empty())
        io.out << "note: the channels differ in " << QString::fromStdString(differing.text(',')) << "; each keeps its own until "
               << "the next edit of a linked field (--take CHANNEL copies one now)\n";
    return kExitOk;
}

// Works on the stored links only. Given a MAC address it needs no network; an IP address or name
// is looked up first.
int runUnlink(const QStringList& args, CliIo& io)
{
    QCommandLineParser p;
    p.setApplicationDescription("Takes each CHANNEL out of its link; a link left with one channel is gone.");
    addOnlineOptions(p);
    addSettingsOption(p);
    p.addPositionalArgument("DEVICE", "MAC address (no network needed), IPv4 address or device name.");
    p.addPositionalArgument("CHANNEL", "output.1 … or input.1 …", "CHANNEL...");
    if (auto rc = parseArguments(p, "unlink", args, io, OptionPlacement::Anywhere))
        return *rc;
    const QStringList pos = p.positionalArguments();
    if (pos.size() < 2)
        return usageError(io, "unlink", "DEVICE and a channel are needed");
    std::vector<changes::ChannelRef> channels;
    for (const QString& a : pos.mid(1)) {
        const auto c = changes::parseChannel(platform::toDevice(a));
        if (!c)
            return usageError(io, "unlink", "'" + a + "' is not a channel (input.N or output.N)");
        channels.push_back(*c);
    }
    platform::AppSettings settings(settingsPath(p));
    if (!settings.problem().isEmpty())
        return failure(io, "unlink", "cannot use the settings file: " + settings.problem());
    QString mac;
    const auto key = deviceKeyOf(pos.front(), p, io, "unlink", &mac);
    if (!key)
        return kExitFailure;
    platform::SettingsLinkStore store(settings);
    changes::LinkGroups groups = store.load(*key);
    int status = kExitOk;
    // Each channel is handled on its own. A channel that is not linked is reported and sets status
    // 1, and the rest are still unlinked.
    for (const auto& c : channels) {
        if (groups.unlink(c)) {
            io.out << "unlinked " << QString::fromStdString(changes::channelText(c)) << '\n';
        } else {
            io.err << "zaxctl unlink: " << QString::fromStdString(changes::channelText(c)) << " is not linked\n";
            status = kExitFailure;
        }
    }
    // The groups are saved even when some channels were not linked, so the successful unlinks are
    // kept.
    store.save(*key, groups);
    return status;
}

int runLinks(const QStringList& args, CliIo& io)
{
    QCommandLineParser p;
    p.setApplicationDescription("Lists the linked channels of DEVICE, or exports them to a JSON file or imports them "
                                "from one (replacing the device's links).");
    addOnlineOptions(p);
    addSettingsOption(p);
    p.addOption({"export", "Write the device's links to FILE as JSON.", "FILE"});
    p.addOption({"import", "Replace the device's links with those of FILE (JSON).", "FILE"});
    p.addPositionalArgument("DEVICE", "MAC address (no network needed), IPv4 address or device name.");
    if (auto rc = parseArguments(p, "links", args, io, OptionPlacement::Anywhere))
        return *rc;
    const QStringList pos = p.positionalArguments();
    if (pos.size() != 1)
        return usageError(io, "links", "one DEVICE is needed");
    // The two options are refused together before the settings file or the network is touched.
    if (p.isSet("export") && p.isSet("import"))
        return usageError(io, "links", "--export and --import exclude each other");
    platform::AppSettings settings(settingsPath(p));
    if (!settings.problem().isEmpty())
        return failure(io, "links", "cannot use the settings file: " + settings.problem());
    QString mac;
    const auto key = deviceKeyOf(pos.front(), p, io, "links", &mac);
    if (!key)
        return kExitFailure;
    platform::SettingsLinkStore store(settings);
    if (p.isSet("import")) {
        QFile f(p.value("import"));
        // The path is checked to be a plain readable file before it is opened; either failure
        // gives the same message.
        if (!platform::notAFileProblem(f.fileName()).isEmpty() || !f.open(QIODevice::ReadOnly))
            return failure(io, "links", "cannot read " + f.fileName());
        // A file of links is a few hundred bytes; anything far larger is not one.
        const QByteArray data = f.read(1 << 20);
        // A file that does not parse leaves the stored links untouched, because the error returns
        // before saving.
        const platform::LinkGroupsFile read = platform::linkGroupsFromJson(data);
        if (!read.error.isEmpty())
            return failure(io, "links", f.fileName() + ": " + read.error);
        // Import replaces every link stored for this device with the file's groups; it does not
        // merge them.
        store.save(*key, read.groups);
        io.out << "imported " << read.groups.groups().size() << " link(s)\n";
        return kExitOk;
    }
    const changes::LinkGroups groups = store.load(*key);
    if (p.isSet("export")) {
        const QByteArray json = platform::linkGroupsToJson(groups, mac);
        // The JSON bytes are passed as a byte span and written atomically, so a failed write does
        // not leave half a file at FILE.
        const auto written = platform::writeFileAtomically(p.value("export"), ByteSpan(reinterpret_cast<const std::uint8_t*>(json.constData()), static_cast<std::size_t>(json.size())));
        if (!written.ok())
            return failure(io, "links", "cannot write " + p.value("export"));
        io.out << "exported " << groups.groups().size() << " link(s)\n";
        return kExitOk;
    }
    // --json prints the same document that --export writes, including the device's MAC.
    if (onlineOptions(p).json) {
        io.out << platform::linkGroupsToJson(groups, mac);
        return kExitOk;
    }
    for (const changes::LinkGroup& g : groups.groups())
        io.out << groupLine(g) << '\n';
    return kExitOk;
}

} // namespace

// The second string is the help line; the spaces pad each usage to a common column for the
// description.
ZAX_CLI_COMMAND({"link", "link DEVICE CHANNEL CHANNEL...    link channels (--scope, --relative, --take)", runLink});
ZAX_CLI_COMMAND({"unlink", "unlink DEVICE CHANNEL...         take channels out of their link", runUnlink});
ZAX_CLI_COMMAND({"links", "links DEVICE                     the device's links (--export/--import FILE)", runLinks});

} // namespace zax::cli
