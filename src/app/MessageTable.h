#pragma once
// The console's words for what the link reports: every text the user sees about a problem or a
// transfer comes from this one table, through tr(), so that a translation replaces them all.

#include "link/LinkEvents.h"
#include "link/Problem.h"

#include <QCoreApplication>
#include <QString>

namespace zax::app {

class MessageTable {
    Q_DECLARE_TR_FUNCTIONS(MessageTable)

public:
    // The message box text for a problem; empty when the console says nothing about it.
    static QString text(const link::Problem& p);
    // What a file that could not be written or read is told as.
    static QString fileFailed();
    // The text shown in place of the device name while a transfer runs.
    static QString transferText(link::TransferKind kind);

    // What the status line says (and a screen reader speaks) when something happens.
    static QString linkedTo(const QString& deviceName);
    static QString linkLost();
    static QString linkRegained();
    static QString disconnected();
    static QString transferFinished(link::TransferKind kind, const link::TransferOutcome& outcome);
    static QString presetSavedToFile(int preset, const QString& fileName, bool written);
    static QString backupOpened(const QString& serialNumber);

private:
    static QString backupDamaged(const link::Problem& p);
};

} // namespace zax::app
