// Whole-file reads that refuse anything but a regular file without waiting on it, writes that never
// put a file in place of a device or a pipe, and private files that only their owner may read.

#include "platform/AtomicFile.h"
#include "support/DeviceNode.h"
#include "platform/LinkAdapters.h"

#include <gtest/gtest.h>

#include <QDir>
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

// The type of what lies at `path` itself (a symlink is not followed).
mode_t typeAt(const QString& path)
{
    struct stat st {};
    // Yields 0 when lstat fails, which equals no S_IF* type, so a missing path fails every type
    // check.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Follows symlinks and keeps the permission bits together with the setuid, setgid and sticky bits
// (07777); on failure it gives 0xFFFF, which no masked mode can equal, so a missing file fails any
// mode check.
unsigned modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFF;
}

// Sets the process's file-creation mask for one test.
struct Umask {
    // umask returns the previous mask, which the destructor puts back so that later tests run
    // under the mask they started with.
    explicit Umask(mode_t m) : old(::umask(m)) {}
    ~Umask() { ::umask(old); }
    mode_t old;
};

} // namespace

// Opening a FIFO for reading blocks until some writer opens it, so each read runs on its own
// thread and a read still running after 5 s counts as a failure, not a hung test.
TEST(ReadFileStart, RefusesWhatIsNotARegularFileAtOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.zax");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, dir.path(), QStringLiteral("/dev/null")}) {
        // std::launch::async forces a new thread; without it the read could be deferred and run on
        // this thread, where a blocked open would never time out.
        auto read = std::async(std::launch::async, [path] { return readFileStart(path, 16); });
        if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << path.toStdString() << ": still waiting after 5 s";
            // A writer lets the blocked open return, so that the test can end.
            const int w = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            // A nonblocking write-only open of a FIFO succeeds only while a reader holds it open,
            // so it succeeds just when the read is stuck there, and closing it at once lets that
            // open return.
            if (w >= 0)
                ::close(w);
            // Waits for the thread before the next path, so two reads never run at once.
            read.wait();
            continue;
        }
        const FileRead r = read.get();
        EXPECT_EQ(r.status, FileRead::Status::CannotOpen) << path.toStdString();
        EXPECT_EQ(r.error.toStdString(), "not a regular file") << path.toStdString();
    }

    // A regular file still reads, and a missing one says why.
    const QString plain = dir.filePath("plain.preset");
    // readFileStart returns at most the number of bytes asked for: with 3 it gives {1, 2, 3} of
    // the 4 written, and the longer file is not an error.
    ASSERT_TRUE(writeFileAtomically(plain, Bytes{1, 2, 3, 4}).ok());
    const FileRead ok = readFileStart(plain, 3);
    EXPECT_EQ(ok.status, FileRead::Status::Ok);
    EXPECT_EQ(ok.bytes, (Bytes{1, 2, 3}));
    // A missing file is also CannotOpen, but the test only asks for a non-empty reason.
    const FileRead missing = readFileStart(dir.filePath("missing.zax"), 3);
    EXPECT_EQ(missing.status, FileRead::Status::CannotOpen);
    EXPECT_FALSE(missing.error.isEmpty());
}

// Each size is checked against a limit of 8: readFileExactly wants exactly 8 bytes, while
// readSmallFile takes up to 8. A 7-byte file is TooShort for the first and Ok for the second, 8
// passes both, and 9 or more is TooLong for both.
TEST(ReadFileExactly, SizesOtherThanTheFormatsAreRefusedAfterOneByteMore)
{
    QTemporaryDir dir;
    struct Case {
        qint64 fileSize;
        FileRead::Status exactly8, atMost8;
    };
    const Case cases[] = {
        {7, FileRead::Status::TooShort, FileRead::Status::Ok},
        {8, FileRead::Status::Ok, FileRead::Status::Ok},
        {9, FileRead::Status::TooLong, FileRead::Status::TooLong},
        {50 << 20, FileRead::Status::TooLong, FileRead::Status::TooLong},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::number(c.fileSize));
        QFile f(path);
        // resize fills the file with zero bytes, so the 50 MiB case (52,428,800 bytes) needs no
        // data buffer.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(c.fileSize));
        f.close();
        const FileRead exact = readFileExactly(path, 8), small = readSmallFile(path, 8);
        EXPECT_EQ(exact.status, c.exactly8) << c.fileSize;
        EXPECT_EQ(small.status, c.atMost8) << c.fileSize;
        // fileSize holds the real size even when the read is refused, and for the 50 MiB file as
        // well.
        EXPECT_EQ(exact.fileSize, c.fileSize);
        if (c.atMost8 == FileRead::Status::Ok) {
            // Only a file that was taken has its bytes: 7 for the 7-byte case, 8 for the 8-byte
            // one.
            EXPECT_EQ(small.bytes.size(), static_cast<std::size_t>(c.fileSize));
        }
    }
    // Whatever a name leads to that is not a regular file is refused before a byte is read.
    const QString zero = dir.filePath("zero.txt");
    // /dev/zero has no end, so only a type check made before reading can refuse it. The symlink
    // and the device itself must both be refused, even with limits of 1 MiB and 8192 bytes.
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    for (const QString& path : {zero, QStringLiteral("/dev/zero")}) {
        EXPECT_EQ(readSmallFile(path, 1 << 20).error, "not a regular file");
        EXPECT_EQ(readFileExactly(path, 8192).error, "not a regular file");
    }
}

TEST(WriteFileAtomically, PrivateFilesAreForTheirOwnerOnly)
{
    // With mask 022 a file created with 0666 comes out 0644, the mode checked next for an ordinary
    // write.
    const Umask umask(022);
    QTemporaryDir dir;
    const QString shared = dir.filePath("log.txt"), kept = dir.filePath("hall.zax");
    ASSERT_TRUE(writeFileAtomically(shared, Bytes{1}).ok());
    EXPECT_EQ(modeOf(shared), 0644u);

    // An existing file readable by everyone is replaced by one that is not.
    ASSERT_TRUE(writeFileAtomically(kept, Bytes{1}).ok());
    ASSERT_EQ(modeOf(kept), 0644u);
    // OwnerOnly gives the new file 0600 even though the file it replaces was 0644, so the old
    // file's mode is not carried over.
    ASSERT_TRUE(writeFileAtomically(kept, Bytes{2, 3}, FileAccess::OwnerOnly).ok());
    EXPECT_EQ(modeOf(kept), 0600u);
    EXPECT_EQ(readFileStart(kept, 2).bytes, (Bytes{2, 3}));

    // The console's link writes backups and presets through this writer.
    AtomicFileWriter writer;
    const QString preset = dir.filePath("p3.preset");
    // The writer is given no FileAccess here, yet the preset comes out 0600 under the same 022
    // mask.
    ASSERT_TRUE(writer.writeFile(preset.toStdString(), Bytes(8192, 7)).ok());
    EXPECT_EQ(modeOf(preset), 0600u);
}

// Five paths that are not regular files (a FIFO, a symlink to it, a symlink to a device node, the
// node itself and the directory) are each written through both writers and must fail with
// NotAFile.
TEST(WriteFileAtomically, NeverReplacesWhatIsNotARegularFile)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.zax");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString toFifo = dir.filePath("to-pipe.zax"), toDevice = dir.filePath("to-null.preset");
    ASSERT_TRUE(QFile::link(fifo, toFifo));
    // deviceNodeIn gives an empty string when it cannot provide a device node, and then the test
    // stops.
    const QString device = test::deviceNodeIn(dir.path());
    ASSERT_FALSE(device.isEmpty());
    ASSERT_TRUE(QFile::link(device, toDevice));

    AtomicFileWriter linkWriter;
    for (const QString& path : {fifo, toFifo, toDevice, device, dir.path()}) {
        EXPECT_EQ(writeFileAtomically(path, Bytes(391, 1)).failure, link::FileFailure::NotAFile) << path.toStdString();
        EXPECT_EQ(linkWriter.writeFile(path.toStdString(), Bytes(8192, 1)).failure, link::FileFailure::NotAFile)
            << path.toStdString();
    }
    // typeAt does not follow links, so these checks show that each entry is still what it was: the
    // FIFO, the link, the link's target and the character device.
    EXPECT_EQ(typeAt(fifo), S_IFIFO);
    EXPECT_EQ(typeAt(toFifo), S_IFLNK);
    EXPECT_EQ(QFile::symLinkTarget(toDevice), device);
    EXPECT_EQ(typeAt(device), S_IFCHR);
    // The filter matches names ending in .tmp or starting with a dot, so a temporary file left by
    // a refused write would show up here.
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.tmp", ".*"}, QDir::Files | QDir::Hidden).isEmpty())
        << "no temporary file is left behind";

    // A link to a regular file is written through and stays a link.
    const QString real = dir.filePath("real.preset"), toReal = dir.filePath("to-real.preset");
    ASSERT_TRUE(writeFileAtomically(real, Bytes{1}).ok());
    ASSERT_TRUE(QFile::link(real, toReal));
    // Writing through a link to a regular file replaces the target's bytes with {5, 6} and leaves
    // the link in place.
    ASSERT_TRUE(writeFileAtomically(toReal, Bytes{5, 6}).ok());
    EXPECT_EQ(typeAt(toReal), S_IFLNK);
    EXPECT_EQ(readFileStart(real, 2).bytes, (Bytes{5, 6}));
}

// writeNewFileAtomically must write only to a name that nothing holds. A free name takes the data
// with mode 0600, and each name already held, by the file just written, by an older file or by a
// dangling symlink, must be reported as existing and left unchanged.
TEST(WriteNewFileAtomically, TakesOnlyAFreeNameAndLeavesNothingElse)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath("a.zax"), taken = dir.filePath("b.zax"), dangling = dir.filePath("c.zax");
    ASSERT_TRUE(writeFileAtomically(taken, Bytes{9}).ok());
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dangling));

    const NewFileResult written = writeNewFileAtomically(fresh, Bytes(1000, 4), FileAccess::OwnerOnly);
    EXPECT_TRUE(written.ok());
    EXPECT_EQ(readFileExactly(fresh, 1000).bytes, Bytes(1000, 4));
    EXPECT_EQ(modeOf(fresh), 0600u);
    // c.zax points at nowhere, yet it still counts as taken, because the link itself holds the
    // name.
    for (const QString& path : {fresh, taken, dangling}) {
        const NewFileResult r = writeNewFileAtomically(path, Bytes{1, 2});
        EXPECT_TRUE(r.exists) << path.toStdString();
        EXPECT_FALSE(r.ok());
    }
    EXPECT_EQ(readFileStart(taken, 1).bytes, Bytes{9});
    EXPECT_EQ(readFileExactly(fresh, 1000).bytes, Bytes(1000, 4));
    EXPECT_EQ(typeAt(dangling), S_IFLNK);
    // The three entries are a.zax, b.zax and c.zax, so a temporary file left behind would make the
    // count 4.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 3)
        << "no temporary file is left behind";
}
