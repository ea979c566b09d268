/*
 * Maps link problems, transfer kinds and transfer outcomes to translated user texts. Each function
 * is a static lookup that returns a QString, and an empty string means the console shows nothing.
 * PageServices::report also lives here: it turns a problem into text and passes it on only when
 * both the text and the callback exist.
 */
#include "app/MessageTable.h"

#include "app/PageServices.h"

namespace zax::app {

QString MessageTable::fileFailed()
{
    return tr("打开文件失败");
}

// What is wrong with a damaged backup file: the blocks that fail their checks, an offered preset
// without its sound section, or a header that is not the image's configuration.
QString MessageTable::backupDamaged(const link::Problem& p)
{
    // Block failures take precedence over the other two causes. With a count of 0, a preset above
    // 0 selects the missing sound section; otherwise the header mismatch is reported.
    if (p.count == 1)
        return tr("备份文件已损坏：槽 %1 中的块未通过校验；未恢复任何内容").arg(p.block);
    if (p.count > 1)
        return tr("备份文件已损坏：%n 个块未通过校验，第一个在槽 %1；未恢复任何内容", nullptr, p.count).arg(p.block);
    if (p.preset > 0)
        return tr("备份文件已损坏：提供了 Preset %1，但文件中没有它的声音数据段；未恢复任何内容").arg(p.preset);
    return tr("备份文件已损坏：其配置与槽 %1 中的配置块不同；未恢复任何内容").arg(p.block);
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
        // The host version is printed as eight upper-case hex digits, zero-padded on the left, so
        // 0x1A2B becomes 00001A2B. The device side is shown from p.mark as it stands.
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
        return tr("读取错误：Preset 文件应有 8192 字节");
    case ProblemCode::PresetFileTooLong:
        return tr("文件大于 Preset 文件（8192 字节），不是 Preset 文件；未载入任何内容");
    case ProblemCode::PresetFileDamaged:
        return tr("Preset 文件已损坏（第 %1 块校验和错误）；未载入任何内容").arg(p.block);
    case ProblemCode::PresetFileMalformed:
        return tr("Preset 文件已损坏（第 %1 块不含 Preset 数据段）；未载入任何内容。").arg(p.block);
    case ProblemCode::BackupFileTooShort:
        return tr("读取错误：备份文件应有 133560 字节");
    case ProblemCode::BackupFileDamaged:
        return backupDamaged(p);
    case ProblemCode::BackupFileNoBlocks:
        return tr("备份文件已损坏：其中没有配置块或 Preset 块；未恢复任何内容。");
    // These three problems yield an empty text, so report shows no message box for them.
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
        return tr("SAVE TO FILE......");
    case link::TransferKind::Restore:
    // Restore and preset loading share one text, since both send a file to the device.
    case link::TransferKind::PresetLoad:
        return tr("LOAD FROM FILE......");
    case link::TransferKind::None:
        break;
    }
    return {};
}

QString MessageTable::linkedTo(const QString& deviceName)
{
    return deviceName.isEmpty() ? tr("已联机") : tr("已联机：%1").arg(deviceName);
}

QString MessageTable::linkLost()
{
    return tr("联机中断，正在重试…");
}

QString MessageTable::linkRegained()
{
    return tr("联机已恢复");
}

QString MessageTable::disconnected()
{
    return tr("已断开");
}

QString MessageTable::transferFinished(link::TransferKind kind, const link::TransferOutcome& outcome)
{
    using Result = link::TransferOutcome::Result;
    switch (kind) {
    case link::TransferKind::Backup:
        // The unwritable file is checked before ok(), so it is not reported as the device ceasing
        // to answer.
        if (outcome.result == Result::FileNotWritten)
            return tr("备份失败：无法写入文件");
        return outcome.ok() ? tr("备份完成") : tr("备份失败：设备停止应答");
    case link::TransferKind::Restore:
        return outcome.ok() ? tr("恢复完成；设备将重新启动")
                            : tr("恢复失败：设备停止应答");
    case link::TransferKind::PresetLoad:
        return outcome.ok() ? tr("Preset 文件已载入设备")
                            : tr("Preset 文件未载入：设备停止应答");
    case link::TransferKind::None:
        break;
    }
    return {};
}

QString MessageTable::presetSavedToFile(int preset, const QString& fileName, bool written)
{
    return written ? tr("Preset %1 已保存到 %2").arg(preset).arg(fileName)
                   : tr("Preset %1 未保存：无法写入文件").arg(preset);
}

QString MessageTable::backupOpened(const QString& serialNumber)
{
    return tr("已打开 %1 的备份").arg(serialNumber);
}

void PageServices::report(const link::Problem& p) const
{
    const QString t = MessageTable::text(p);
    // An empty text and an unset showMessage callback both leave the user untold; nothing else is
    // done with the problem here.
    if (!t.isEmpty() && showMessage)
        showMessage(t);
}

} // namespace zax::app
