// zaxctl password DEVICE [--clear]: sets or clears the device's administrator password. The new
// password never stands on the command line: it comes from ZAX_NEW_PASSWORD, from standard input,
// or from a prompt that does not echo on a terminal. It is sent encoded, as the console sends it.

#include "cli/CliSupport.h"
#include "cli/DeviceSession.h"
#include "platform/TextCodec.h"

#include <QFile>

#include <cstdio>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace zax::cli {
namespace {

constexpr const char* kWho = "password";
constexpr int kMaxPasswordChars = 12;

// One line from the terminal with echo off.
std::optional<QString> promptHidden(const char* prompt)
{
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    termios old{};
    const bool tty = ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    char buf[256];
    const bool got = std::fgets(buf, sizeof buf, stdin) != nullptr;
    if (tty) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
        std::fputs("\n", stderr);
    }
    if (!got)
        return std::nullopt;
    QString line = QString::fromLocal8Bit(buf);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

// The new password: the environment, a line of standard input, or a prompt asked twice.
std::optional<QString> newPassword(CliIo& io, QString& why)
{
    if (qEnvironmentVariableIsSet("ZAX_NEW_PASSWORD"))
        return qEnvironmentVariable("ZAX_NEW_PASSWORD");
    if (!::isatty(STDIN_FILENO)) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            why = "cannot read standard input";
            return std::nullopt;
        }
        QString line = QString::fromLocal8Bit(in.readLine());
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        return line;
    }
    (void)io;
    const auto first = promptHidden("New administrator password: ");
    const auto again = first ? promptHidden("Once more: ") : std::nullopt;
    if (!first || !again) {
        why = "no password was entered";
        return std::nullopt;
    }
    if (*first != *again) {
        why = "the two entries differ";
        return std::nullopt;
    }
    return first;
}

int runPassword(const QStringList& args, CliIo& io)
{
    QCommandLineParser p;
    p.setApplicationDescription(
        "Sets the administrator password of DEVICE, or clears it with --clear. The new password (at most 12 "
        "characters) is taken from the environment variable ZAX_NEW_PASSWORD, else from the first line of standard "
        "input, else asked for twice without echo on the terminal; it never appears on the command line or in any "
        "output. A device that has a password needs the current one: --password or ZAX_PASSWORD.");
    addOnlineOptions(p);
    p.addOption({"clear", "Remove the password."});
    p.addPositionalArgument("DEVICE", "IPv4 address, MAC address or device name.");
    if (auto rc = parseArguments(p, kWho, args, io, OptionPlacement::Anywhere))
        return *rc;
    if (p.positionalArguments().size() != 1)
        return usageError(io, kWho, "one DEVICE is needed");
    QString plain;
    if (!p.isSet("clear")) {
        QString why;
        const auto entered = newPassword(io, why);
        if (!entered)
            return usageError(io, kWho, why);
        if (entered->isEmpty())
            return usageError(io, kWho, "the new password is empty; use --clear to remove the password");
        if (entered->size() > kMaxPasswordChars)
            return usageError(io, kWho, QString("a password has at most %1 characters").arg(kMaxPasswordChars));
        plain = *entered;
    }

    DeviceSession s(io, kWho, onlineOptions(p));
    if (!s.open(p.positionalArguments().front()))
        return kExitFailure;
    const std::string encoded = plain.isEmpty() ? std::string() : s.encodePassword(plain);
    // Queued, so that the device's echo tells that it took the password.
    if (!s.edits().edit("config.admin_password", encoded, false, link::SendMode::Queued).sent())
        return s.fail("the password could not be sent");
    if (!s.waitFor([&] { return s.status().commandsPending == 0; }) || !s.linked())
        return s.fail("the device did not acknowledge the password");
    io.out << (plain.isEmpty() ? "password cleared\n" : "password set\n");
    return kExitOk;
}

} // namespace

ZAX_CLI_COMMAND({"password", "password DEVICE [--clear]       set or clear the administrator password", runPassword});

} // namespace zax::cli
