#include "admin/ui/EventLogFile.h"

#include "admin/LogFile.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>

namespace zax::admin {

LogSaveResult saveEventLog(const QString& folder, const std::array<std::uint32_t, 3>& cpuId,
                           const std::vector<LogRow>& rows)
{
    LogSaveResult result;
    result.path = QDir(folder).filePath(QString::fromStdString(logFileName(cpuId)));
    std::vector<std::string> old;
    // A pipe would keep the read waiting, and the write refuses what is not a regular file anyway.
    if (const QString problem = platform::notAFileProblem(result.path); !problem.isEmpty()) {
        result.file = link::FileResult::failed(link::FileFailure::NotAFile, problem.toStdString());
        return result;
    }
    QDir().mkpath(folder); // the data folder is made on first use
    QFile f(result.path);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) {
            result.file = link::FileResult::failed(link::FileFailure::PermissionDenied, f.errorString().toStdString());
            return result;
        }
        for (const QByteArray& line : f.readAll().split('\n'))
            old.push_back(line.toStdString());
        f.close();
    }
    std::string text;
    for (const std::string& line : mergeLogFile(old, rows))
        text += line + '\n';
    result.file = platform::writeFileAtomically(result.path, asBytes(text));
    return result;
}

} // namespace zax::admin
