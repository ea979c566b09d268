/*
 * Runs the backup and restore commands: each refuses while a transfer runs, asks for a file, then
 * hands the path or the file's bytes, together with the file's name in device text, to the preset
 * actions and reports any problem they return.
 */
#include "presets/ui/BackupCommandsUi.h"

#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"
#include "presets/BackupImage.h"
#include "presets/PresetCommands.h"

#include <QFileInfo>

namespace zax::presets {


BackupCommandsUi::BackupCommandsUi(PresetServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
}

// It reports DeviceBusy itself when it returns true, so callers just return.
bool BackupCommandsUi::busy()
{
    if (!m_services.actions.status().transferBusy)
        return false;
    m_services.report(link::Problem::of(link::ProblemCode::DeviceBusy));
    return true;
}

void BackupCommandsUi::backup()
{
    if (busy())
        return;
    const QString chosen = m_services.chooseFile(true, tr("zax config file(*.zax)|*.zax"));
    if (chosen.isEmpty())
        return;
    // A name typed without an extension gets ".zax"; the device name below is taken from this
    // completed path.
    const QString path = QString::fromStdString(withExtension(chosen.toStdString(), ".zax"));
    // The device keeps the name of the last file it was saved to.
    const std::string name = platform::toDevice(QFileInfo(path).fileName());
    if (const auto done = m_services.actions.backupToFile(path.toStdString(), name); !done)
        m_services.report(done.problem());
    else if (!m_services.actions.status().transferBusy) // the console's own state, written at once
        m_services.say(tr("备份完成"));
}

void BackupCommandsUi::restore()
{
    if (busy())
        return;
    const QString path = m_services.chooseFile(false, tr("zax config file(*.zax)|*.zax"));
    if (path.isEmpty())
        return;
    // Without a too-long code only the first kBackupFileSize bytes are read: a longer file is
    // taken, a shorter one is reported as BackupFileTooShort.
    const auto bytes = readChosenFile(m_services, path, kBackupFileSize, link::ProblemCode::BackupFileTooShort);
    if (!bytes)
        return;
    const std::string name = platform::toDevice(QFileInfo(path).fileName());
    if (const auto done = m_services.actions.restoreFromFile(*bytes, name); !done)
        m_services.report(done.problem());
}

} // namespace zax::presets
