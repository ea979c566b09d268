#pragma once
// A preset file (".preset", 8,192 bytes): one preset as the four flash blocks of preset 1,
// sections 0…3, whatever slot it was saved from, so it loads into any slot.

#include "protocol/Bytes.h"
#include "protocol/ParameterImage.h"

#include <string>

namespace zax {

inline constexpr std::size_t kPresetFileSize = 8192;

Bytes encodePresetFile(const ConfigMap& image);

enum class PresetFileError { None, TooShort, Damaged };

struct PresetFileRead {
    ConfigMap image;         // the decoded preset when error is None
    PresetFileError error = PresetFileError::None;
    int damagedBlock = -1;   // first block (0…3) whose checksum fails
};

// Decodes the first 8,192 bytes: the default preset overlaid with block s mapped onto its
// section by position in the file (block ids and sequences are not examined). A file whose
// blocks fail their checksum is damaged and refused whole, so a corrupted file never reaches a
// preset slot; files written by this program or the device always pass.
PresetFileRead readPresetFile(ByteSpan file);
std::string describe(PresetFileError e, int damagedBlock = -1);

} // namespace zax
