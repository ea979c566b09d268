// zaxctl log DEVICE [--save] [--json]: the device's event log.

#include "cli/CliSupport.h"
#include "cli/DeviceSession.h"
#include "cli/LogRowsOutput.h"
#include "admin/LogFile.h"
#include "admin/LogRows.h"
#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"
#include "platform/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zax::cli {
namespace {

// Parses the arguments, opens the session, asks for the event log and waits for it to arrive. It
// then prints the rows and, only with --save, merges them into the per-device file. Every failure
// after the session opens goes through s.fail, so nothing is written unless the log arrived.
int runLog(const QStringList& args, CliIo& io)
{
    QCommandLineParser p;
    p.setApplicationDescription("Reads the event log of DEVICE (twenty pages) and prints its rows newest first, then "
                                "the MAC records: address, running time, event type, additional information and "
                                "calibrated time, separated by tabs. --save merges the rows into the device's log "
                                "file (its CPU identifier, \".log\") in $XDG_DATA_HOME/zax, as the console does.");
    addOnlineOptions(p);
    p.addOption({"save", "Merge the rows into the per-device log file."});
    p.addPositionalArgument("DEVICE", "IPv4 address, MAC address or device name.");
    if (auto rc = parseArguments(p, "log", args, io, OptionPlacement::Anywhere))
        return *rc;
    if (p.positionalArguments().size() != 1)
        return usageError(io, "log", "one DEVICE is needed");
    DeviceSession s(io, "log", onlineOptions(p));
    if (!s.open(p.positionalArguments().front()))
        return kExitFailure;
    if (const auto requested = s.actions().requestEventLog(); !requested)
        return s.fail(requested.problem());
    // The wait counts as done once logUpdates rises above zero. Its limit is the session timeout
    // in milliseconds plus a further 10000; a timeoutS of 3 gives 13000 ms.
    if (!s.waitFor([&] { return s.logUpdates > 0; }, static_cast<int>(s.options().timeoutS * 1000) + 10000))
        return s.fail("the device did not deliver its log");

    // The third argument answers every string it is given with an empty string.
    const auto rows = eventLogRows(s.actions().eventLog(), formatCalendarFixed, [](const std::string&) { return std::string(); });
    printLogRows(io.out, rows, s.options().json);

    if (p.isSet("save")) {
        const auto& info = s.model().info;
        // The three CPU identifier words are what logFileName builds the per-device file name
        // from, so the same device always maps to the same file.
        const std::array<std::uint32_t, 3> cpu{info.cpuIdWord(0), info.cpuIdWord(1), info.cpuIdWord(2)};
        const QString dir = platform::UserFolders::standard().data;
        // If the folder cannot be made, the atomic write below fails, and its result is reported
        // through s.fail.
        QDir().mkpath(dir);
        const QString path = QDir(dir).filePath(QString::fromStdString(logFileName(cpu)));
        std::vector<std::string> old;
        // A pipe would keep the read waiting, and the write refuses what is not a regular file anyway.
        if (const QString problem = platform::notAFileProblem(path); !problem.isEmpty())
            return s.fail(link::Problem::fileNotWritten(
                path.toStdString(), link::FileResult::failed(link::FileFailure::NotAFile, problem.toStdString())));
        QFile f(path);
        // A missing or unreadable file leaves old empty, so the merge starts from the new rows
        // alone. Splitting text that ends in a newline also yields a trailing empty string, which
        // goes into old as well.
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : f.readAll().split('\n'))
                old.push_back(line.toStdString());
            f.close();
        }
        std::string text;
        // Each merged line gets its newline back, so the file ends in a newline.
        for (const auto& line : mergeLogFile(old, rows))
            text += line + "\n";
        const link::FileResult written = platform::writeFileAtomically(path, asBytes(text));
        if (!written.ok())
            return s.fail(link::Problem::fileNotWritten(path.toStdString(), written));
        // The notice goes to the error stream so that io.out holds only the rows or the JSON.
        io.err << "log saved to " << path << '\n';
    }
    return kExitOk;
}

} // namespace

ZAX_CLI_COMMAND({"log", "log DEVICE [--save] [--json]    the device's event log", runLog});

} // namespace zax::cli
