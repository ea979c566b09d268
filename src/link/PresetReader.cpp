/*
 * Reads presets and the device-wide blocks through a queue of requests in which only the front one
 * is ever on the wire. readPreset replaces the queue and sends its head; handleAnswer accepts a
 * datagram only when it matches the front request, unpacks it into the model, pops it and sends
 * the next one, or ends the read through finish. A link read first puts a keep-alive on the
 * control port at the front, and handleAnswer refuses everything until baselineAnswered removes
 * it. Each callback member is optional and is checked before it is called.
 */
#include "link/PresetReader.h"

#include "link/LogTexts.h"
#include "protocol/Commands.h"
#include "presets/FieldTable.h"
#include "protocol/Message.h"

#include <algorithm>

namespace zax::link {

PresetReader::PresetReader(DeviceModel& model, ControlChannel& channel, DebugLog& log, LinkEvents& events)
    : m_model(model), m_channel(channel), m_log(log), m_events(events)
{
}

// The caller must make sure the queue is not empty. Every send goes to the front request's own
// port and re-arms the transfer timer.
void PresetReader::sendInFlight()
{
    const TPackage& p = m_list.front();
    m_channel.rawSend(static_cast<std::uint16_t>(p.port), p.payload);
    if (armTransferTimer)
        armTransferTimer();
}

// Does nothing on an empty queue, and unlike sendInFlight it leaves the timer alone.
void PresetReader::resendInFlight()
{
    if (!m_list.empty())
        m_channel.rawSend(static_cast<std::uint16_t>(m_list.front().port), m_list.front().payload);
}

void PresetReader::readPreset(std::uint32_t preset, std::uint8_t origin, ReadPurpose purpose, std::string filePath)
{
    m_log.timed(preset == kCurrentPreset ? std::string(logtext::kReadCurrentPreset)
                                         : std::string(logtext::kReadPreset) + std::to_string(preset));
    m_list.clear();
    // While this keep-alive is at the front, baselinePending is true and handleAnswer rejects
    // every datagram, because its port is not the link port.
    if (purpose == ReadPurpose::Link)
        m_list.push_back(TPackage::text(keepAliveMessage(0), kControlPort));
    // Parts 0 to 3 come back as input records and parts 4 to 7 as output records.
    for (std::uint32_t part = 0; part < 8; ++part)
        m_list.push_back(TPackage::bytes(buildPresetReadRequest(preset, part, origin), kLinkPort));
    m_purpose = purpose;
    m_filePath = std::move(filePath);
    // A request for 255 stays 255 here, so finish resolves the current preset only once the read
    // is over.
    m_filePreset = static_cast<int>(preset);
    sendInFlight();
}

void PresetReader::appendLinkRequest(LinkBlock block, std::uint8_t origin)
{
    m_list.push_back(TPackage::bytes(buildLinkPackage(block, origin), kLinkPort));
    // When earlier requests are still pending, this one waits until their answers move it to the
    // front.
    if (m_list.size() == 1)
        m_channel.rawSend(kLinkPort, m_list.front().payload);
}

void PresetReader::baselineAnswered()
{
    // Without this check, a stray keep-alive answer during a read would pop a preset request that
    // has not been answered yet.
    if (!baselinePending())
        return;
    m_list.pop_front();
    if (!m_list.empty())
        sendInFlight();
}

bool PresetReader::handleAnswer(ByteSpan d)
{
    if (m_list.empty() || m_list.front().port != kLinkPort)
        return false;
    const Bytes& request = m_list.front().payload;
    d = d.first(std::min(d.size(), kPresetAnswerMax));
    // A short datagram, or one for another number or part, leaves the queue untouched, so stale or
    // foreign answers are ignored.
    if (d.size() < request.size() || packageNumber(d) != packageNumber(request) || packagePart(d) != packagePart(request))
        return false;

    const std::uint32_t number = packageNumber(d);
    const std::uint32_t block = packagePart(d);
    const ByteSpan payload = d.subspan(kPackageHeaderSize);
    const std::uint32_t q = number == kCurrentPreset ? static_cast<std::uint32_t>(m_model.currentPreset()) : number;
    // A number whose low seven bits are zero is a device-wide block; any other number is read as a
    // preset.
    if ((q & 0x7F) == 0) {
        unpackDeviceBlock(block, payload);
    } else if (q >= 1 && q <= static_cast<std::uint32_t>(kPresetCount) && block < 8) {
        const RecordKind kind = block < 4 ? RecordKind::Input : RecordKind::Output;
        // For example, an answer for 255 while preset 3 is current, with part 5, writes output
        // records 5 to 8 of preset 3.
        const int first = 4 * static_cast<int>(block % 4) + 1;
        mapRecords(payload, kind, first, 4, m_model.preset(static_cast<int>(q)));
    }

    // The request is popped even when its block or preset matched neither branch.
    m_list.pop_front();
    if (!m_list.empty()) {
        sendInFlight();
        return true;
    }
    finish(number);
    return true;
}

void PresetReader::unpackDeviceBlock(std::uint32_t block, ByteSpan payload)
{
    if (block == static_cast<std::uint32_t>(LinkBlock::DeviceInfo)) {
        // A payload shorter than the block leaves the remaining bytes as they were.
        const std::size_t n = std::min(payload.size(), kDeviceInfoSize);
        std::copy_n(payload.begin(), n, m_model.info.bytes.begin());
        m_model.info.applyCpuIdMask(m_mask);
    } else if (block == static_cast<std::uint32_t>(LinkBlock::GlobalConfig)) {
        const std::size_t n = std::min(payload.size(), kGlobalConfigSize);
        const GlobalConfig before = m_model.config;
        std::copy_n(payload.begin(), n, m_model.config.bytes.begin());
        m_model.configReceived = true;
        // Even when the hardware table is missing, the configuration is kept and both
        // notifications below still run.
        if (!m_model.info.hasHardwareTable()) {
            m_events.problem(Problem::of(ProblemCode::ConfigurationTableMissing));
            m_channel.markLost(LossReason::Closed);
        }
        if (onConfiguration)
            onConfiguration(before);
        m_events.configurationReceived();
    }
}

void PresetReader::finish(std::uint32_t lastPreset)
{
    // A file read of a preset leaves the live image alone and raises no synchronisation. A file
    // read of a device-wide block falls through to the reload below.
    if (m_purpose == ReadPurpose::SaveToFile && (lastPreset & 0x7F) != 0) {
        const int preset = m_filePreset == static_cast<int>(kCurrentPreset) ? m_model.currentPreset() : m_filePreset;
        if (onPresetForFile)
            onPresetForFile(preset, m_filePath);
        return;
    }
    const ConfigMap before = m_model.live;
    m_model.loadLiveFrom(m_model.currentPreset());
    if (onLiveReplaced)
        onLiveReplaced(m_purpose, before);
    m_events.liveImageReplaced();
    m_log.timed(logtext::kSynchronised);
    if (onSynchronised)
        onSynchronised();
    m_events.synchronisationComplete();
}

} // namespace zax::link
