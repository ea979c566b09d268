/*
 * Hands every link event to the listeners registered for its group. Each event method calls the
 * matching method of every listener in one of five lists (state, image, transfer, diagnostics,
 * problems), in list order. removeObject takes one listener out of all five lists at once by
 * comparing the addresses of complete objects, so a listener registered under several interfaces
 * needs a single call.
 */
#include "link/EventHub.h"

#include <algorithm>

namespace zax::link {

namespace {
template <class T>
void erase(std::vector<T*>& v, const void* l)
{
    // dynamic_cast to const void* gives the address of the most-derived object. A listener that
    // inherits several listener interfaces therefore matches in every list, although its
    // base-class pointers differ. The caller must pass the complete object's address.
    v.erase(std::remove_if(v.begin(), v.end(), [l](T* p) { return dynamic_cast<const void*>(p) == l; }), v.end());
}
} // namespace

void EventHub::removeObject(const void* listener)
{
    erase(m_state, listener);
    erase(m_image, listener);
    erase(m_transfer, listener);
    erase(m_diagnostics, listener);
    erase(m_problems, listener);
}

void EventHub::connecting(const DeviceData& row, std::uint16_t controlPort)
{
    // Connection-state events, up to loginAnswer, go to m_state.
    for (auto* l : m_state)
        l->connecting(row, controlPort);
}

void EventHub::linkUp()
{
    for (auto* l : m_state)
        l->linkUp();
}

void EventHub::linkDown(bool userDisconnected)
{
    for (auto* l : m_state)
        l->linkDown(userDisconnected);
}

void EventHub::linkClosed()
{
    for (auto* l : m_state)
        l->linkClosed();
}

void EventHub::disconnected()
{
    for (auto* l : m_state)
        l->disconnected();
}

void EventHub::deviceIdentityReset()
{
    for (auto* l : m_state)
        l->deviceIdentityReset();
}

void EventHub::statusReceived(const NotStorageCmd& status)
{
    for (auto* l : m_state)
        l->statusReceived(status);
}

void EventHub::metersChanged(const std::array<MeterPair, 32>& meters)
{
    // All 32 meter pairs are passed by reference to each listener.
    for (auto* l : m_state)
        l->metersChanged(meters);
}

void EventHub::runningTimeChanged(std::uint64_t ms)
{
    for (auto* l : m_state)
        l->runningTimeChanged(ms);
}

void EventHub::commandAcknowledged()
{
    for (auto* l : m_state)
        l->commandAcknowledged();
}

void EventHub::loginAnswer(LoginKind kind, bool accepted)
{
    for (auto* l : m_state)
        l->loginAnswer(kind, accepted);
}

void EventHub::configurationReceived()
{
    // Events about the device image and the presets go to m_image.
    for (auto* l : m_image)
        l->configurationReceived();
}

void EventHub::currentPresetChanged(int preset)
{
    for (auto* l : m_image)
        l->currentPresetChanged(preset);
}

void EventHub::synchronisationComplete()
{
    for (auto* l : m_image)
        l->synchronisationComplete();
}

void EventHub::liveImageReplaced()
{
    for (auto* l : m_image)
        l->liveImageReplaced();
}

void EventHub::availablePresetsChanged()
{
    for (auto* l : m_image)
        l->availablePresetsChanged();
}

void EventHub::transferStarted(TransferKind kind, int total)
{
    // Transfer, preset-file and offline-backup events go to m_transfer.
    for (auto* l : m_transfer)
        l->transferStarted(kind, total);
}

void EventHub::transferProgress(TransferKind kind, int done, int total)
{
    for (auto* l : m_transfer)
        l->transferProgress(kind, done, total);
}

void EventHub::transferFinished(TransferKind kind, const TransferOutcome& outcome)
{
    for (auto* l : m_transfer)
        l->transferFinished(kind, outcome);
}

void EventHub::presetSavedToFile(int preset, const std::string& path, const FileResult& file)
{
    for (auto* l : m_transfer)
        l->presetSavedToFile(preset, path, file);
}

void EventHub::backupOpenedOffline(const BackupImage& image)
{
    for (auto* l : m_transfer)
        l->backupOpenedOffline(image);
}

void EventHub::probeText(const std::string& text)
{
    // Probe texts, debug records and event-log progress go to m_diagnostics.
    for (auto* l : m_diagnostics)
        l->probeText(text);
}

void EventHub::debugRecords(const std::vector<DebugRecord>& records)
{
    for (auto* l : m_diagnostics)
        l->debugRecords(records);
}

void EventHub::eventLogReadStarted()
{
    for (auto* l : m_diagnostics)
        l->eventLogReadStarted();
}

void EventHub::eventLogUpdated()
{
    for (auto* l : m_diagnostics)
        l->eventLogUpdated();
}

void EventHub::problem(const Problem& p)
{
    // Problems have a list of their own, so a listener can receive only these.
    for (auto* l : m_problems)
        l->problem(p);
}

} // namespace zax::link
