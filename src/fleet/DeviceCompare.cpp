#include "fleet/DeviceCompare.h"

#include "presets/PresetFile.h"
#include "protocol/DeviceModel.h"

#include <algorithm>
#include <utility>

namespace zax::fleet {

std::vector<FieldDifference> compareStates(const DeviceState& a, const DeviceState& b)
{
    // A preset file carries no configuration: both sides are then read with the same one, so
    // only the channels are compared.
    const bool withConfig = a.config && b.config;
    const GlobalConfig shared = a.config ? *a.config : b.config ? *b.config : GlobalConfig{};
    auto differences =
        differingFields(a.image, withConfig ? *a.config : shared, b.image, withConfig ? *b.config : shared);
    // The configuration's file name records the last backup or restore ("s" or "l" and the file's
    // name), which every backup changes: a record of where the settings went, not a setting.
    std::erase_if(differences, [](const FieldDifference& d) { return d.key == "config.filename"; });
    return differences;
}

DeviceState stateOfBackupImage(const BackupImage& image)
{
    DeviceModel model;
    restoreIntoModel(image, "", model);
    // The configuration as it was backed up, not as a restore would rename its file.
    model.config = image.header().config;
    openOffline(image, model);
    return DeviceState{model.live, model.config};
}

StateFileRead stateOfBackup(ByteSpan file)
{
    BackupFileRead r = readBackupFile(file);
    StateFileRead out;
    out.version = r.version;
    switch (r.error) {
    case BackupFileError::None:
        out.state = stateOfBackupImage(r.image);
        break;
    case BackupFileError::TooShort: out.error = StateFileError::TooShort; break;
    case BackupFileError::WrongVersion: out.error = StateFileError::WrongVersion; break;
    case BackupFileError::NoBlocks: out.error = StateFileError::NoBlocks; break;
    case BackupFileError::Damaged:
        out.error = StateFileError::Damaged;
        out.check = std::move(r.check);
        break;
    }
    return out;
}

StateFileRead stateOfPreset(ByteSpan file)
{
    PresetFileRead r = readPresetFile(file);
    StateFileRead out;
    out.damagedBlock = r.damagedBlock;
    out.fault = r.fault;
    switch (r.error) {
    case PresetFileError::None: out.state = DeviceState{r.image, std::nullopt}; break;
    case PresetFileError::TooShort: out.error = StateFileError::TooShort; break;
    case PresetFileError::TooLong: out.error = StateFileError::TooLong; break;
    case PresetFileError::Damaged: out.error = StateFileError::Damaged; break;
    case PresetFileError::Malformed: out.error = StateFileError::Malformed; break;
    }
    return out;
}

bool copyableKey(std::string_view key)
{
    return !key.starts_with("config.");
}

std::vector<CompareGroup> groupByChannel(const std::vector<FieldDifference>& differences)
{
    std::vector<CompareGroup> groups;
    for (const FieldDifference& d : differences) {
        const changes::KeyChannel channel = changes::keyChannel(d.key);
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const CompareGroup& g) { return g.channel == channel; });
        if (group == groups.end())
            group = groups.insert(groups.end(), CompareGroup{channel, {}});
        group->fields.push_back(d);
    }
    // The kinds are declared in display order: device, master, inputs, outputs.
    std::stable_sort(groups.begin(), groups.end(), [](const CompareGroup& x, const CompareGroup& y) {
        return std::pair(x.channel.kind, x.channel.number) < std::pair(y.channel.kind, y.channel.number);
    });
    return groups;
}

} // namespace zax::fleet
