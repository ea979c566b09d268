#pragma once
// Why something did not happen, as a code and the values that explain it. The link and the file
// writers produce these; the console turns them into its own texts, zaxctl into English lines with
// the real reason. Nothing here is worded for the user.

#include <cstdint>
#include <string>
#include <utility>

namespace zax::link {

// Why a file could not be written or read.
enum class FileFailure { None, NoSpace, PermissionDenied, NoSuchFolder, NotAFile, Other };

struct FileResult {
    FileFailure failure = FileFailure::None;
    std::string detail; // the system's own description, for "other" failures and logs

    bool ok() const { return failure == FileFailure::None; }
    static FileResult success() { return {}; }
    static FileResult failed(FileFailure f, std::string why = {}) { return {f, std::move(why)}; }
};

enum class ProblemCode {
    DeviceBusy,                // a flash transfer is pending
    NotLinked,                 // the action needs a link
    IncompatibleFirmware,      // `mark` is the device's version in hex, `hostVersion` ours
    ConnectionPoolFull,        // the device serves 16 hosts already
    BindFailed,                // the control socket could not be opened on the adapter
    FileNotWritten,            // `path`, `file`
    FileNotReadable,           // `path`, `file` (its detail says why)
    PresetFileTooShort,        // fewer than 8,192 bytes
    PresetFileTooLong,         // more than 8,192 bytes: not a preset file
    PresetFileDamaged,         // `block` fails its checksum
    PresetFileMalformed,       // `block` adds up but holds no preset section (blank, wrong id, no field table)
    BackupFileTooShort,        // fewer than 133,560 bytes
    BackupFileWrongVersion,    // `version` found
    BackupFileNoBlocks,        // the flash image holds no configuration or preset block
    BackupFileDamaged,         // `count` blocks fail their checks, the first in slot `block`; or offered
                               // `preset` has no sound section; or the header differs from slot `block`
    ConfigurationTableMissing, // the device's configuration came without its hardware table
    NoAvailablePreset,         // every preset would be unavailable
    InvalidPreset,             // a preset number outside 1…8
};

struct Problem {
    ProblemCode code = ProblemCode::DeviceBusy;
    std::string path;
    FileResult file;
    std::string mark;
    std::uint32_t hostVersion = 0;
    std::uint32_t version = 0;
    int block = -1;
    int count = 0;
    int preset = 0;

    static Problem of(ProblemCode c)
    {
        Problem p;
        p.code = c;
        return p;
    }
    static Problem fileNotWritten(std::string path, FileResult file)
    {
        Problem p = of(ProblemCode::FileNotWritten);
        p.path = std::move(path);
        p.file = std::move(file);
        return p;
    }
};

// The result of an action: done, or the problem that kept it from being done.
class Outcome {
public:
    Outcome() = default;
    Outcome(Problem p) : m_failed(true), m_problem(std::move(p)) {} // NOLINT: a problem is a failed outcome

    static Outcome done() { return {}; }
    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Problem& problem() const { return m_problem; }

private:
    bool m_failed = false;
    Problem m_problem;
};

} // namespace zax::link
