#pragma once
// The change journals on disk: one CSV file per device in the user's data folder
// ($XDG_DATA_HOME/zax/journal, usually ~/.local/share/zax/journal), appended to as changes happen.
// A file that grows past its limit is renamed to NAME.1.csv (the older ones move up to NAME.4.csv,
// the oldest is dropped) and a new one is started, so a journal never fills the disk.

#include "link/ChangeJournal.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace zax::platform {

class JournalFiles : public link::JournalStore {
public:
    static constexpr qint64 kDefaultLimit = 1 << 20; // bytes per file
    static constexpr int kKeptFiles = 4;             // rotated files kept beside the current one

    // `folder` empty: defaultFolder().
    explicit JournalFiles(QString folder = {}, qint64 limit = kDefaultLimit);
    ~JournalFiles() override;

    static QString defaultFolder();
    QString folder() const { return m_folder; }
    // The current file of a journal (it may not exist yet).
    QString pathOf(const std::string& name) const;

    void append(const std::string& name, const std::vector<std::string>& lines) override;

    // Every record of a journal, oldest first, over the rotated files and the current one;
    // unreadable lines are passed over.
    std::vector<link::JournalRecord> read(const std::string& name) const;
    // The journals kept in the folder (their names), newest change first.
    QStringList journals() const;

    // Why the last append failed, empty when it did not.
    const QString& lastError() const { return m_lastError; }

private:
    QString rotatedPath(const std::string& name, int n) const;
    void rotate(const std::string& name);

    QString m_folder;
    // The file appended to last, kept open: a paste appends hundreds of times in a row.
    std::unique_ptr<QFile> m_open;
    qint64 m_limit;
    QString m_lastError;
};

} // namespace zax::platform
