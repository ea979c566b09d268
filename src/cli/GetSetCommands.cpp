// zaxctl get DEVICE [KEY...] and zaxctl set DEVICE COMMAND...: read and write parameters.

#include "changes/ChannelLinker.h"
#include "cli/CliSupport.h"
#include "cli/DeviceSession.h"
#include "platform/LinkGroupsStore.h"
#include "platform/TextCodec.h"
#include "protocol/Commands.h"
#include "protocol/Interpreter.h"
#include "protocol/Message.h"
#include "protocol/ValueReadback.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zax::cli {
namespace {

int runGet(const QStringList& args, CliIo& io)
{
    QCommandLineParser p;
    p.setApplicationDescription("Links to DEVICE, reads its current preset as the console does and prints each KEY with "
                                "its value in the command vocabulary's value text (input<1>.volume=-10.0dB). Without "
                                "keys every key of the device's channels is printed.");
    addOnlineOptions(p);
    p.addPositionalArgument("DEVICE", "IPv4 address, MAC address or device name.");
    p.addPositionalArgument("KEY", "A key of the vocabulary, e.g. output<3>.peq<2> or input<1-4>.mute.", "[KEY...]");
    if (auto rc = parseArguments(p, "get", args, io, OptionPlacement::Anywhere))
        return *rc;
    const QStringList pos = p.positionalArguments();
    if (pos.isEmpty())
        return usageError(io, "get", "DEVICE is needed");
    // Keys are checked before the network is touched.
    std::vector<std::string> keys;
    const DeviceModel scratch;
    for (const QString& k : pos.mid(1)) {
        const std::string key = platform::toDevice(k);
        if (!readKey(scratch.live, scratch.config, key))
            return usageError(io, "get", "unknown key '" + k + "'");
        keys.push_back(key);
    }
    DeviceSession s(io, "get", onlineOptions(p));
    if (!s.open(pos.front()))
        return kExitFailure;
    for (const auto& key : keys)
        if (const QString why = s.channelBeyondDevice(key); !why.isEmpty())
            return usageError(io, "get", why);
    if (keys.empty())
        keys = allKeys(s.inputs(), s.outputs());
    QJsonObject values;
    for (const auto& key : keys) {
        const auto pairs = readKey(s.model().live, s.model().config, key);
        for (const auto& [k, v] : *pairs) {
            if (s.options().json)
                values[QString::fromStdString(k)] = platform::fromDevice(v);
            else
                io.out << QString::fromStdString(k) << '=' << platform::fromDevice(v) << '\n';
        }
    }
    if (s.options().json)
        io.out << QJsonDocument(values).toJson(QJsonDocument::Compact) << '\n';
    return kExitOk;
}

// One command of "set": a parameter edit, or a login (which the device answers instead of echoing).
struct SetCommand {
    QString arg; // as typed; shown with a password value masked
    std::string key, value;
    std::optional<link::LoginKind> login;
    bool secret = false; // the value is a password in clear, sent encoded and never shown

    QString shown() const { return secret ? QString::fromStdString(key) + "=***" : arg; }
};

// A command as typed: key=value, or a whole "[TAVO_ZAX|…]" text of the parameter or control category.
std::optional<SetCommand> commandOf(const QString& arg, QString& why)
{
    std::string text = platform::toDevice(arg);
    if (text.starts_with("[" + std::string(kTag) + "|")) {
        const std::string_view body = stripPrefix(text);
        if (body.size() == text.size() || !body.ends_with(']')) {
            why = "a whole message must be a parameter or control message with its closing bracket";
            return std::nullopt;
        }
        text = std::string(body.substr(0, body.size() - 1));
    }
    const auto eq = text.find('=');
    if (eq == std::string::npos) {
        why = "'" + arg + "' is not KEY=VALUE";
        return std::nullopt;
    }
    // A password value (never echoed in a message) at most twelve characters long.
    if (isSecretKey(text.substr(0, eq)) && QString::fromStdString(text.substr(eq + 1)).size() > 12) {
        why = QString::fromStdString(text.substr(0, eq)) + " takes at most 12 characters";
        return std::nullopt;
    }
    SetCommand c{arg, text.substr(0, eq), text.substr(eq + 1), std::nullopt, false};
    c.secret = isSecretKey(c.key);
    const Category category = categoryOfKey(c.key);
    if (category != Category::Parameter && category != Category::Control) {
        why = "unknown key in '" + arg + "'";
        return std::nullopt;
    }
    if (equalsIgnoreCase(c.key, "config.admin"))
        c.login = link::LoginKind::Configuration;
    else if (equalsIgnoreCase(c.key, "parameter.admin"))
        c.login = link::LoginKind::Parameter;
    if (c.login)
        return c;
    // Values the device would refuse are caught here, with a clear reason.
    DeviceModel scratch;
    ChangedOffsets ignored;
    if (const Refusal r = interpretCommand(keyCommand(c.key, c.value), scratch.live, scratch.config, ignored);
        r != Refusal::None) {
        why = "'" + arg + "' is not a valid command: " + QString::fromUtf8(describe(r).data(), static_cast<int>(describe(r).size()));
        return std::nullopt;
    }
    return c;
}

// Sends one command and waits for its acknowledgement: the echo of an edit, the answer to a login.
bool sendAndWait(DeviceSession& s, const SetCommand& c)
{
    if (!s.linked())
        return false;
    // Passwords are typed in clear and sent encoded, as the console sends them.
    const std::string value = c.secret && !c.value.empty() ? s.encodePassword(platform::fromDevice(c.value)) : c.value;
    if (c.login) {
        const std::size_t answers = s.logins.size();
        s.actions().login(*c.login, value);
        return s.waitFor([&] { return s.logins.size() > answers; }) && s.logins.back().second;
    }
    if (!s.edits().edit(c.key, value).sent())
        return false;
    return s.waitFor([&] { return s.status().commandsPending == 0; }) && s.linked();
}

int runSet(const QStringList& args, CliIo& io)
{
    QCommandLineParser p;
    p.setApplicationDescription("Links to DEVICE and sends each COMMAND through the console's edit path and command "
                                "queue, waiting for the device's echo of each. A COMMAND is key=value as in the key "
                                "tables (input<1>.volume=-10.0dB, output<1-4>.mute=on, config.name=Hall B) or a whole "
                                "[TAVO_ZAX|…] text. Commands that were not acknowledged are listed; the status is then 1. "
                                "An edit of a linked channel (zaxctl link) is made on its partners too, unless --no-link "
                                "is given; a relative fader set with --no-link keeps its new offset.");
    addOnlineOptions(p);
    p.addOption({"no-link", "Change only the channels named, not their linked partners."});
    p.addOption({"settings", "The settings file that keeps the links (default: the console's ZAX.ini).", "FILE"});
    p.addPositionalArgument("DEVICE", "IPv4 address, MAC address or device name.");
    p.addPositionalArgument("COMMAND", "key=value or a whole message text.", "COMMAND...");
    if (auto rc = parseArguments(p, "set", args, io, OptionPlacement::Anywhere))
        return *rc;
    const QStringList pos = p.positionalArguments();
    if (pos.size() < 2)
        return usageError(io, "set", "DEVICE and at least one COMMAND are needed");
    std::vector<SetCommand> commands;
    for (const QString& a : pos.mid(1)) {
        QString why;
        auto c = commandOf(a, why);
        if (!c)
            return usageError(io, "set", why);
        commands.push_back(std::move(*c));
    }
    DeviceSession s(io, "set", onlineOptions(p));
    // The console's links of the device apply here too; they are read as the link is made.
    platform::AppSettings linkSettings(p.isSet("settings") ? p.value("settings") : platform::AppSettings::defaultPath());
    platform::SettingsLinkStore store(linkSettings);
    changes::ChannelLinker linker(s.edits(), &store);
    linker.setFollowing(!p.isSet("no-link"));
    if (!s.open(pos.front()))
        return kExitFailure;
    // Nothing is sent when one command names a channel the device does not have.
    for (const auto& c : commands)
        if (const QString why = s.channelBeyondDevice(c.key); !why.isEmpty())
            return usageError(io, "set", why);
    QStringList missed;
    QJsonArray results;
    for (const auto& c : commands) {
        const bool acked = sendAndWait(s, c);
        if (!acked)
            missed << c.shown();
        results.append(QJsonObject{{"command", c.shown()}, {"acknowledged", acked}});
    }
    if (s.options().json)
        io.out << QJsonDocument(results).toJson(QJsonDocument::Compact) << '\n';
    else
        for (const auto& v : results)
            io.out << (v.toObject()["acknowledged"].toBool() ? "ok      " : "NOT ACK ") << v.toObject()["command"].toString()
                   << '\n';
    if (!missed.isEmpty())
        return s.fail("not acknowledged: " + missed.join(", "));
    return kExitOk;
}

} // namespace

ZAX_CLI_COMMAND({"get", "get DEVICE [KEY...]             values of the device's parameters", runGet});
ZAX_CLI_COMMAND({"set", "set DEVICE COMMAND...           send commands and wait for their echoes", runSet});

} // namespace zax::cli
