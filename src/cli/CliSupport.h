#pragma once
// Small helpers shared by the subcommands.

#include "cli/CliCommand.h"

#include <QCommandLineParser>

#include <optional>

namespace zax::cli {

// Where options may stand: before the first positional argument only (so later arguments may
// start with a dash), or anywhere.
enum class OptionPlacement { BeforeArguments, Anywhere };

// Parses `args` for subcommand `name`; handles --help. Returns an exit status when the command
// should stop (help shown or bad usage), nullopt to go on.
std::optional<int> parseArguments(QCommandLineParser& p, const QString& name, const QStringList& args, CliIo& io,
                                  OptionPlacement placement = OptionPlacement::BeforeArguments);

// Prints "zaxctl NAME: MESSAGE" on standard error and returns the usage status.
int usageError(CliIo& io, const QString& name, const QString& message);
// Prints "zaxctl NAME: MESSAGE" on standard error and returns the failure status.
int failure(CliIo& io, const QString& name, const QString& message);

} // namespace zax::cli
