// zaxctl backup save DEVICE FILE.zax and zaxctl backup restore DEVICE FILE.zax.

#include "cli/CliSupport.h"
#include "cli/DeviceFiles.h"
#include "cli/DeviceSession.h"
#include "cli/Progress.h"
#include "cli/SubCommands.h"
#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"
#include "presets/BackupImage.h"

#include <QFileInfo>

namespace zax::cli {
namespace {

// The outcome of parsing that save and restore share: the device operand, the backup file path and
// the link options.
struct Parsed {
    QString device, file;
    OnlineOptions options;
};

// Returns an exit status when the command must stop and nullopt to go on; out is filled only in
// that last case, and options may stand after DEVICE and FILE.
std::optional<int> parse(const QString& who, const QString& what, const QStringList& args, CliIo& io, Parsed& out)
{
    QCommandLineParser p;
    p.setApplicationDescription(what);
    addOnlineOptions(p);
    p.addPositionalArgument("DEVICE", "IPv4 address, MAC address or device name.");
    p.addPositionalArgument("FILE", "Backup file (.zax).");
    if (auto rc = parseArguments(p, who, args, io, OptionPlacement::Anywhere))
        return rc;
    if (p.positionalArguments().size() != 2)
        return usageError(io, who, "DEVICE and FILE are needed");
    out = {p.positionalArguments()[0], p.positionalArguments()[1], onlineOptions(p)};
    return std::nullopt;
}

int runSave(const QStringList& args, CliIo& io)
{
    Parsed a;
    if (auto rc = parse("backup save", "Reads the whole parameter flash of DEVICE (114 pages) into a backup file, as "
                                       "the console's backup button does. The link ends afterwards.",
                        args, io, a))
        return *rc;
    DeviceSession s(io, "backup save", a.options);
    if (!s.open(a.device))
        return kExitFailure;
    // The transfer gets an absolute path, so the file lands where the user's relative path
    // pointed, plus the bare file name converted to device text.
    const QString path = QFileInfo(a.file).absoluteFilePath();
    const link::Outcome started = s.actions().backupToFile(path.toStdString(), platform::toDevice(QFileInfo(a.file).fileName()));
    // backupToFile only starts the transfer; a refusal to start is reported and ends the command
    // through the session.
    if (!started)
        return s.fail(started.problem());
    // finishTransfer gives the exit status of the running transfer; the "saved" line is printed
    // only outside JSON mode.
    const int rc = s.finishTransfer("backup");
    if (rc == kExitOk && !s.options().json)
        io.out << "saved " << a.file << '\n';
    return rc;
}

int runRestore(const QStringList& args, CliIo& io)
{
    Parsed a;
    if (auto rc = parse("backup restore", "Restores the configuration and the presets of a backup file into DEVICE, as "
                                          "the console's restore button does. The link ends afterwards. A damaged "
                                          "file is refused whole, with what is wrong in it.",
                        args, io, a))
        return *rc;
    // The file is checked before the device is disturbed; a damaged one is not restored in part.
    const auto image = loadBackup(a.file, "backup restore", io, DamagedImage::Accept);
    // Damaged images are loaded on purpose so that reportDamage can say what is wrong; when it
    // reports anything the command ends with status 1 before any link is opened.
    if (!image || reportDamage(*image, a.file, "backup restore", "nothing was restored", io))
        return kExitFailure;
    // The file is read again as raw bytes, bounded by kBackupFileSize, and those bytes are what
    // restoreFromFile sends.
    const auto bytes = readFileBytes(a.file, static_cast<qint64>(kBackupFileSize), "backup image", "backup restore", io);
    if (!bytes)
        return kExitFailure;
    // The device is linked to only after the file has passed every check.
    DeviceSession s(io, "backup restore", a.options);
    if (!s.open(a.device))
        return kExitFailure;
    const link::Outcome started = s.actions().restoreFromFile(*bytes, platform::toDevice(QFileInfo(a.file).fileName()));
    if (!started)
        return s.fail(started.problem());
    const int rc = s.finishTransfer("restore");
    if (rc == kExitOk)
        io.out << "restored " << a.file << '\n';
    return rc;
}

} // namespace

ZAX_CLI_ACTION({"backup", "save", "save DEVICE FILE.zax              back up a linked device into a file", runSave});
ZAX_CLI_ACTION({"backup", "restore", "restore DEVICE FILE.zax           restore a backup file into a linked device", runRestore});

} // namespace zax::cli
