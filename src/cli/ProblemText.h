#pragma once
// zaxctl's own words for what the link and the file readers report as codes and values: one line
// of plain English each, with the real reason, for standard error and the JSON summaries.

#include "link/Problem.h"
#include "presets/BackupCheck.h"
#include "presets/BackupImage.h"
#include "presets/PresetFile.h"

#include <QString>
#include <QStringList>

namespace zax::cli {

QString problemText(const link::Problem& p);
// Why a file was not written or read: "no space left on the device", "permission denied", or the
// system's own words; "written" for a file that was.
QString fileResultText(const link::FileResult& f);
// What keeps a block from being used: "fails its checksum", "is blank" …
QString blockFaultText(BlockFault f);
// Why a preset file was refused; empty for None.
QString presetFileErrorText(PresetFileError e, int damagedBlock, BlockFault fault);
// Why a backup file was refused; empty for None.
QString backupFileErrorText(BackupFileError e);
// One line for each thing the check found: "slot 5 (preset 2 section 1) fails its checksum",
// "preset 3 is offered but the image holds no sound section of it", …; none for a sound image.
QStringList backupCheckLines(const BackupCheck& check);

} // namespace zax::cli
