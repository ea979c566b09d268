#pragma once
// The link reports to one LinkEvents; the hub hands each report to every listener of its topic,
// in the order they subscribed. A part of the user interface subscribes with the topic
// interfaces it implements and hears nothing else.

#include "link/LinkEvents.h"

#include <type_traits>
#include <vector>

namespace zax::link {

class EventHub : public LinkEvents {
public:
    // Adds `listener` to the topic of every topic interface it implements.
    template <class T>
    void subscribe(T* listener)
    {
        static_assert(std::is_base_of_v<LinkStateEvents, T> || std::is_base_of_v<ImageEvents, T>
                          || std::is_base_of_v<TransferEvents, T> || std::is_base_of_v<DiagnosticEvents, T>
                          || std::is_base_of_v<ProblemEvents, T>,
                      "a listener implements at least one topic");
        if constexpr (std::is_base_of_v<LinkStateEvents, T>)
            m_state.push_back(listener);
        if constexpr (std::is_base_of_v<ImageEvents, T>)
            m_image.push_back(listener);
        if constexpr (std::is_base_of_v<TransferEvents, T>)
            m_transfer.push_back(listener);
        if constexpr (std::is_base_of_v<DiagnosticEvents, T>)
            m_diagnostics.push_back(listener);
        if constexpr (std::is_base_of_v<ProblemEvents, T>)
            m_problems.push_back(listener);
    }

    // Removes `listener` from every topic. Not from inside a report of this hub.
    template <class T>
    void unsubscribe(T* listener)
    {
        removeObject(dynamic_cast<const void*>(listener));
    }

    // --- link state
    void connecting(const DeviceData& row, std::uint16_t controlPort) override;
    void linkUp() override;
    void linkDown(bool userDisconnected) override;
    void linkClosed() override;
    void disconnected() override;
    void deviceIdentityReset() override;
    void statusReceived(const NotStorageCmd& status) override;
    void metersChanged(const std::array<MeterPair, 32>& meters) override;
    void runningTimeChanged(std::uint64_t ms) override;
    void loginAnswer(LoginKind kind, bool accepted) override;
    void commandAcknowledged() override;
    // --- image
    void configurationReceived() override;
    void currentPresetChanged(int preset) override;
    void synchronisationComplete() override;
    void liveImageReplaced() override;
    void availablePresetsChanged() override;
    // --- transfers
    void transferStarted(TransferKind kind, int total) override;
    void transferProgress(TransferKind kind, int done, int total) override;
    void transferFinished(TransferKind kind, const TransferOutcome& outcome) override;
    void presetSavedToFile(int preset, const std::string& path, const FileResult& file) override;
    void backupOpenedOffline(const BackupImage& image) override;
    // --- diagnostics
    void probeText(const std::string& text) override;
    void debugRecords(const std::vector<DebugRecord>& records) override;
    void eventLogReadStarted() override;
    void eventLogUpdated() override;
    // --- problems
    void problem(const Problem& p) override;

private:
    void removeObject(const void* object);

    std::vector<LinkStateEvents*> m_state;
    std::vector<ImageEvents*> m_image;
    std::vector<TransferEvents*> m_transfer;
    std::vector<DiagnosticEvents*> m_diagnostics;
    std::vector<ProblemEvents*> m_problems;
};

} // namespace zax::link
