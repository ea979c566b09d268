#include "app/MessageTable.h"

#include "app/PageServices.h"

namespace zax::app {

QString MessageTable::fileFailed()
{
    return tr("打开文件失败");
}

QString MessageTable::text(const link::Problem& p)
{
    using link::ProblemCode;
    switch (p.code) {
    case ProblemCode::DeviceBusy:
        return tr("设备忙");
    case ProblemCode::NotLinked:
        // Reading the event log is the only action that needs a link and says so.
        return tr("未联机，无法获取日志");
    case ProblemCode::IncompatibleFirmware:
        return tr("版本不兼容，请更新软件。\n上位机版本：%1，下位机版本：%2")
            .arg(QString::number(p.hostVersion, 16).toUpper().rightJustified(8, QChar('0')),
                 QString::fromStdString(p.mark));
    case ProblemCode::ConnectionPoolFull:
        return tr("下位机连接池已满（16）");
    case ProblemCode::FileNotWritten:
    case ProblemCode::FileNotReadable:
        return fileFailed();
    case ProblemCode::BackupFileWrongVersion:
        return tr("文件版本不兼容");
    case ProblemCode::ConfigurationTableMissing:
        return tr("读取配置表失败");
    case ProblemCode::PresetFileTooShort:
    case ProblemCode::PresetFileTooLong:
    case ProblemCode::PresetFileDamaged:
    case ProblemCode::BackupFileTooShort:
    case ProblemCode::BackupFileDamaged:
        return QString::fromStdString(link::describe(p));
    case ProblemCode::PresetFileMalformed:
        return tr("The preset file is damaged (block %1 holds no preset section); nothing was loaded.").arg(p.block);
    case ProblemCode::BackupFileNoBlocks:
        return tr("The backup file is damaged: it holds no configuration or preset block; nothing was restored.");
    case ProblemCode::BindFailed:        // logged; the next discovery answer tries again
    case ProblemCode::NoAvailablePreset: // the ticks simply go back
    case ProblemCode::InvalidPreset:
        return {};
    }
    return {};
}

QString MessageTable::transferText(link::TransferKind kind)
{
    switch (kind) {
    case link::TransferKind::Backup:
        return QStringLiteral("SAVE TO FILE......");
    case link::TransferKind::Restore:
    case link::TransferKind::PresetLoad:
        return QStringLiteral("LOAD FROM FILE......");
    case link::TransferKind::None:
        break;
    }
    return {};
}

QString MessageTable::linkedTo(const QString& deviceName)
{
    return deviceName.isEmpty() ? tr("Linked") : tr("Linked to %1").arg(deviceName);
}

QString MessageTable::linkLost()
{
    return tr("Link lost, retrying…");
}

QString MessageTable::linkRegained()
{
    return tr("Link regained");
}

QString MessageTable::disconnected()
{
    return tr("Disconnected");
}

QString MessageTable::transferFinished(link::TransferKind kind, const link::TransferOutcome& outcome)
{
    using Result = link::TransferOutcome::Result;
    switch (kind) {
    case link::TransferKind::Backup:
        if (outcome.result == Result::FileNotWritten)
            return tr("Backup failed: the file could not be written");
        return outcome.ok() ? tr("Backup finished") : tr("Backup failed: the device stopped answering");
    case link::TransferKind::Restore:
        return outcome.ok() ? tr("Restore finished; the device restarts")
                            : tr("Restore failed: the device stopped answering");
    case link::TransferKind::PresetLoad:
        return outcome.ok() ? tr("Preset file loaded into the device")
                            : tr("Preset file not loaded: the device stopped answering");
    case link::TransferKind::None:
        break;
    }
    return {};
}

QString MessageTable::presetSavedToFile(int preset, const QString& fileName, bool written)
{
    return written ? tr("Preset %1 saved to %2").arg(preset).arg(fileName)
                   : tr("Preset %1 not saved: the file could not be written").arg(preset);
}

QString MessageTable::backupOpened(const QString& serialNumber)
{
    return tr("Backup of %1 opened").arg(serialNumber);
}

void PageServices::report(const link::Problem& p) const
{
    const QString t = MessageTable::text(p);
    if (!t.isEmpty() && showMessage)
        showMessage(t);
}

} // namespace zax::app
