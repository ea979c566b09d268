// zaxctl backup --all DIR: every device that answers the search, backed up into one folder.

#include "cli/CliSupport.h"
#include "cli/DeviceSession.h"
#include "cli/ProblemText.h"
#include "cli/SubCommands.h"
#include "platform/FleetBackupFile.h"
#include "presets/FleetBackupName.h"
#include "protocol/ValueCodec.h"
#include "platform/SystemClock.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>

#include <mutex>

namespace zax::cli {
namespace {

const QString kWho = QStringLiteral("backup --all");
// Each backup is a link of its own (own sockets on free ports, own timers): they share nothing
// but the screen. Sixteen keeps a burst of flash reads on one network modest.
constexpr int kMaxParallel = 16;
// Lines that one device's session writes reach the shared stream whole, one at a time, so the
// progress of backups running side by side does not interleave within a line.
class LineRelay : public QIODevice {
public:
    LineRelay(QTextStream& to, std::mutex& mutex) : m_to(to), m_mutex(mutex) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override
    {
        m_pending.append(data, len);
        for (qsizetype nl = m_pending.indexOf('\n'); nl >= 0; nl = m_pending.indexOf('\n')) {
            const std::lock_guard lock(m_mutex);
            m_to << QString::fromUtf8(m_pending.left(nl + 1));
            m_to.flush();
            m_pending.remove(0, nl + 1);
        }
        return len;
    }

private:
    QTextStream& m_to;
    std::mutex& m_mutex;
    QByteArray m_pending;
};

struct Result {
    QString file;          // written, when `error` is empty
    QStringList taken;     // names that were taken by files already there
    QString error;
};

QString nameOf(const link::DeviceData& row)
{
    return platform::fromDevice(row.name);
}

// The file name of the copy-th backup of `row` started at `start`.
QString backupName(const link::DeviceData& row, const LocalTime& start, int copy)
{
    const auto mac = parseMac(row.mac).value_or(std::array<std::uint8_t, 6>{});
    return QString::fromStdString(fleetBackupName(nameOf(row).toUtf8().toStdString(), mac, start, copy));
}

// Links to one device and reads its backup; the file appears in `dir` only once the whole image
// has arrived, under a name no file had (an earlier file of the same minute keeps its name and
// the new one gets the next number: a scheduled run that comes twice loses nothing).
Result backUp(const link::DeviceData& row, const QDir& dir, const OnlineOptions& options, CliIo& io, bool bar)
{
    const QString ip = QString::fromStdString(row.ip);
    DeviceSession s(io, "backup " + ip, options);
    Result o;
    if (!s.open(row)) {
        o.error = s.lastFailure();
        return o;
    }
    const LocalTime start = platform::SystemClock().now();
    int copy = 1;
    while (copy < platform::kMaxBackupCopies && QFileInfo::exists(dir.filePath(backupName(row, start, copy))))
        ++copy;
    // The link writes into the session's private folder; the folder of backups only ever sees
    // whole files.
    const link::Outcome started = s.actions().backupToFile(
        s.privatePath("backup.zax").toStdString(),
        platform::toDevice(backupName(row, start, copy)));
    if (!started) {
        s.fail(started.problem());
        o.error = s.lastFailure();
        return o;
    }
    if (s.finishTransfer("backup " + ip, bar) != kExitOk || !s.lastBackup()) {
        o.error = s.lastFailure();
        return o;
    }
    const platform::FleetBackupWrite written = platform::writeFleetBackup(
        dir, [&](int n) { return backupName(row, start, n); }, s.lastBackup()->bytes());
    o.taken = written.taken;
    if (written.ok()) {
        o.file = written.file;
    } else if (written.failed) {
        const QString path = dir.filePath(backupName(row, start, static_cast<int>(written.taken.size()) + 1));
        o.error = QString("cannot write %1: %2").arg(path, fileResultText(*written.failed));
    } else {
        o.error = QString("%1 and %2 more names of this minute are taken")
                      .arg(written.taken.front())
                      .arg(platform::kMaxBackupCopies - 1);
    }
    return o;
}

// The usage problem with the folder of backups, or empty.
QString folderProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return path + ": no such folder";
    if (!info.isDir())
        return path + " is not a folder";
    if (!info.isWritable() || !info.isExecutable())
        return path + " is not writable";
    return {};
}

int runAll(const QStringList& args, CliIo& io)
{
    QCommandLineParser p;
    p.setApplicationDescription(
        "Searches as discover does and backs up every device that answers into DIR, one file per device named "
        "NAME_MAC_YYYYMMDD-HHMM.zax (the device's name made safe for a file name, its MAC as 12 hex digits, the "
        "local time its backup started). Each device gets a line on standard output: written FILE, or failed and "
        "why. A file appears only once its whole backup has arrived; an existing file is never replaced (the new "
        "one is numbered, -2, -3 …). Exit status 1 when any device failed or none answered.");
    addOnlineOptions(p);
    p.addOption({"parallel", QString("How many devices are backed up at the same time (1-%1).").arg(kMaxParallel), "N",
                 "1"});
    p.addOption({"no-broadcast", "Search only the direct targets (--target and discovery/targets of ZAX.ini), so that "
                                 "the devices of other installations on the same network are left alone; the search "
                                 "ends as soon as every target has answered."});
    p.addPositionalArgument("DIR", "Folder the backups are written into.");
    if (auto rc = parseArguments(p, kWho, args, io, OptionPlacement::Anywhere))
        return *rc;
    if (p.positionalArguments().size() != 1)
        return usageError(io, kWho, "one DIR is needed");
    bool ok = false;
    const int parallel = p.value("parallel").toInt(&ok);
    if (!ok || parallel < 1 || parallel > kMaxParallel)
        return usageError(io, kWho, QString("--parallel takes 1 to %1").arg(kMaxParallel));
    const QString dirPath = p.positionalArguments().front();
    if (const QString problem = folderProblem(dirPath); !problem.isEmpty())
        return usageError(io, kWho, problem);
    const QDir dir(QFileInfo(dirPath).absoluteFilePath());
    const OnlineOptions options = onlineOptions(p);

    // The search listens as long as discover does (3 s unless --timeout says otherwise).
    std::vector<link::DeviceData> rows;
    {
        OnlineOptions search = options;
        if (!p.isSet("timeout"))
            search.timeoutS = 3;
        DeviceSession s(io, kWho, search);
        rows = s.discover(!p.isSet("no-broadcast"));
        if (rows.empty())
            return failure(io, kWho, QString("no device answered within %1 s").arg(search.timeoutS));
    }
    io.err << "zaxctl " << kWho << ": " << rows.size() << (rows.size() == 1 ? " device" : " devices")
           << " found\n";
    io.err.flush();

    std::mutex mutex;
    int failed = 0;
    QJsonArray json;
    auto report = [&](const link::DeviceData& row, const Result& o) {
        const std::lock_guard lock(mutex);
        const QString ip = QString::fromStdString(row.ip), mac = QString::fromStdString(row.mac);
        failed += o.error.isEmpty() ? 0 : 1;
        if (options.json) {
            QJsonObject entry{{"ip", ip}, {"mac", mac}, {"name", nameOf(row)}};
            entry[o.error.isEmpty() ? "file" : "error"] = o.error.isEmpty() ? o.file : o.error;
            if (!o.taken.isEmpty())
                entry["taken"] = QJsonArray::fromStringList(o.taken);
            json.append(entry);
            return;
        }
        io.out << ip << '\t' << mac << '\t' << nameOf(row) << '\t';
        if (!o.error.isEmpty())
            io.out << "failed: " << o.error;
        else
            io.out << "written " << o.file;
        if (!o.taken.isEmpty())
            io.out << " (" << o.taken.join(", ") << (o.taken.size() == 1 ? " exists" : " exist") << ')';
        io.out << '\n';
        io.out.flush();
    };

    if (parallel == 1) {
        for (const auto& row : rows)
            report(row, backUp(row, dir, options, io, true));
    } else {
        // Every device in a thread of its own, each with its own event loop, sockets and timers.
        QThreadPool pool;
        pool.setMaxThreadCount(parallel);
        for (const auto& row : rows) {
            pool.start([&, row] {
                QString discarded;
                QTextStream out(&discarded);
                LineRelay relay(io.err, mutex);
                QTextStream err(&relay);
                err.setEncoding(QStringConverter::Utf8);
                CliIo deviceIo{out, err};
                const Result o = backUp(row, dir, options, deviceIo, false);
                err.flush();
                report(row, o);
            });
        }
        pool.waitForDone();
    }
    if (options.json)
        io.out << QJsonDocument(json).toJson(QJsonDocument::Compact) << '\n';
    if (failed > 0)
        return failure(io, kWho,
                       QString("%1 of %2 devices failed").arg(failed).arg(static_cast<qsizetype>(rows.size())));
    return kExitOk;
}

} // namespace

ZAX_CLI_ACTION({"backup", "--all",
                "--all DIR [--target IP]... [--no-broadcast] [--parallel N]   back up every device that answers into DIR",
                runAll});

} // namespace zax::cli
