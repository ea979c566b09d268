/*
 * Turns the link's problem records, file-write results and the preset and backup file error codes
 * into English sentences for the command line. problemText switches on the problem code. Some
 * cases build the sentence directly; others hand off to fileResultText, presetFileErrorText or
 * backupFileErrorText. backupCheckLines gives one line per finding of a backup check, using the
 * same block-fault wording as the preset file messages.
 */
#include "cli/ProblemText.h"

namespace zax::cli {

namespace {

// Upper-case hex, zero-padded to eight digits: 0x1A2B gives "00001A2B".
QString hex8(std::uint32_t v)
{
    return QString::number(v, 16).toUpper().rightJustified(8, QChar('0'));
}

// The first case that fits wins. A count of 1 names the one slot; a larger count gives the count
// and the first slot. Otherwise a positive preset means a preset with no sound section, and
// anything left is a configuration mismatch. Count 3 with block 5 gives "3 blocks fail their
// checks, the first in slot 5".
QString backupDamage(const link::Problem& p)
{
    if (p.count == 1)
        return QString("the block in slot %1 fails its checks").arg(p.block);
    if (p.count > 1)
        return QString("%1 blocks fail their checks, the first in slot %2").arg(p.count).arg(p.block);
    if (p.preset > 0)
        return QString("preset %1 is offered but the file holds no sound section of it").arg(p.preset);
    return QString("its configuration differs from the configuration block in slot %1").arg(p.block);
}

// Describes what a block id holds as identifyBlock classifies it. An unknown id is shown in
// decimal.
QString slotContent(std::uint32_t id)
{
    const BlockIdentity held = identifyBlock(id);
    switch (held.kind) {
    case BlockIdentity::Kind::PresetSection:
        return QString("preset %1 section %2").arg(held.preset).arg(held.section);
    case BlockIdentity::Kind::Configuration:
        return "configuration";
    case BlockIdentity::Kind::Unknown:
        break;
    }
    return QString("unknown id %1").arg(id);
}

} // namespace

// FileFailure::Other, and any value not listed, falls through to the system's detail text, or to a
// fixed sentence when the detail is empty.
QString fileResultText(const link::FileResult& f)
{
    switch (f.failure) {
    case link::FileFailure::None:
        return "written";
    case link::FileFailure::NoSpace:
        return "no space left on the device";
    case link::FileFailure::PermissionDenied:
        return "permission denied";
    case link::FileFailure::NoSuchFolder:
        return "the folder does not exist";
    case link::FileFailure::NotAFile:
        return "not a regular file";
    case link::FileFailure::Other:
        break;
    }
    return f.detail.empty() ? QString("the system refused the file") : QString::fromStdString(f.detail);
}

// Codes without a case here end in "unknown problem".
QString problemText(const link::Problem& p)
{
    using link::ProblemCode;
    const QString path = QString::fromStdString(p.path);
    switch (p.code) {
    case ProblemCode::DeviceBusy:
        return "the device is busy with a transfer";
    case ProblemCode::NotLinked:
        return "no device is linked";
    case ProblemCode::IncompatibleFirmware:
        return QString("the device's firmware (version mark %1) does not fit this program (version %2); update the program")
            .arg(QString::fromStdString(p.mark), hex8(p.hostVersion));
    case ProblemCode::ConnectionPoolFull:
        return "the device already serves 16 hosts";
    case ProblemCode::BindFailed:
        return "the control socket could not be opened on the local adapter";
    case ProblemCode::FileNotWritten:
        return QString("cannot write %1: %2").arg(path, fileResultText(p.file));
    case ProblemCode::FileNotReadable:
        return QString("cannot open %1: %2").arg(path, fileResultText(p.file));
    case ProblemCode::PresetFileTooShort:
        // The too-short and too-long messages read neither the block nor the fault, so None is
        // passed.
        return presetFileErrorText(PresetFileError::TooShort, p.block, BlockFault::None);
    case ProblemCode::PresetFileTooLong:
        return presetFileErrorText(PresetFileError::TooLong, p.block, BlockFault::None);
    case ProblemCode::PresetFileDamaged:
        return presetFileErrorText(PresetFileError::Damaged, p.block, BlockFault::Checksum);
    case ProblemCode::PresetFileMalformed:
        // Built here with the block number, rather than through presetFileErrorText's Malformed
        // wording.
        return QString("the preset file is damaged (block %1 holds no preset section); nothing was loaded").arg(p.block);
    case ProblemCode::BackupFileTooShort:
        return backupFileErrorText(BackupFileError::TooShort);
    case ProblemCode::BackupFileWrongVersion:
        return QString("the backup file has format version %1, which this program does not read").arg(p.version);
    case ProblemCode::BackupFileNoBlocks:
        return "the backup file is damaged: its flash image holds no configuration or preset block; nothing was restored";
    case ProblemCode::BackupFileDamaged:
        return QString("the backup file is damaged: %1; nothing was restored").arg(backupDamage(p));
    case ProblemCode::ConfigurationTableMissing:
        return "the device sent its configuration without the hardware table";
    case ProblemCode::NoAvailablePreset:
        return "at least one preset stays available";
    case ProblemCode::InvalidPreset:
        return "presets are numbered 1 to 8";
    }
    return "unknown problem";
}

QString blockFaultText(BlockFault f)
{
    switch (f) {
    case BlockFault::None:
        return {};
    case BlockFault::Checksum:
        return "fails its checksum";
    case BlockFault::Blank:
        return "is blank";
    case BlockFault::WrongId:
        return "does not hold the preset section expected there";
    case BlockFault::FieldTable:
        return "has no usable field table";
    }
    return {};
}

// For Malformed, a fault of None reads "is no preset section"; any other fault uses
// blockFaultText. Block 4 with WrongId gives "the preset file is damaged (block 4 does not hold
// the preset section expected there); nothing was loaded".
QString presetFileErrorText(PresetFileError e, int damagedBlock, BlockFault fault)
{
    switch (e) {
    case PresetFileError::None:
        return {};
    case PresetFileError::TooShort:
        return "read error: a preset file holds 8192 bytes";
    case PresetFileError::TooLong:
        return "the file is larger than a preset file (8192 bytes): not a preset file; nothing was loaded";
    case PresetFileError::Damaged:
        return QString("the preset file is damaged (block %1 fails its checksum); nothing was loaded").arg(damagedBlock);
    case PresetFileError::Malformed:
        return QString("the preset file is damaged (block %1 %2); nothing was loaded")
            .arg(damagedBlock)
            .arg(fault == BlockFault::None ? QString("is no preset section") : blockFaultText(fault));
    }
    return {};
}

QString backupFileErrorText(BackupFileError e)
{
    switch (e) {
    case BackupFileError::None:
        return {};
    case BackupFileError::TooShort:
        return "read error: a backup file holds 133560 bytes";
    case BackupFileError::WrongVersion:
        return "the backup file has a format version this program does not read";
    case BackupFileError::NoBlocks:
        return "the backup file is damaged: its flash image holds no configuration or preset block";
    case BackupFileError::Damaged:
        return "the backup file is damaged: its flash image fails its checks";
    }
    return {};
}

// Lines come in a fixed order: skipped blocks, then presets with no sound section, then the
// configuration mismatch if configDiffers holds a slot. A check with no findings gives an empty
// list.
QStringList backupCheckLines(const BackupCheck& check)
{
    QStringList lines;
    for (const SkippedBlock& s : check.skipped)
        lines << QString("slot %1 (%2) %3").arg(s.slot).arg(slotContent(s.id), blockFaultText(s.fault));
    for (int p : check.emptyPresets)
        lines << QString("preset %1 is offered but the image holds no sound section of it").arg(p);
    if (check.configDiffers)
        lines << QString("the configuration in the header differs from the configuration block in slot %1").arg(*check.configDiffers);
    return lines;
}

} // namespace zax::cli
