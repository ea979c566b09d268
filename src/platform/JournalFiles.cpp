/*
 * Writes and reads per-device journal CSV files, rotating them by size. append keeps the last file
 * open between calls and rotates before writing once the file reaches the limit. It adds the
 * header to a new file and flushes each batch. read walks the rotated files oldest first and then
 * the current one.
 */
#include "platform/JournalFiles.h"

#include "platform/AtomicFile.h"
#include "platform/UserFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace zax::platform {

JournalFiles::JournalFiles(QString folder, qint64 limit)
    : m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder)), m_limit(limit)
{
}

JournalFiles::~JournalFiles() = default;

QString JournalFiles::defaultFolder()
{
    return UserFolders::standard().data + "/journal";
}

QString JournalFiles::pathOf(const std::string& name) const
{
    // The name "unlinked" is passed on as an empty name.
    return m_folder + "/" + QString::fromStdString(link::journalName(name == "unlinked" ? "" : name)) + ".csv";
}

QString JournalFiles::rotatedPath(const std::string& name, int n) const
{
    QString p = pathOf(name);
    // Drops ".csv" so the number goes before it: NAME.csv becomes NAME.2.csv for n = 2.
    p.chop(4);
    return p + "." + QString::number(n) + ".csv";
}

void JournalFiles::rotate(const std::string& name)
{
    // The open file is closed before it is renamed, so the next append opens a new current file.
    m_open.reset();
    // With kKeptFiles 4, NAME.4 is removed, 3 moves to 4, 2 to 3 and 1 to 2, and the current file
    // becomes NAME.1.
    QFile::remove(rotatedPath(name, kKeptFiles));
    for (int n = kKeptFiles - 1; n >= 1; --n)
        QFile::rename(rotatedPath(name, n), rotatedPath(name, n + 1));
    QFile::rename(pathOf(name), rotatedPath(name, 1));
}

void JournalFiles::append(const std::string& name, const std::vector<std::string>& lines)
{
    // The error is cleared on every call, so it tells only of the latest one. An empty batch
    // writes nothing, not even a header.
    m_lastError.clear();
    if (lines.empty())
        return;
    if (!QDir().mkpath(m_folder)) {
        m_lastError = "cannot create " + m_folder;
        return;
    }
    const QString path = pathOf(name);
    if ((m_open ? m_open->size() : QFileInfo(path).size()) >= m_limit)
        rotate(name);
    if (m_open && (m_open->fileName() != path || !QFile::exists(path)))
        m_open.reset(); // another device, or the file was moved away meanwhile
    QByteArray text;
    if (!m_open) {
        // Opening a pipe to append waits for a reader; a device is no journal.
        if (const QString problem = notAFileProblem(path); !problem.isEmpty()) {
            m_lastError = path + ": " + problem;
            return;
        }
        m_open = std::make_unique<QFile>(path);
        // Existence is checked before opening, since append mode creates the file. Only a new file
        // gets owner-only permissions and the header.
        const bool fresh = !m_open->exists();
        if (!m_open->open(QIODevice::WriteOnly | QIODevice::Append)) {
            m_lastError = m_open->errorString();
            m_open.reset();
            return;
        }
        if (fresh) {
            // The journal tells what was done to a device: its owner's business alone.
            m_open->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            text += QByteArray(link::kJournalHeader.data(), static_cast<qsizetype>(link::kJournalHeader.size())) + '\n';
        }
    }
    for (const std::string& line : lines)
        text += QByteArray::fromStdString(line) + '\n';
    // Written through at once: the journal must hold a change even if the console dies after it.
    if (m_open->write(text) != text.size() || !m_open->flush()) {
        m_lastError = m_open->errorString();
        m_open.reset();
    }
}

std::vector<link::JournalRecord> JournalFiles::read(const std::string& name) const
{
    std::vector<link::JournalRecord> records;
    QStringList paths;
    // Paths run from NAME.4 down to NAME.1 and then the current file, giving records oldest first.
    // Missing, unopenable or non-regular files are skipped.
    for (int n = kKeptFiles; n >= 1; --n)
        paths << rotatedPath(name, n);
    paths << pathOf(name);
    for (const QString& p : paths) {
        if (!notAFileProblem(p).isEmpty())
            continue;
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!f.atEnd()) {
            QByteArray line = f.readLine();
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            if (auto r = link::parseRecord(line.toStdString()))
                records.push_back(std::move(*r));
        }
    }
    return records;
}

QStringList JournalFiles::journals() const
{
    QDir dir(m_folder);
    QStringList names;
    for (const QFileInfo& fi : dir.entryInfoList({"*.csv"}, QDir::Files, QDir::Time)) {
        const QString base = fi.completeBaseName();
        // Rotated files have a dot in their base name and are left out. QDir::Time sorts the
        // newest modified file first.
        if (!base.contains('.') && !names.contains(base))
            names << base;
    }
    return names;
}

} // namespace zax::platform
