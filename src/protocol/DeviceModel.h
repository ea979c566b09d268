#pragma once
// Everything the application knows of the linked device: the live image the controls show and
// the interpreter writes, the preset store, the configuration and identity blocks, and the
// current preset. One instance is owned by the main window (or the command-line tool) and handed
// down by reference; nothing of it is global.

#include "protocol/DeviceBlocks.h"
#include "protocol/ParameterImage.h"

#include <array>

namespace zax {

class DeviceModel {
public:
    DeviceModel() { resetImages(); }

    ConfigMap live;
    std::array<ConfigMap, kPresetCount> presets; // presets 1…8 at index 0…7
    GlobalConfig config;
    DeviceInfoBlock info;
    bool configReceived = false;
    // Set while the user interface copies the image into its controls: programmatic control
    // changes must not produce commands, so every sender checks it.
    bool refreshFlag = false;

    int currentPreset() const { return m_currentPreset; }
    // 1…8; other values are ignored
    void setCurrentPreset(int n)
    {
        if (n >= 1 && n <= kPresetCount)
            m_currentPreset = n;
    }

    ConfigMap& preset(int n) { return presets[static_cast<std::size_t>(n - 1)]; }
    const ConfigMap& preset(int n) const { return presets[static_cast<std::size_t>(n - 1)]; }

    void storeLiveInto(int n) { preset(n) = live; }
    void loadLiveFrom(int n) { live = preset(n); }

    // Start-up state: the live image and every preset slot hold the default preset.
    void resetImages()
    {
        live = defaultPreset();
        presets.fill(live);
    }

private:
    int m_currentPreset = 1;
};

// Sets `refreshFlag` for the lifetime of a refresh and restores the previous value after it.
class RefreshGuard {
public:
    explicit RefreshGuard(DeviceModel& m) : m_model(m), m_previous(m.refreshFlag) { m.refreshFlag = true; }
    ~RefreshGuard() { m_model.refreshFlag = m_previous; }
    RefreshGuard(const RefreshGuard&) = delete;
    RefreshGuard& operator=(const RefreshGuard&) = delete;

private:
    DeviceModel& m_model;
    bool m_previous;
};

} // namespace zax
