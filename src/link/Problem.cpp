/*
 * Turns FileResult and Problem values into English sentences. describe(Problem) chooses a text by
 * code and inserts the fields that code carries; the file problems nest describe(FileResult) for
 * their reason. The sizes and counts in the texts restate the limits that the codes stand for.
 */
#include "link/Problem.h"

#include <cstdio>

namespace zax::link {

namespace {
// The result is eight uppercase hex digits with zero padding, and the ninth byte holds the
// terminating NUL. For example, 0x1A2B becomes "00001A2B".
std::string hex8(std::uint32_t v)
{
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}
} // namespace

// When the failure is None, this returns "written" instead of a reason.
std::string describe(const FileResult& f)
{
    std::string why;
    switch (f.failure) {
    case FileFailure::None:
        return "written";
    case FileFailure::NoSpace:
        why = "no space left on the device";
        break;
    case FileFailure::PermissionDenied:
        why = "permission denied";
        break;
    case FileFailure::NoSuchFolder:
        why = "the folder does not exist";
        break;
    case FileFailure::NotAFile:
        why = "not a regular file";
        break;
    case FileFailure::Other:
        // The system's own detail text is used when there is one, with a fixed sentence otherwise.
        why = f.detail.empty() ? std::string("the system refused the file") : f.detail;
        return why;
    }
    return why;
}

std::string describe(const Problem& p)
{
    switch (p.code) {
    case ProblemCode::DeviceBusy:
        return "the device is busy with a transfer";
    case ProblemCode::NotLinked:
        return "no device is linked";
    case ProblemCode::IncompatibleFirmware:
        // The device's mark is shown exactly as it was stored, while our own version is formatted
        // by hex8.
        return "the device's firmware (version mark " + p.mark + ") does not fit this program (version " + hex8(p.hostVersion)
            + "); update the program";
    case ProblemCode::ConnectionPoolFull:
        return "the device already serves 16 hosts";
    case ProblemCode::BindFailed:
        return "the control socket could not be opened on the local adapter";
    case ProblemCode::FileNotWritten:
        // The path is followed by the file reason. For example, NoSpace on "a.bin" gives "cannot
        // write a.bin: no space left on the device".
        return "cannot write " + p.path + ": " + describe(p.file);
    case ProblemCode::FileNotReadable:
        return "cannot open " + p.path + ": " + describe(p.file);
    case ProblemCode::PresetFileTooShort:
        return "read error: a preset file holds 8192 bytes";
    case ProblemCode::PresetFileTooLong:
        return "the file is larger than a preset file (8192 bytes): not a preset file; nothing was loaded";
    case ProblemCode::PresetFileDamaged:
        return "the preset file is damaged (block " + std::to_string(p.block) + " fails its checksum); nothing was loaded";
    case ProblemCode::PresetFileMalformed:
        return "the preset file is damaged (block " + std::to_string(p.block) + " holds no preset section); nothing was loaded";
    case ProblemCode::BackupFileTooShort:
        return "read error: a backup file holds 133560 bytes";
    case ProblemCode::BackupFileWrongVersion:
        return "the backup file has format version " + std::to_string(p.version) + ", which this program does not read";
    case ProblemCode::BackupFileNoBlocks:
        return "the backup file is damaged: its flash image holds no configuration or preset block; nothing was restored";
    case ProblemCode::BackupFileDamaged: {
        std::string why;
        // The fields are tested in this order: count 1, then count above 1, then a preset above
        // zero, and otherwise a configuration mismatch. For example, count 3 with block 5 gives "3
        // blocks fail their checks, the first in slot 5".
        if (p.count == 1)
            why = "the block in slot " + std::to_string(p.block) + " fails its checks";
        else if (p.count > 1)
            why = std::to_string(p.count) + " blocks fail their checks, the first in slot " + std::to_string(p.block);
        else if (p.preset > 0)
            why = "preset " + std::to_string(p.preset) + " is offered but the file holds no sound section of it";
        else
            why = "its configuration differs from the configuration block in slot " + std::to_string(p.block);
        return "the backup file is damaged: " + why + "; nothing was restored";
    }
    case ProblemCode::ConfigurationTableMissing:
        return "the device sent its configuration without the hardware table";
    case ProblemCode::NoAvailablePreset:
        return "at least one preset stays available";
    case ProblemCode::InvalidPreset:
        return "presets are numbered 1 to 8";
    }
    // This is reached only for a code value outside the cases above.
    return "unknown problem";
}

} // namespace zax::link
