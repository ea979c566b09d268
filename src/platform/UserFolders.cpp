/*
 * Finds the standard folders for settings and data, and copies the files an earlier release left
 * elsewhere into them without overwriting or removing anything. carryOverOldFiles does the copying
 * for one old folder. carryOverToStandardFolders runs it for the two earlier places and prints
 * what happened.
 */
#include "platform/UserFolders.h"

#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdio>

namespace zax::platform {

namespace {

QString standardFolder(QStandardPaths::StandardLocation location, const char* fallback)
{
    const QString base = QStandardPaths::writableLocation(location);
    // When Qt gives no location, the home folder plus the fallback is used; either way "/zax" is
    // appended.
    return (base.isEmpty() ? QDir::homePath() + fallback : base) + "/zax";
}

bool sameFolder(const QString& a, const QString& b)
{
    // A folder that does not exist has an empty canonical path, so it never counts as the same as
    // anything.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// A copy only onto nothing, of a regular file only (a pipe would keep the copy waiting).
void copyOnce(const QString& from, const QString& to, CarryOver& result, bool secret = false)
{
    // A source that is not a regular file, or that notAFileProblem reports anything about, is
    // passed over silently, with no line in the result.
    if (!QFileInfo(from).isFile() || !notAFileProblem(from).isEmpty() || QFileInfo::exists(to))
        return;
    if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !QFile::copy(from, to)) {
        result.failed << QString("%1 could not be copied to %2").arg(from, to);
        return;
    }
    // Only the remote token is limited to owner read and write after the copy.
    if (secret)
        QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    result.copied << QString("%1 copied to %2 (the old file is left as it was)").arg(from, to);
}

} // namespace

UserFolders UserFolders::standard()
{
    return {standardFolder(QStandardPaths::GenericConfigLocation, "/.config"),
            standardFolder(QStandardPaths::GenericDataLocation, "/.local/share")};
}

CarryOver carryOverOldFiles(const QString& oldFolder, const UserFolders& to)
{
    CarryOver result;
    const QDir old(oldFolder);
    if (oldFolder.isEmpty() || !old.exists())
        return result;
    // When the old folder is the configuration folder itself, ZAX.ini and the token are already in
    // place, and only event-log files are looked for.
    if (!sameFolder(oldFolder, to.config)) {
        copyOnce(old.filePath("ZAX.ini"), QDir(to.config).filePath("ZAX.ini"), result);
        copyOnce(old.filePath("remote-token"), QDir(to.config).filePath("remote-token"), result, true);
    }
    if (sameFolder(oldFolder, to.data))
        return result;
    // Event-log files are named after the device's CPU identifier: three words in hexadecimal.
    static const QRegularExpression logName("^[0-9A-F]{24}\\.log$");
    // The wildcard narrows the listing, and the pattern then keeps only names of exactly 24
    // upper-case hex digits before .log. Other .log files stay behind.
    for (const QString& name : old.entryList({"*.log"}, QDir::Files)) {
        if (logName.match(name).hasMatch())
            copyOnce(old.filePath(name), QDir(to.data).filePath(name), result);
    }
    return result;
}

void carryOverToStandardFolders(const char* program)
{
    const UserFolders to = UserFolders::standard();
    // Beside the executable first, then the configuration folder, for event-log files left beside
    // ZAX.ini.
    for (const QString& old : {QCoreApplication::applicationDirPath(), to.config}) {
        const CarryOver done = carryOverOldFiles(old, to);
        // For each old folder, the copies are printed before the failures.
        for (const QString& line : done.copied)
            std::fprintf(stderr, "%s: %s\n", program, qPrintable(line));
        for (const QString& line : done.failed)
            std::fprintf(stderr, "%s: %s\n", program, qPrintable(line));
    }
}

} // namespace zax::platform
