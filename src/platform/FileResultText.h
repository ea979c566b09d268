#pragma once
// The console's words for why a file was not written or read, through tr(), so that every page
// that tells of a refused file says it alike. zaxctl words the same failures in its own English.

#include "link/Problem.h"

#include <QCoreApplication>
#include <QString>

namespace zax::platform {

class FileResultText {
    Q_DECLARE_TR_FUNCTIONS(FileResultText)

public:
    // "No space left on the device", "permission denied" …; for a failure without a name of its
    // own, the system's description as it gave it.
    static QString text(const link::FileResult& f);
};

} // namespace zax::platform
