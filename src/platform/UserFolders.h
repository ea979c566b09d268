#pragma once
// Where the programs keep the user's files, the same for the console and zaxctl: settings
// (ZAX.ini, the remote token) in $XDG_CONFIG_HOME/zax, the event-log files and the change
// journals in $XDG_DATA_HOME/zax. Earlier releases kept ZAX.ini and the event-log files beside
// the executable, or the event-log files beside ZAX.ini in the configuration folder; the first
// start of this release copies them over.

#include <QString>
#include <QStringList>

namespace zax::platform {

struct UserFolders {
    QString config; // ZAX.ini, remote-token
    QString data;   // <CPU identifier>.log, journal/

    // From the environment (QStandardPaths, which honours XDG_CONFIG_HOME and XDG_DATA_HOME).
    static UserFolders standard();
};

// One sentence per file copied, for the user.
struct CarryOver {
    QStringList copied;
    QStringList failed;
};

// Copies what an earlier release left in `oldFolder` into `to`: ZAX.ini and the remote token
// when the new folder has none yet, each event-log file the new folder does not hold. The old
// files stay as they were, and nothing in the new folders is ever overwritten, so a second run
// copies nothing. `oldFolder` may be `to.config` itself (event-log files only then).
CarryOver carryOverOldFiles(const QString& oldFolder, const UserFolders& to);

// Carries over from the earlier places (beside this executable, beside the configuration
// folder's ZAX.ini) into the standard folders, and says on standard error what was copied.
void carryOverToStandardFolders(const char* program);

} // namespace zax::platform
