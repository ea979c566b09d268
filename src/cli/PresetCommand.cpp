// zaxctl preset: single-preset files. The actions live in files of their own.

#include "cli/SubCommands.h"

namespace zax::cli {
namespace {

int runPreset(const QStringList& args, CliIo& io)
{
    return runGroup("preset",
                    "Preset files (.preset files of 8,192 bytes), and the preset operations of a linked device "
                    "(zaxctl preset DEVICE OPERATION ...).",
                    args, io);
}

} // namespace

ZAX_CLI_COMMAND({"preset", "preset ACTION ... | DEVICE OPERATION ...  preset files; presets of a device (see zaxctl preset --help)", runPreset});

} // namespace zax::cli
