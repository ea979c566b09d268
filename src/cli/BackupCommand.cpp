// zaxctl backup: whole-device backup images. The actions live in files of their own.

#include "cli/SubCommands.h"

namespace zax::cli {
namespace {

int runBackup(const QStringList& args, CliIo& io)
{
    return runGroup("backup",
                    "Whole-device backup images (.zax files of 133,560 bytes): inspected and made offline, saved "
                    "from and restored into a linked device.",
                    args, io);
}

} // namespace

ZAX_CLI_COMMAND({"backup", "backup ACTION ...  whole-device backup images (see zaxctl backup --help)", runBackup});

} // namespace zax::cli
