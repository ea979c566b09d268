#pragma once
// Subcommands of zaxctl. Each subcommand lives in its own file and registers itself with
// ZAX_CLI_COMMAND; main() dispatches on the first argument.

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <vector>

namespace zax::cli {

// Exit statuses shared by all subcommands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // the device, the link or a file failed
inline constexpr int kExitUsage = 2;   // bad arguments

struct CliIo {
    QTextStream& out;
    QTextStream& err;
};

struct CliCommand {
    QString name;
    QString synopsis; // one line for the overview
    std::function<int(const QStringList& args, CliIo& io)> run;
};

std::vector<CliCommand>& commandRegistry();
int registerCommand(CliCommand c);
const CliCommand* findCommand(const QString& name);

// Synopses written as "usage  summary", laid out with the summaries in one column.
QStringList alignedSynopses(const QStringList& synopses);

// Runs zaxctl with its arguments (program name excluded).
int runZaxctl(const QStringList& args, CliIo& io);

} // namespace zax::cli

#define ZAX_CLI_CONCAT2(a, b) a##b
#define ZAX_CLI_CONCAT(a, b) ZAX_CLI_CONCAT2(a, b)
#define ZAX_CLI_COMMAND(...) \
    static const int ZAX_CLI_CONCAT(zaxCliRegistered_, __LINE__) = ::zax::cli::registerCommand(__VA_ARGS__)
