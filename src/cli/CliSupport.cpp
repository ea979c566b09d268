#include "cli/CliSupport.h"

namespace zax::cli {

std::optional<int> parseArguments(QCommandLineParser& p, const QString& name, const QStringList& args, CliIo& io,
                                  OptionPlacement placement)
{
    const QCommandLineOption help({"h", "help"}, "Show this help.");
    p.addOption(help);
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // By default options after the first positional argument belong to it ("zaxctl apply --json
    // CMD…" and commands that start with a dash are both possible).
    p.setOptionsAfterPositionalArgumentsMode(placement == OptionPlacement::Anywhere
                                                 ? QCommandLineParser::ParseAsOptions
                                                 : QCommandLineParser::ParseAsPositionalArguments);
    if (!p.parse(QStringList{"zaxctl " + name} + args))
        return usageError(io, name, p.errorText());
    if (p.isSet(help)) {
        // The parser names the executable's path; show the command as it is typed.
        QString text = p.helpText();
        const auto firstLineEnd = text.indexOf('\n');
        const auto optionsAt = text.indexOf(" [options]");
        if (optionsAt > 0 && optionsAt < firstLineEnd)
            text.replace(0, optionsAt, "Usage: zaxctl " + name);
        io.out << text;
        return kExitOk;
    }
    return std::nullopt;
}

int usageError(CliIo& io, const QString& name, const QString& message)
{
    io.err << "zaxctl " << name << ": " << message << " (see zaxctl " << name << " --help)\n";
    return kExitUsage;
}

int failure(CliIo& io, const QString& name, const QString& message)
{
    io.err << "zaxctl " << name << ": " << message << "\n";
    return kExitFailure;
}

} // namespace zax::cli
