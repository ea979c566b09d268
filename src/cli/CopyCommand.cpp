// zaxctl copy SOURCE TARGET... [--channel CH]: the settings of one channel, or of every channel, from a
// device, a backup or a preset file onto other devices, as the fields in which each target differs.

#include "cli/CliSupport.h"
#include "cli/DeviceSession.h"
#include "cli/StateOperand.h"

#include "exchange/ChannelRef.h"
#include "platform/TextCodec.h"
#include "protocol/Commands.h"
#include "protocol/FieldCopy.h"
#include "protocol/ValueCodec.h"

#include <QCommandLineParser>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace zax::cli {
namespace {

// The name in every message, and the prefix that lastReason looks for in what the session printed.
const QString kWho = "copy";

// Whether two operands name the same device as typed: MAC addresses in any spelling, IPv4
// addresses by value, names exactly.
bool sameDevice(const QString& a, const QString& b)
{
    // When either operand reads as a MAC address both must read as the same one, so a MAC and a
    // name never match; parsing means any spelling of one MAC compares equal.
    const auto macA = parseMac(platform::toDevice(a));
    const auto macB = parseMac(platform::toDevice(b));
    if (macA || macB)
        return macA == macB;
    // Two IPv4 addresses are compared by value; any other pair must match exactly as typed.
    const QHostAddress ipA(a), ipB(b);
    if (ipA.protocol() == QAbstractSocket::IPv4Protocol && ipB.protocol() == QAbstractSocket::IPv4Protocol)
        return ipA == ipB;
    return a == b;
}

QString text(const std::string& deviceText)
{
    return platform::fromDevice(deviceText);
}

QString fieldsText(std::size_t n)
{
    // 1 gives "1 field", and 0 or more than one gives "N fields".
    return QString::number(n) + (n == 1 ? " field" : " fields");
}

// How the copy onto one target went.
struct TargetResult {
    // ok is set only when every planned field was acknowledged; sent counts acknowledged fields,
    // leftOut holds keys beyond the target's channels, and why is the reason for a failure.
    bool ok = false;
    std::size_t sent = 0;
    std::vector<std::string> leftOut;
    QString why; // when it failed
};

// The reason the session printed last ("zaxctl copy: REASON"), for the target's line.
QString lastReason(const QString& printed)
{
    const QString prefix = "zaxctl " + kWho + ": ";
    // Lines are searched from the last one back, so the most recent reason wins; without a
    // matching line the generic text is used.
    const QStringList lines = printed.split('\n', Qt::SkipEmptyParts);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        if (it->startsWith(prefix))
            return it->mid(prefix.size());
    return "the device could not be reached";
}

TargetResult copyOnto(const QString& target, const OperandState& source, const std::optional<exchange::ChannelRef>& channel,
                      const QString& label, const OnlineOptions& online, CliIo& io)
{
    TargetResult r;
    // The session's own messages are kept to give the reason on the target's line; they still
    // reach standard error, after the copy onto this target.
    QString printed;
    // The session writes its errors into printed instead of standard error; finish copies all of
    // it to standard error once this target is done.
    QTextStream captured(&printed);
    CliIo sessionIo{io.out, captured};
    const auto finish = [&](TargetResult result) {
        captured.flush();
        io.err << printed;
        return result;
    };
    DeviceSession s(sessionIo, kWho, online);
    if (!s.open(target)) {
        // Flushed first so the session's message is in printed before lastReason reads it.
        captured.flush();
        r.why = lastReason(printed);
        return finish(r);
    }
    const auto& device = s.actions().connectedDevice();
    // Checked after linking because a source named by IP or name can turn out to be this target;
    // MACs are compared parsed so spelling does not matter, and the check is skipped when the
    // source has no MAC.
    if (!source.mac.empty() && device && parseMac(device->mac) == parseMac(source.mac)) {
        r.why = "it is the source device";
        return finish(r);
    }
    if (channel) {
        // A non-empty text means the chosen channel does not exist on this target, which fails it
        // without sending anything.
        if (const QString why = s.channelBeyondDevice(channelKey(channel->output, channel->channel)); !why.isEmpty()) {
            r.why = why;
            return finish(r);
        }
    }
    const std::optional<CopiedChannel> scope =
        channel ? std::optional(CopiedChannel{channel->output, channel->channel}) : std::nullopt;
    // The plan compares the source image with the target's live state, limited to the chosen
    // channel if there is one, and sets aside fields beyond the target's input and output counts.
    const CopyPlan plan = planCopy(source.image, s.model().live, scope, s.inputs(), s.outputs());
    r.leftOut = plan.leftOut;
    if (!plan.leftOut.empty()) {
        QStringList keys;
        for (const std::string& k : plan.leftOut)
            keys << text(k);
        io.err << "zaxctl " << kWho << ": " << target << " has " << s.inputs() << " inputs and " << s.outputs()
               << " outputs; left out: " << keys.join(", ") << '\n';
    }

    QStringList missed;
    {
        // The whole copy is one step for whoever undoes it.
        const auto group = s.edits().group(link::Origin::Paste, label.toStdString());
        for (const FieldDifference& f : plan.fields) {
            // A field counts only if the link is up, the edit was sent, no commands remain pending
            // and the link is still up afterwards; once the link drops, every later field is
            // recorded as missed without being sent.
            const bool acked = s.linked() && s.edits().edit(f.key, f.after).sent()
                               && s.waitFor([&] { return s.status().commandsPending == 0; }) && s.linked();
            if (acked)
                ++r.sent;
            else
                missed << text(f.key) + "=" + text(f.after);
        }
    }
    if (!missed.isEmpty()) {
        // For example "2 of 5 not acknowledged: key=value, key=value".
        r.why = QString("%1 of %2 not acknowledged: %3").arg(missed.size()).arg(plan.fields.size()).arg(missed.join(", "));
        return finish(r);
    }
    r.ok = true;
    return finish(r);
}

int runCopy(const QStringList& args, CliIo& io)
{
    QCommandLineParser p;
    p.setApplicationDescription(
        "Copies the settings of one channel (--channel), or of every channel, from SOURCE onto each TARGET device. "
        "SOURCE is a device (its live state), a backup (.zax, its current preset) or a preset file (.preset). Each "
        "TARGET is linked to in turn and sent exactly the fields in which it differs from SOURCE, through the "
        "console's edit path as one group (one undo takes it back), each echo awaited. A channel's settings are its "
        "switches, levels, gain, delay, name and bands, and for an output its compressor and its matrix row. "
        "Without --channel every channel field of every input and output the TARGET has is copied, and the master "
        "fader and mute; fields of channels beyond the TARGET's counts are left out and named on standard error. "
        "The configuration is never copied: the device name, network address, MAC address, passwords, key "
        "functions, locks and shared channel names stay the TARGET's own. One line per TARGET says how many fields "
        "were sent or why it failed; one TARGET failing does not stop the others. The status is 0 when every TARGET "
        "succeeded, 1 when one failed and 2 on a usage error (nothing is sent then).");
    addOnlineOptions(p);
    p.addOption({"channel", "Copy only this channel: input.A … input.P or output.1 … output.16.", "CH"});
    p.addPositionalArgument("SOURCE", "A device (IPv4 address, MAC address or name), FILE.zax or FILE.preset.");
    p.addPositionalArgument("TARGET", "A device (IPv4 address, MAC address or name).", "TARGET...");
    if (auto rc = parseArguments(p, kWho, args, io, OptionPlacement::Anywhere))
        return *rc;
    const QStringList pos = p.positionalArguments();
    // The first positional argument is SOURCE and every later one is a TARGET.
    if (pos.size() < 2)
        return usageError(io, kWho, "SOURCE and at least one TARGET are needed");
    std::optional<exchange::ChannelRef> channel;
    if (p.isSet("channel")) {
        channel = exchange::parseChannelRef(platform::toDevice(p.value("channel")));
        if (!channel)
            return usageError(io, kWho,
                              "unknown channel '" + p.value("channel") + "': input.A … input.P or output.1 … output.16");
    }
    const QString sourceName = pos.front();
    const QStringList targets = pos.mid(1);
    // Every target is checked before the source is read or any device is linked to, so a usage
    // error sends nothing; each target is compared with the source and with the targets before it.
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const QString& t = targets[i];
        if (operandKind(t) != OperandKind::Device)
            return usageError(io, kWho, "TARGET '" + t + "' is a file; targets are devices");
        if (operandKind(sourceName) == OperandKind::Device && sameDevice(t, sourceName))
            return usageError(io, kWho, "'" + t + "' is the source; it cannot also be a target");
        for (qsizetype j = 0; j < i; ++j)
            if (sameDevice(t, targets[j]))
                return usageError(io, kWho, "TARGET '" + t + "' is named twice");
    }

    const OnlineOptions online = onlineOptions(p);
    // The source is read once and the same state is copied onto every target.
    const auto source = readOperand(sourceName, kWho, online, io);
    if (!source)
        return kExitFailure;
    // The label names the undo group on each target.
    const QString label =
        channel ? "Copy " + QString::fromStdString(channel->name()) + " from " + sourceName : "Copy from " + sourceName;

    bool allOk = true;
    QJsonArray rows;
    // Targets are linked to one after another, and a failed target does not stop the rest.
    for (const QString& t : targets) {
        const TargetResult r = copyOnto(t, *source, channel, label, online, io);
        allOk = allOk && r.ok;
        // In JSON mode rows are collected and printed as one array after every target; in text
        // mode each target's line is flushed as soon as it is known.
        if (online.json) {
            QJsonArray leftOut;
            for (const std::string& k : r.leftOut)
                leftOut.append(text(k));
            QJsonObject row{{"target", t}, {"ok", r.ok}, {"sent", static_cast<qint64>(r.sent)}, {"leftOut", leftOut}};
            if (!r.ok)
                row["error"] = r.why;
            rows.append(row);
            continue;
        }
        if (r.ok) {
            io.out << t << ": " << fieldsText(r.sent) << " sent";
            if (!r.leftOut.empty())
                io.out << ", " << fieldsText(r.leftOut.size()) << " left out (beyond the device's channels)";
            io.out << '\n';
        } else {
            io.out << t << ": failed: " << r.why << '\n';
        }
        io.out.flush();
    }
    if (online.json)
        io.out << QJsonDocument(rows).toJson(QJsonDocument::Compact) << '\n';
    // Status 1 when any target failed, even if the others succeeded.
    return allOk ? kExitOk : kExitFailure;
}

} // namespace

ZAX_CLI_COMMAND({"copy", "copy SOURCE TARGET... [--channel CH]   a channel's or the whole device's settings onto devices",
                 runCopy});

} // namespace zax::cli
