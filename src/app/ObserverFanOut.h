#pragma once
// The link reports to one observer; the window hands each report to every part that shows
// something of it (the window itself, the header bar, each page), in the order they were added.
// A page that a later part of the program brings implements the events it needs and is added here.

#include "link/LinkObserver.h"

#include <vector>

namespace zax::app {

class ObserverFanOut : public link::LinkObserver {
public:
    void add(link::LinkObserver* o) { m_observers.push_back(o); }

    void linkUp() override;
    void linkDown(bool userDisconnected) override;
    void deviceIdentityReset() override;
    void captionChanged(const std::string& caption) override;
    void parameterLoginCleared() override;
    void connecting(const link::DeviceData& row, std::uint16_t controlPort) override;
    void disconnected() override;
    void statusReceived(const NotStorageCmd& status) override;
    void metersChanged(const std::array<MeterPair, 32>& meters) override;
    void runningTimeChanged(const std::string& text) override;
    void imageChanged(const ChangedOffsets& offsets) override;
    void configurationReceived() override;
    void loginAnswer(link::LoginKind kind, bool accepted) override;
    void currentPresetChanged(int preset) override;
    void synchronisationComplete() override;
    void closeChannelPanels() override;
    void availablePresetsChanged() override;
    void transferProgress(int maximum, int position, bool visible) override;
    void mainWindowEnabled(bool enabled) override;
    void transferText(const std::string& text) override;
    void transferFinished(bool success) override;
    void backupOpenedOffline(const BackupImage& image) override;
    void probeText(const std::string& text) override;
    void debugRecords(const std::vector<DebugRecord>& records) override;
    void logButtonEnabled(bool enabled) override;
    void eventLogUpdated() override;
    void message(const std::string& utf8) override;

private:
    std::vector<link::LinkObserver*> m_observers;
};

} // namespace zax::app
