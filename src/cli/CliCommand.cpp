/*
 * Keeps one process-wide list of subcommands, prints the overview built from their synopses and
 * sends the first argument of zaxctl to the command of that name. Commands add themselves through
 * ZAX_CLI_COMMAND, whose static initializer calls registerCommand before main() runs, so the list
 * must exist before any other file's initializers use it. runZaxctl handles no arguments,
 * --version and --help itself before it looks a name up, and passes the remaining arguments to the
 * command it finds.
 */
#include "cli/CliCommand.h"

#include "zax/Version.h"

#include <algorithm>

namespace zax::cli {

std::vector<CliCommand>& commandRegistry()
{
    // A function-local static is built on first use, so a registration from another file's static
    // initializer finds it ready whatever order the files are initialized in.
    static std::vector<CliCommand> commands;
    return commands;
}

int registerCommand(CliCommand c)
{
    auto& r = commandRegistry();
    r.push_back(std::move(c));
    // Sorting after each insert keeps the overview alphabetical whatever order the files register
    // in; the returned size only gives the registering static int a value.
    std::sort(r.begin(), r.end(), [](const CliCommand& a, const CliCommand& b) { return a.name < b.name; });
    return static_cast<int>(r.size());
}

const CliCommand* findCommand(const QString& name)
{
    // A linear search for an exact, case-sensitive match; the first match wins, and nullptr means
    // the name is unknown.
    for (const auto& c : commandRegistry())
        if (c.name == name)
            return &c;
    return nullptr;
}

QStringList alignedSynopses(const QStringList& synopses)
{
    // Splits at the first double space: "log FILE  event rows" gives usage "log FILE" and summary
    // "event rows"; with no double space the whole synopsis is the usage and the summary is empty.
    auto split = [](const QString& synopsis) {
        const qsizetype gap = synopsis.indexOf("  ");
        return gap < 0 ? std::pair{synopsis, QString()} : std::pair{synopsis.left(gap), synopsis.mid(gap).trimmed()};
    };
    qsizetype width = 0;
    for (const QString& s : synopses)
        width = std::max(width, split(s).first.size());
    QStringList out;
    for (const QString& s : synopses) {
        const auto [usage, summary] = split(s);
        out << usage.leftJustified(width) + "  " + summary;
    }
    return out;
}

namespace {
void printOverview(QTextStream& s)
{
    s << "zaxctl — command-line control of ZAX matrix processors\n\n"
      << "usage: zaxctl COMMAND [OPTIONS] [ARGUMENTS]\n\n"
      << "commands:\n";
    QStringList synopses;
    for (const auto& c : commandRegistry())
        synopses << c.synopsis;
    for (const QString& line : alignedSynopses(synopses))
        s << "  " << line << "\n";
    s << "\n'zaxctl COMMAND --help' describes one command; 'zaxctl --version' prints the release.\n"
      << "Exit status: 0 success, 1 failure of the device, the link or a file, 2 bad usage.\n";
}
} // namespace

int runZaxctl(const QStringList& args, CliIo& io)
{
    if (args.isEmpty()) {
        // Without any command the overview goes to standard error and the status is the usage
        // status, unlike an explicit --help, which goes to standard output with status 0.
        printOverview(io.err);
        return kExitUsage;
    }
    const QString& name = args.front();
    if (name == "--version" || name == "-v") {
        io.out << "zaxctl " << ZAX_VERSION << '\n';
        return kExitOk;
    }
    if (name == "--help" || name == "-h" || name == "help") {
        printOverview(io.out);
        return kExitOk;
    }
    const CliCommand* c = findCommand(name);
    if (!c) {
        io.err << "zaxctl: unknown command '" << name << "' (see zaxctl --help)\n";
        return kExitUsage;
    }
    // The command receives its arguments without its own name.
    return c->run(args.mid(1), io);
}

} // namespace zax::cli
