// zaxctl backup --all refuses a folder it could not fill before it searches for any device.

#include "support/InProcessCli.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using zax::test::CliRun;
using zax::test::zaxctl;

// Each case runs the command in process and must end with status 2, name the problem on stderr and
// print nothing. The count at the end shows that no rejected run wrote into the folder.
TEST(BackupAllCli, AFolderThatCannotTakeTheBackupsIsAUsageError)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("plain.zax"), locked = dir.filePath("locked");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(QDir().mkdir(locked));
    // Read and execute for the owner only: the folder can be listed but not written.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    struct Case {
        QStringList args;
        QString said;
    };
    std::vector<Case> cases = {
        {{}, "one DIR is needed"},
        {{dir.filePath("missing")}, dir.filePath("missing") + ": no such folder"},
        {{file}, file + " is not a folder"},
        {{dir.path(), "--parallel", "0"}, "--parallel takes 1 to 16"},
        {{dir.path(), "--parallel", "17"}, "--parallel takes 1 to 16"},
    };
    // Only a non-root user is refused by the locked folder, so that case is added on this
    // condition.
    if (::geteuid() != 0) // root writes into any folder
        cases.push_back({{locked}, locked + " is not writable"});
    for (const Case& c : cases) {
        const CliRun r = zaxctl(QStringList{"backup", "--all"} + c.args);
        EXPECT_EQ(r.status, 2) << c.said.toStdString();
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Only plain.zax and locked remain, so no run left a backup or a temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}
