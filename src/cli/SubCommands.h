#pragma once
// Subcommands with actions of their own ("zaxctl backup inspect …", "zaxctl preset dump …").
// Each action registers itself under its group with ZAX_CLI_ACTION, so further actions (for
// example the online forms) drop in as new files. An action registered with an empty name is
// the group's fallback: it receives the arguments when the first one names no action.

#include "cli/CliCommand.h"

namespace zax::cli {

struct CliAction {
    QString group;    // "backup", "preset"
    QString name;     // "inspect"; empty for the fallback
    QString synopsis; // one line for the group's help
    std::function<int(const QStringList& args, CliIo& io)> run;
};

int registerAction(CliAction a);

// Runs the action named by args[0] of `group` with the remaining arguments.
int runGroup(const QString& group, const QString& description, const QStringList& args, CliIo& io);

} // namespace zax::cli

#define ZAX_CLI_ACTION(...) \
    static const int ZAX_CLI_CONCAT(zaxCliAction_, __LINE__) = ::zax::cli::registerAction(__VA_ARGS__)
