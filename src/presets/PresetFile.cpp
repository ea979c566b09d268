/*
 * Writes a preset as four sealed blocks of preset 1 back to back, and reads such a file by
 * checking all four blocks before decoding any of them.
 */
#include "presets/PresetFile.h"

#include "presets/ParamBlock.h"

#include <algorithm>

namespace zax {

Bytes encodePresetFile(const ConfigMap& image)
{
    Bytes file;
    file.reserve(kPresetFileSize);
    for (int s = 0; s < kSectionsPerPreset; ++s) {
        const ParamBlock b = ParamBlock::encodePreset(image, 1, s);
        file.insert(file.end(), b.bytes.begin(), b.bytes.end());
    }
    return file;
}

PresetFileRead readPresetFile(ByteSpan file)
{
    PresetFileRead r;
    if (file.size() != kPresetFileSize) {
        r.error = file.size() < kPresetFileSize ? PresetFileError::TooShort : PresetFileError::TooLong;
        return r;
    }
    for (int s = 0; s < kSectionsPerPreset; ++s) {
        const BlockFault fault = checkPresetBlock(file.subspan(static_cast<std::size_t>(s) * kParamBlockSize, kParamBlockSize), s);
        if (fault != BlockFault::None) {
            // Only a checksum failure counts as damage; the first refused block ends the loop, so
            // later blocks are not examined.
            r.error = fault == BlockFault::Checksum ? PresetFileError::Damaged : PresetFileError::Malformed;
            r.damagedBlock = s;
            r.fault = fault;
            return r;
        }
    }
    // Decoding starts from the default preset, so anything a block's field table does not describe
    // keeps its default value.
    r.image = defaultPreset();
    for (int s = 0; s < kSectionsPerPreset; ++s)
        decodeSection(file.subspan(static_cast<std::size_t>(s) * kParamBlockSize, kParamBlockSize), s, r.image);
    return r;
}

} // namespace zax
