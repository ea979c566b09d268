// zaxctl preset: single-preset files. The actions live in files of their own.

#include "cli/SubCommands.h"

namespace zax::cli {
namespace {

int runPreset(const QStringList& args, CliIo& io)
{
    return runGroup("preset", "Preset files (.preset files of 8,192 bytes).", args, io);
}

} // namespace

ZAX_CLI_COMMAND({"preset", "preset ACTION ...               single-preset files (see zaxctl preset --help)", runPreset});

} // namespace zax::cli
