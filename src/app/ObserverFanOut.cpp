/*
 * Forwards each link observer callback unchanged to every added observer, in the order they were
 * added, holding only raw pointers. Every method is the same loop: the arguments are passed by the
 * same reference to each observer in turn, so all of them see the same data. No observer is
 * skipped or removed, and an empty list makes each call do nothing.
 */
#include "app/ObserverFanOut.h"

namespace zax::app {

void ObserverFanOut::linkUp()
{
    // Observers are called in sequence on the caller's thread; a later observer hears the report
    // only after each earlier one has returned.
    for (auto* o : m_observers)
        o->linkUp();
}

void ObserverFanOut::linkDown(bool userDisconnected)
{
    for (auto* o : m_observers)
        o->linkDown(userDisconnected);
}

void ObserverFanOut::deviceIdentityReset()
{
    for (auto* o : m_observers)
        o->deviceIdentityReset();
}

void ObserverFanOut::captionChanged(const std::string& caption)
{
    for (auto* o : m_observers)
        o->captionChanged(caption);
}

void ObserverFanOut::parameterLoginCleared()
{
    for (auto* o : m_observers)
        o->parameterLoginCleared();
}

// The control port travels with the device row, so every observer sees the same pair.
void ObserverFanOut::connecting(const link::DeviceData& row, std::uint16_t controlPort)
{
    for (auto* o : m_observers)
        o->connecting(row, controlPort);
}

void ObserverFanOut::disconnected()
{
    for (auto* o : m_observers)
        o->disconnected();
}

void ObserverFanOut::statusReceived(const NotStorageCmd& status)
{
    for (auto* o : m_observers)
        o->statusReceived(status);
}

// The 32 meter pairs are passed by reference, so this class makes no copy for any observer.
void ObserverFanOut::metersChanged(const std::array<MeterPair, 32>& meters)
{
    for (auto* o : m_observers)
        o->metersChanged(meters);
}

void ObserverFanOut::runningTimeChanged(const std::string& text)
{
    for (auto* o : m_observers)
        o->runningTimeChanged(text);
}

void ObserverFanOut::imageChanged(const ChangedOffsets& offsets)
{
    for (auto* o : m_observers)
        o->imageChanged(offsets);
}

void ObserverFanOut::configurationReceived()
{
    for (auto* o : m_observers)
        o->configurationReceived();
}

void ObserverFanOut::loginAnswer(link::LoginKind kind, bool accepted)
{
    for (auto* o : m_observers)
        o->loginAnswer(kind, accepted);
}

void ObserverFanOut::currentPresetChanged(int preset)
{
    for (auto* o : m_observers)
        o->currentPresetChanged(preset);
}

void ObserverFanOut::synchronisationComplete()
{
    for (auto* o : m_observers)
        o->synchronisationComplete();
}

void ObserverFanOut::closeChannelPanels()
{
    for (auto* o : m_observers)
        o->closeChannelPanels();
}

void ObserverFanOut::availablePresetsChanged()
{
    for (auto* o : m_observers)
        o->availablePresetsChanged();
}

void ObserverFanOut::transferProgress(int maximum, int position, bool visible)
{
    // A progress report goes to each observer even when visible is false, so observers that hide
    // the bar get the report too.
    for (auto* o : m_observers)
        o->transferProgress(maximum, position, visible);
}

void ObserverFanOut::mainWindowEnabled(bool enabled)
{
    for (auto* o : m_observers)
        o->mainWindowEnabled(enabled);
}

void ObserverFanOut::transferText(const std::string& text)
{
    for (auto* o : m_observers)
        o->transferText(text);
}

void ObserverFanOut::transferFinished(bool success)
{
    for (auto* o : m_observers)
        o->transferFinished(success);
}

void ObserverFanOut::backupOpenedOffline(const BackupImage& image)
{
    for (auto* o : m_observers)
        o->backupOpenedOffline(image);
}

void ObserverFanOut::probeText(const std::string& text)
{
    for (auto* o : m_observers)
        o->probeText(text);
}

void ObserverFanOut::debugRecords(const std::vector<DebugRecord>& records)
{
    for (auto* o : m_observers)
        o->debugRecords(records);
}

void ObserverFanOut::logButtonEnabled(bool enabled)
{
    for (auto* o : m_observers)
        o->logButtonEnabled(enabled);
}

void ObserverFanOut::eventLogUpdated()
{
    for (auto* o : m_observers)
        o->eventLogUpdated();
}

void ObserverFanOut::message(const std::string& utf8)
{
    // The message is handed on as the same std::string; any conversion is left to each observer.
    for (auto* o : m_observers)
        o->message(utf8);
}

} // namespace zax::app
