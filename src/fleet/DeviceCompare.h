#pragma once
// Comparing two device states (a device's live state, a backup's current preset and configuration,
// or a preset file's channels): the fields in which they differ, how files become such states, and
// the differences grouped by the channel they belong to. The console's comparison and `zaxctl diff`
// share these rules, so they never disagree about what differs.

#include "changes/KeyCaption.h"
#include "presets/BackupImage.h"
#include "presets/ParamBlock.h"
#include "protocol/Bytes.h"
#include "protocol/DeviceBlocks.h"
#include "protocol/ParameterImage.h"
#include "protocol/ValueReadback.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zax::fleet {

struct DeviceState {
    ConfigMap image;
    std::optional<GlobalConfig> config; // none for a preset file
};

// The fields in which `b` differs from `a` (before: a's value, after: b's), in the order of allKeys.
// When one side has no configuration both are read with the same one, so only the channels are
// compared. The configuration's file name is left out.
std::vector<FieldDifference> compareStates(const DeviceState& a, const DeviceState& b);

// ---- reading files -----------------------------------------------------------------------------

// TooShort / TooLong: not the size of that kind of file. WrongVersion: a backup of another format
// version. NoBlocks: a backup holding neither a configuration nor a preset block. Damaged: blocks
// that fail their checks. Malformed: a preset file's block that adds up but is no preset section.
enum class StateFileError { None, TooShort, TooLong, WrongVersion, NoBlocks, Damaged, Malformed };

struct StateFileRead {
    std::optional<DeviceState> state; // present exactly when error is None
    StateFileError error = StateFileError::None;
    std::uint32_t version = 0;           // a backup's format version, for WrongVersion
    BackupCheck check;                   // what makes a Damaged backup unsound
    int damagedBlock = -1;               // a Damaged or Malformed preset file's first refused block (0…3)
    BlockFault fault = BlockFault::None; // and what is wrong with it

    bool ok() const { return state.has_value(); }
};

// The state a backup holds: its current preset as the live image, and the configuration as it was
// backed up (not as a restore would rename its file).
DeviceState stateOfBackupImage(const BackupImage& image);
// A backup file (its first 133,560 bytes), refused as readBackupFile refuses it.
StateFileRead stateOfBackup(ByteSpan file);
// A preset file of exactly 8,192 bytes: its channels, no configuration.
StateFileRead stateOfPreset(ByteSpan file);

// ---- what a copy may take ----------------------------------------------------------------------

// Whether a copy from one state onto a device may set `key`: the configuration (names, addresses,
// passwords, key functions, locks, the channel names shared by all presets) belongs to the device
// and is never copied.
bool copyableKey(std::string_view key);

// ---- grouping for display ----------------------------------------------------------------------

struct CompareGroup {
    changes::KeyChannel channel;
    std::vector<FieldDifference> fields;
};

// The differences by the channel their key belongs to: the device's configuration first, then the
// master, the inputs and the outputs by number; fields keep their order within a channel. Only
// channels with differences appear.
std::vector<CompareGroup> groupByChannel(const std::vector<FieldDifference>& differences);

} // namespace zax::fleet
