#include "link/ControlChannel.h"

#include "protocol/Commands.h"
#include "protocol/Message.h"

#include <algorithm>

namespace zax::link {

namespace {
std::string str(std::int64_t v)
{
    return std::to_string(v);
}

// A queued element as text for the log: commands as they are, binary requests by their port.
std::string describe(const TPackage& p, const DebugLog& log)
{
    if (p.port == kControlPort)
        return log.device(bytesToString(p.payload));
    return "<" + std::to_string(p.length) + " bytes to port " + std::to_string(p.port) + ">";
}
} // namespace

std::string LinkStatistics::labelText() const
{
    const std::int64_t diff = static_cast<std::int64_t>(keepAlivesSent) - answersReceived;
    return "发出：" + str(keepAlivesSent) + " 接收：" + str(answersReceived) + " 差值：" + str(diff) + " 断开链路次数:"
        + str(linkClosings) + " 保活收到次数：" + str(discoveryAnswers);
}

std::string runningTimeText(std::uint64_t ms)
{
    const std::uint64_t hours = ms / 3600000;
    const std::uint64_t minutes = (ms / 1000 % 3600) / 60;
    std::string m = std::to_string(minutes);
    if (m.size() < 2)
        m.insert(m.begin(), '0');
    return std::to_string(hours) + ":" + m;
}

ControlChannel::ControlChannel(DeviceModel& model, ControlTransport& transport, DebugLog& log, LinkObserver& observer)
    : m_model(model), m_transport(transport), m_log(log), m_observer(observer)
{
}

LinkState ControlChannel::state() const
{
    if (!m_transport.isActive())
        return LinkState::Closed;
    if (m_missCounter >= kMissLimit)
        return LinkState::Lost;
    if (!m_watchdogEnabled)
        return LinkState::Synchronising;
    return m_linked ? LinkState::Linked : LinkState::Waiting;
}

bool ControlChannel::sendGateOpen(std::string_view text) const
{
    if (m_model.refreshFlag || !m_transport.isActive() || m_missCounter >= kMissLimit)
        return false;
    return m_linked || text.starts_with(prefixOf(Category::KeepLive));
}

void ControlChannel::queuedSend(std::string_view text)
{
    if (!sendGateOpen(text))
        return;
    if (m_queue.size() > 1) {
        const std::string_view key = commandKey(text);
        // Never the element in flight (the back): the device may be echoing it right now.
        for (auto it = m_queue.begin(); it != m_queue.end() - 1; ++it) {
            if (it->port == kControlPort && commandKey(bytesToString(it->payload)) == key) {
                m_queue.erase(it);
                break;
            }
        }
    }
    m_queue.push_front(TPackage::text(text, kControlPort));
    if (m_queue.size() == 1) {
        m_log.timed("发出消息:" + m_log.device(text));
        directSend(text);
        m_retryCountdown = 3 * m_retryPeriod;
    } else {
        m_log.timed("追加到队列" + m_log.device(text) + "|    " + describe(m_queue.back(), m_log));
    }
}

void ControlChannel::directSend(std::string_view text)
{
    if (!sendGateOpen(text))
        return;
    if (!m_transport.send(kControlPort, asBytes(text)))
        closeLink("发送消息失败, SendCmd2");
}

void ControlChannel::queuedPackageSend(TPackage package)
{
    m_queue.push_front(std::move(package));
    if (m_queue.size() == 1) {
        m_log.timed("发出UDP信息");
        const TPackage& p = m_queue.back();
        if (!rawSend(static_cast<std::uint16_t>(p.port), ByteSpan(p.payload).first(static_cast<std::size_t>(p.length)))) {
            closeLink("发送消息失败, SendLogBuff");
            return;
        }
        m_retryCountdown = 3 * m_retryPeriod;
    }
}

bool ControlChannel::rawSend(std::uint16_t port, ByteSpan data)
{
    return m_transport.send(port, data);
}

void ControlChannel::sendDisconnect()
{
    if (!m_transport.isActive())
        return;
    if (!m_transport.send(kControlPort, asBytes(disconnectMessage())))
        m_log.line("TForm1::SendDisconnect");
}

void ControlChannel::closeLink(std::string_view reason)
{
    m_log.timed("上位机关闭连接: " + std::string(reason));
    sendDisconnect();
    m_transport.deactivate();
    ++m_stats.linkClosings;
    m_observer.parameterLoginCleared();
    m_observer.captionChanged("");
}

void ControlChannel::sendInFlight()
{
    const TPackage& p = m_queue.back();
    rawSend(static_cast<std::uint16_t>(p.port), ByteSpan(p.payload).first(static_cast<std::size_t>(p.length)));
    m_retryCountdown = 3 * m_retryPeriod;
}

bool ControlChannel::textAcknowledgement(std::string_view text, std::uint16_t sourcePort)
{
    if (m_queue.empty())
        return false;
    const TPackage& p = m_queue.back();
    if (p.port != sourcePort || bytesToString(p.payload) != text)
        return false;
    m_queue.pop_back();
    if (!m_queue.empty()) {
        m_log.timed(" 继续下一个消息:" + describe(m_queue.back(), m_log));
        sendInFlight();
    }
    return true;
}

bool ControlChannel::packageAcknowledgement(ByteSpan d, std::uint16_t sourcePort)
{
    if (m_queue.empty())
        return false;
    const TPackage& p = m_queue.back();
    if (p.port != sourcePort || d.size() < static_cast<std::size_t>(p.length) || d.size() < 34 || p.payload.size() < 34)
        return false;
    if (readU32(d, 30) != readU32(p.payload, 30))
        return true; // the right kind of answer for another request: consumed, no effect
    m_queue.pop_back();
    if (!m_queue.empty())
        sendInFlight();
    return true;
}

void ControlChannel::sendTimerTick()
{
    if (m_queue.empty())
        return;
    if (m_retryCountdown > 0)
        --m_retryCountdown;
    if (m_retryCountdown == 0) {
        m_queue.clear();
        m_log.line("sendcmd_delay_count == 0");
        m_missCounter = kMissLimit;
    } else if (m_retryCountdown % m_retryPeriod == 1) {
        const TPackage& p = m_queue.back();
        rawSend(static_cast<std::uint16_t>(p.port), ByteSpan(p.payload).first(static_cast<std::size_t>(p.length)));
        m_log.timed(" retry sendcmd:" + describe(p, m_log));
    }
}

void ControlChannel::deviceIdsToZero()
{
    m_lastSyncId = 0;
    m_highestReplyId = 0;
    m_awaitingFirstAnswer = true;
    m_aheadAnswers = 0;
}

void ControlChannel::linkDownEffects()
{
    if (m_transport.isActive())
        closeLink("保活超时");
    m_observer.linkDown(m_userDisconnected);
    m_observer.metersChanged(idleMeters());
    m_linked = false;
    deviceIdsToZero();
    m_observer.deviceIdentityReset();
}

void ControlChannel::watchdogTick()
{
    bool down = m_userDisconnected;
    if (!down) {
        if (transferShowsProgress && transferShowsProgress())
            return; // a long transfer must not drop the link
        if (m_missCounter < kMissLimit && m_transport.isActive()) {
            ++m_missCounter;
            if (m_missCounter > 4)
                m_log.timed("保活计数器达到超时阈值: " + std::to_string(m_missCounter));
        } else {
            down = true;
        }
    }
    if (down)
        linkDownEffects();
    directSend(keepAliveMessage(m_lastSyncId));
    ++m_stats.keepAlivesSent;
}

void ControlChannel::keepAliveAnswer(const NotStorageCmd& status)
{
    ++m_stats.answersReceived;
    const std::int64_t diff = static_cast<std::int64_t>(m_stats.keepAlivesSent) - m_stats.answersReceived;
    if (diff != m_stats.lastLoggedDifference) {
        m_log.timed("保活序号差值变化:" + str(m_stats.lastLoggedDifference) + " -> " + str(diff));
        m_stats.lastLoggedDifference = diff;
    }
    if (m_missCounter < kMissLimit)
        m_missCounter = 0;

    const std::uint32_t id = status.newestMessageId();
    if (m_awaitingFirstAnswer) {
        // The image has just been read: the device's newest change is already in it.
        m_awaitingFirstAnswer = false;
        if (id > m_lastSyncId) {
            m_log.timed("同步消息中的序号: local=" + str(m_lastSyncId) + ", device=" + str(id));
            m_lastSyncId = id;
            m_replyTimerStarted = true;
        }
        if (!m_batches.empty())
            m_replyTimerStarted = true;
    } else if (id > m_lastSyncId) {
        // A newer change than the last one applied: its batch is in flight, waiting or lost.
        // Keep the applied id, so the next keep-alive tells the device where we stand and it
        // sends the missing entries again; a change that stays missing is a gap.
        if (!m_batches.empty())
            m_replyTimerStarted = true;
        if (m_aheadBase != m_lastSyncId) {
            m_aheadBase = m_lastSyncId; // progress was made since: count afresh
            m_aheadAnswers = 0;
        }
        if (++m_aheadAnswers >= kAheadAnswersBeforeGap) {
            m_log.timed("失联: local=" + str(m_lastSyncId) + ", device=" + str(id));
            m_missCounter = kMissGap;
            m_aheadAnswers = 0;
        }
    } else {
        m_aheadAnswers = 0;
    }

    m_observer.statusReceived(status);
    m_observer.metersChanged(meterLevels(status));

    const int active = status.activePreset();
    if (active < 1 || active > kPresetCount)
        return;
    if ((active != m_model.currentPreset() || status.presetChanged()) && onActivePreset)
        onActivePreset(active, status.presetChanged());

    m_observer.runningTimeChanged(runningTimeText(status.runningTimeMs()));
    if (m_missCounter < kMissLimit)
        m_missCounter = 0;
    m_observer.linkUp();
    m_linked = true;
}

void ControlChannel::replyBatch(ByteSpan datagram)
{
    auto batch = parseReplyBatch(datagram);
    if (!batch)
        return;
    std::uint32_t highest = 0;
    for (const auto& slot : batch->entries)
        highest = std::max(highest, slot.id);
    m_highestReplyId = highest;
    m_batches.push_back(std::move(*batch));
    // Batches wait for the first keep-alive answer of the connection, which settles the id
    // from which the image is up to date.
    if (!m_awaitingFirstAnswer)
        m_replyTimerStarted = true;
}

void ControlChannel::replyTimerTick()
{
    if (!m_replyTimerStarted)
        return;
    m_replyTimerStarted = false;
    directSend(replyAckMessage(m_highestReplyId));
    ChangedOffsets changed;
    for (const auto& batch : m_batches)
        synchronise(batch, changed);
    m_batches.clear();
    if (!changed.empty())
        m_observer.imageChanged(changed);
}

void ControlChannel::synchronise(const ReplyMsgList& batch, ChangedOffsets& changed)
{
    const std::uint32_t L = m_lastSyncId;
    std::uint32_t lo = batch.entries[0].id, hi = batch.entries[0].id;
    std::optional<std::uint32_t> minUsed;
    for (const auto& s : batch.entries) {
        lo = std::min(lo, s.id);
        hi = std::max(hi, s.id);
        if (s.text != "[]")
            minUsed = minUsed ? std::min(*minUsed, s.id) : s.id;
    }
    if (L < lo && lo - L > 1) {
        m_log.timed("失联: local=" + str(L) + ", device=" + str(lo) + "-" + str(hi));
        m_missCounter = kMissGap;
    } else if (hi <= L) {
        m_log.timed("syn do not need: device_msg_id=" + str(hi) + ", pc__msg_id=" + str(L));
    } else {
        m_log.timed("同步: local=" + str(L) + ", " + str(batch.count) + ": device=" + str(lo) + "-"
                    + str(minUsed.value_or(0)) + "-" + str(hi));
        for (const auto& s : batch.entries) {
            if (s.id <= L)
                continue;
            if (s.text == "[]") {
                m_log.timed("失联: local=" + str(L) + ", device_empty_msg=" + str(s.id));
                m_missCounter = kMissEmpty;
            }
            if (!m_queue.empty()) {
                // The application's own newer value for the same key is in flight: keep it.
                const std::string inFlight = bytesToString(m_queue.back().payload);
                std::size_t bar = inFlight.find('|');
                bar = bar == std::string::npos ? bar : inFlight.find('|', bar + 1);
                const std::string bare = "[" + (bar == std::string::npos ? inFlight : inFlight.substr(bar + 1));
                if (commandKey(bare) == commandKey(s.text))
                    continue;
            }
            const std::string text = prefixOf(Category::Parameter) + (s.text.empty() ? s.text : s.text.substr(1));
            if (applyCommand(text, m_model.live, m_model.config, changed) != 0) {
                m_log.timed("收到未知报文: " + m_log.device(text));
                m_missCounter = kMissUnknown;
            }
        }
    }
    m_lastSyncId = std::max(L, hi);
    if (m_missCounter < kMissLimit)
        m_missCounter = 0;
}

void ControlChannel::deviceLinkMessage(std::string_view body)
{
    if (body == "config.action=disconnect]") {
        m_log.line("config.action=disconnect");
        m_missCounter = kMissLimit;
        deviceIdsToZero();
        return;
    }
    m_log.timed(m_log.device(body));
    directSend(confirmationMessage(body));
    m_missCounter = kMissLimit;
    deviceIdsToZero();
    m_observer.linkDown(false);
    m_observer.metersChanged(idleMeters());
    m_linked = false;
}

void ControlChannel::roundTrip(std::optional<std::int64_t> rttMs)
{
    if (!rttMs) {
        m_rttMs = 1000;
        m_retryPeriod = kDefaultRetryPeriod;
        m_transferRetryPeriod = kDefaultRetryPeriod;
        return;
    }
    // A clock step between the search and its answer can make the difference negative; a
    // period below one tick would stop the retry arithmetic, so the time counts as zero then.
    m_rttMs = std::max<std::int64_t>(0, *rttMs);
    m_retryPeriod = static_cast<int>((m_rttMs + 10) / 33 + 5);
    m_transferRetryPeriod = static_cast<int>((m_rttMs + 10) / 60 + 5);
}

void ControlChannel::resetForConnection()
{
    m_userDisconnected = false;
    deviceIdsToZero();
    m_queue.clear();
    m_batches.clear();
    m_replyTimerStarted = false;
    m_missCounter = 0;
    m_linked = false;
}

} // namespace zax::link
