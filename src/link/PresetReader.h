#pragma once
// Reading presets and the device-wide blocks over the link port: the queue of pending read
// requests (one in flight), the acceptance of answers, the unpacking of preset records into the
// preset store and of the configuration and identity blocks into the model, and what happens
// when a read ends.

#include "link/ControlChannel.h"
#include "link/LinkEvents.h"
#include "link/LinkPorts.h"
#include "protocol/DeviceModel.h"
#include "protocol/Message.h"
#include "protocol/Packages.h"

#include <deque>
#include <functional>
#include <string>

namespace zax::link {

// Why a read was started; it decides what the end of the read does.
enum class ReadPurpose {
    Link,       // making a link: ends with the synchronisation
    Follow,     // the device reported another (or a changed) preset
    SaveToFile, // a preset is saved to a file: the file is written when it has arrived
};

class PresetReader {
public:
    PresetReader(DeviceModel& model, ControlChannel& channel, DebugLog& log, LinkEvents& events);

    void setCpuIdMask(const CpuIdMask& mask) { m_mask = mask; }

    // "Set the transfer countdown and keep the transfer timer running": every send of a request.
    std::function<void()> armTransferTimer;
    // A preset read for a file has arrived whole: (preset 1…8, remembered path).
    std::function<void(int preset, const std::string& path)> onPresetForFile;
    // After a configuration block has been unpacked (the hardware table was checked already).
    // A configuration block replaced the configuration; `before` is what it held.
    std::function<void(const GlobalConfig& before)> onConfiguration;
    // A read replaced the live image with the current preset; `before` is what it held.
    std::function<void(ReadPurpose purpose, const ConfigMap& before)> onLiveReplaced;
    // End of a link or follow read (live image loaded, "同步完成" logged): the watchdog starts.
    std::function<void()> onSynchronised;

    // Reads preset `preset` (1…8, or 255 for the device's current preset) in eight parts,
    // replacing whatever was pending. A read that makes a link first sends a keep-alive and
    // waits for its answer: the device's newest change id from before the image was read.
    void readPreset(std::uint32_t preset, std::uint8_t origin, ReadPurpose purpose, std::string filePath = {});
    // The keep-alive before a link's read is in flight.
    bool baselinePending() const { return !m_list.empty() && m_list.front().port == kControlPort; }
    // Its answer arrived: the read itself starts.
    void baselineAnswered();
    // Queues a request for a device-wide block after the pending ones; sent at once when it is
    // the only one.
    void appendLinkRequest(LinkBlock block, std::uint8_t origin);

    // A datagram from the device's link port; false when it was not accepted.
    bool handleAnswer(ByteSpan datagram);

    bool empty() const { return m_list.empty(); }
    ReadPurpose purpose() const { return m_purpose; }
    std::size_t pending() const { return m_list.size(); }
    // The request in flight (the oldest); nullptr when none.
    const TPackage* inFlight() const { return m_list.empty() ? nullptr : &m_list.front(); }
    void resendInFlight();
    void clear() { m_list.clear(); }

private:
    void sendInFlight();
    void unpackDeviceBlock(std::uint32_t block, ByteSpan payload);
    void finish(std::uint32_t lastPreset);

    DeviceModel& m_model;
    ControlChannel& m_channel;
    DebugLog& m_log;
    LinkEvents& m_events;
    CpuIdMask m_mask;
    // Oldest (in flight) at the front, requests added later at the back.
    std::deque<TPackage> m_list;
    ReadPurpose m_purpose = ReadPurpose::Link;
    std::string m_filePath;
    int m_filePreset = 0;
};

} // namespace zax::link
