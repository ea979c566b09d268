#pragma once
// A preset file (".preset", 8,192 bytes): one preset as the four flash blocks of preset 1,
// sections 0…3, whatever slot it was saved from, so it loads into any slot.

#include "presets/ParamBlock.h"
#include "protocol/Bytes.h"
#include "protocol/ParameterImage.h"

namespace zax {

inline constexpr std::size_t kPresetFileSize = 8192;

Bytes encodePresetFile(const ConfigMap& image);

// Damaged: a block fails its checksum. Malformed: a block adds up but is no preset section (a
// blank block, a block of another section, a field table that cannot describe its records).
// TooLong: more than 8,192 bytes, so not a preset file whatever its start holds.
enum class PresetFileError { None, TooShort, TooLong, Damaged, Malformed };

struct PresetFileRead {
    ConfigMap image;         // the decoded preset when error is None
    PresetFileError error = PresetFileError::None;
    int damagedBlock = -1;   // first block (0…3) refused
    BlockFault fault = BlockFault::None; // what is wrong with it
};

// Decodes the 8,192 bytes of a file of exactly that size: the default preset overlaid with block s mapped onto its
// section by position in the file. A block may carry the id of any preset, but only of section s,
// and any sequence. A file with a block that fails its checksum or is no preset section is
// refused whole, so a corrupted or blank file never reaches a preset slot; files written by this
// program or the device always pass.
PresetFileRead readPresetFile(ByteSpan file);

} // namespace zax
