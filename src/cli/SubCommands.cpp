/*
 * A process-wide list of group actions that is kept sorted by group and then by name. runGroup
 * prints the group's help or runs the action named by the first argument, and otherwise hands
 * every argument to the group's fallback.
 */
#include "cli/SubCommands.h"

#include <algorithm>

namespace zax::cli {

namespace {

// A function-local static is built on first use, so actions that register from static initialisers
// in other files never find the list unconstructed.
std::vector<CliAction>& actions()
{
    static std::vector<CliAction> list;
    return list;
}

void printGroupHelp(QTextStream& s, const QString& group, const QString& description)
{
    s << "usage: zaxctl " << group << " ACTION [OPTIONS] [ARGUMENTS]\n\n" << description << "\n\nactions:\n";
    QStringList synopses;
    for (const auto& a : actions())
        if (a.group == group)
            synopses << a.synopsis;
    for (const QString& line : alignedSynopses(synopses))
        s << "  " << line << "\n";
    s << "\n'zaxctl " << group << " ACTION --help' describes one action.\n";
}

} // namespace

int registerAction(CliAction a)
{
    auto& list = actions();
    list.push_back(std::move(a));
    // Re-sorting after each push keeps the help in name order. stable_sort leaves two actions with
    // the same group and name in the order they registered.
    std::stable_sort(list.begin(), list.end(), [](const CliAction& x, const CliAction& y) {
        return x.group != y.group ? x.group < y.group : x.name < y.name;
    });
    // The count exists only so that ZAX_CLI_ACTION has a value to put into its static int.
    return static_cast<int>(list.size());
}

int runGroup(const QString& group, const QString& description, const QStringList& args, CliIo& io)
{
    // No action given: the help goes to standard error with the usage status, because this is a
    // mistake and not a request.
    if (args.isEmpty()) {
        printGroupHelp(io.err, group, description);
        return kExitUsage;
    }
    const QString& name = args.front();
    if (name == "--help" || name == "-h" || name == "help") {
        printGroupHelp(io.out, group, description);
        return kExitOk;
    }
    const CliAction* fallback = nullptr;
    for (const auto& a : actions()) {
        if (a.group != group)
            continue;
        // The action receives only the arguments after its name.
        if (a.name == name)
            return a.run(args.mid(1), io);
        if (a.name.isEmpty())
            fallback = &a;
    }
    if (fallback)
        return fallback->run(args, io);
    io.err << "zaxctl " << group << ": unknown action '" << name << "' (see zaxctl " << group << " --help)\n";
    return kExitUsage;
}

} // namespace zax::cli
