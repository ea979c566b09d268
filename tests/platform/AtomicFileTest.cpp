// Whole-file reads that refuse anything but a regular file without waiting on it, and writes of
// private files that only their owner may read.

#include "platform/AtomicFile.h"
#include "platform/LinkAdapters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace zax;
using namespace zax::platform;

namespace {

unsigned modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFF;
}

// Sets the process's file-creation mask for one test.
struct Umask {
    explicit Umask(mode_t m) : old(::umask(m)) {}
    ~Umask() { ::umask(old); }
    mode_t old;
};

} // namespace

TEST(ReadFileStart, RefusesWhatIsNotARegularFileAtOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.zax");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, dir.path(), QStringLiteral("/dev/null")}) {
        auto read = std::async(std::launch::async, [path] { return readFileStart(path, 16); });
        if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << path.toStdString() << ": still waiting after 5 s";
            // A writer lets the blocked open return, so that the test can end.
            const int w = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (w >= 0)
                ::close(w);
            read.wait();
            continue;
        }
        const FileRead r = read.get();
        EXPECT_EQ(r.status, FileRead::Status::CannotOpen) << path.toStdString();
        EXPECT_EQ(r.error.toStdString(), "not a regular file") << path.toStdString();
    }

    // A regular file still reads, and a missing one says why.
    const QString plain = dir.filePath("plain.preset");
    ASSERT_TRUE(writeFileAtomically(plain, Bytes{1, 2, 3, 4}).ok());
    const FileRead ok = readFileStart(plain, 3);
    EXPECT_EQ(ok.status, FileRead::Status::Ok);
    EXPECT_EQ(ok.bytes, (Bytes{1, 2, 3}));
    const FileRead missing = readFileStart(dir.filePath("missing.zax"), 3);
    EXPECT_EQ(missing.status, FileRead::Status::CannotOpen);
    EXPECT_FALSE(missing.error.isEmpty());
}

TEST(WriteFileAtomically, PrivateFilesAreForTheirOwnerOnly)
{
    const Umask umask(022);
    QTemporaryDir dir;
    const QString shared = dir.filePath("log.txt"), kept = dir.filePath("hall.zax");
    ASSERT_TRUE(writeFileAtomically(shared, Bytes{1}).ok());
    EXPECT_EQ(modeOf(shared), 0644u);

    // An existing file readable by everyone is replaced by one that is not.
    ASSERT_TRUE(writeFileAtomically(kept, Bytes{1}).ok());
    ASSERT_EQ(modeOf(kept), 0644u);
    ASSERT_TRUE(writeFileAtomically(kept, Bytes{2, 3}, FileAccess::OwnerOnly).ok());
    EXPECT_EQ(modeOf(kept), 0600u);
    EXPECT_EQ(readFileStart(kept, 2).bytes, (Bytes{2, 3}));

    // The console's link writes backups and presets through this writer.
    AtomicFileWriter writer;
    const QString preset = dir.filePath("p3.preset");
    ASSERT_TRUE(writer.writeFile(preset.toStdString(), Bytes(8192, 7)).ok());
    EXPECT_EQ(modeOf(preset), 0600u);
}
