// zaxctl backup save DEVICE FILE.zax and zaxctl backup restore DEVICE FILE.zax.

#include "cli/CliSupport.h"
#include "cli/DeviceSession.h"
#include "cli/Progress.h"
#include "cli/SubCommands.h"
#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"
#include "presets/BackupImage.h"

#include <QFileInfo>

namespace zax::cli {
namespace {

struct Parsed {
    QString device, file;
    OnlineOptions options;
};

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

// Waits for the transfer, showing its progress; the wait restarts with every package.
int finishTransfer(DeviceSession& s, const QString& what, CliIo& io)
{
    Progress progress(io.err, what);
    s.onProgress = [&](int max, int pos) { progress.update(max, pos); };
    while (s.transfersDone == 0) {
        const int pos = s.progressPos;
        if (!s.waitFor([&] { return s.transfersDone > 0 || s.progressPos != pos; }))
            return s.fail("the device stopped answering");
    }
    if (!s.lastTransferOk)
        return s.fail(s.messages.empty() ? QString("the transfer failed") : QString::fromStdString(s.messages.back()));
    return kExitOk;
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
    const QString path = QFileInfo(a.file).absoluteFilePath();
    if (!s.link().backupToFile(path.toStdString(), platform::toDevice(QFileInfo(a.file).fileName())))
        return s.fail(QString::fromStdString(s.messages.empty() ? "the backup could not start" : s.messages.back()));
    const int rc = finishTransfer(s, "backup", io);
    if (rc == kExitOk && !s.options().json)
        io.out << "saved " << a.file << '\n';
    return rc;
}

int runRestore(const QStringList& args, CliIo& io)
{
    Parsed a;
    if (auto rc = parse("backup restore", "Restores the configuration and the presets of a backup file into DEVICE, as "
                                          "the console's restore button does. The link ends afterwards.",
                        args, io, a))
        return *rc;
    const auto read = platform::readFileStart(a.file, static_cast<qint64>(kBackupFileSize));
    if (read.status == platform::FileRead::Status::CannotOpen)
        return failure(io, "backup restore", "打开文件失败 (" + read.error + ")");
    if (read.status == platform::FileRead::Status::TooShort)
        return failure(io, "backup restore", "read error: " + a.file + " is shorter than a backup image");
    if (readBackupFile(read.bytes).error == BackupFileError::WrongVersion)
        return failure(io, "backup restore", "文件版本不兼容");
    DeviceSession s(io, "backup restore", a.options);
    if (!s.open(a.device))
        return kExitFailure;
    if (!s.link().restoreFromFile(read.bytes, platform::toDevice(QFileInfo(a.file).fileName())))
        return s.fail(QString::fromStdString(s.messages.empty() ? "the restore could not start" : s.messages.back()));
    const int rc = finishTransfer(s, "restore", io);
    if (rc == kExitOk)
        io.out << "restored " << a.file << '\n';
    return rc;
}

} // namespace

ZAX_CLI_ACTION({"backup", "save", "save DEVICE FILE.zax              back up a linked device into a file", runSave});
ZAX_CLI_ACTION({"backup", "restore", "restore DEVICE FILE.zax           restore a backup file into a linked device", runRestore});

} // namespace zax::cli
