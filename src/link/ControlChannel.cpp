/*
 * Runs the control link of one device: an outgoing queue with its retry timer, the keep-alive
 * watchdog, and the handling of what the device sends back. Commands and binary requests are
 * pushed at the front of m_queue and the back is the one in flight; an acknowledgement that
 * matches the back pops it and sends the next, and the send timer resends the back until three
 * retry periods have passed. The watchdog counts unanswered keep-alives and takes the link down
 * once it is lost, while each keep-alive answer resets the count, reports status, meters and
 * preset, and passes the announced change id to ChangeSync. Reply batches wait in ChangeSync until
 * the reply timer applies their entries to the model and publishes the values that changed to the
 * feed.
 */
#include "link/ControlChannel.h"

#include "link/LogTexts.h"
#include "protocol/Commands.h"
#include "protocol/Message.h"
#include "protocol/ValueReadback.h"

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
    // Control-port payloads are commands, shown through the log's device text rendering.
    if (p.port == kControlPort)
        return log.device(bytesToString(p.payload));
    return "<" + std::to_string(p.length) + " bytes to port " + std::to_string(p.port) + ">";
}
} // namespace

std::string LinkStatistics::labelText() const
{
    // Signed, so more answers than keep-alives shows as a negative number.
    const std::int64_t diff = static_cast<std::int64_t>(keepAlivesSent) - answersReceived;
    // The fixed captions are joined with the five counters.
    return "发出：" + str(keepAlivesSent) + " 接收：" + str(answersReceived) + " 差值：" + str(diff) + " 断开链路次数:"
        + str(linkClosings) + " 保活收到次数：" + str(discoveryAnswers);
}

std::string runningTimeText(std::uint64_t ms)
{
    // Minutes are the remainder within the hour: 5,430,000 ms is 5430 s, 1830 s past the hour,
    // giving "1:30"; a single digit is padded, so 3,720,000 ms gives "1:02".
    const std::uint64_t hours = ms / 3600000;
    const std::uint64_t minutes = (ms / 1000 % 3600) / 60;
    std::string m = std::to_string(minutes);
    if (m.size() < 2)
        m.insert(m.begin(), '0');
    return std::to_string(hours) + ":" + m;
}

std::string_view lossReasonName(LossReason why)
{
    switch (why) {
    case LossReason::None:
        return "none";
    case LossReason::TimedOut:
        return "timed out";
    case LossReason::Closed:
        return "closed";
    case LossReason::Gap:
        return "gap in the change ids";
    case LossReason::UnknownMessage:
        return "unknown change report";
    case LossReason::EmptyMessage:
        return "empty change report";
    }
    // Only for a value outside the enumerators.
    return "?";
}

ControlChannel::ControlChannel(DeviceModel& model, ControlTransport& transport, DebugLog& log, LinkEvents& events)
    : m_model(model), m_transport(transport), m_log(log), m_events(events), m_sync(log)
{
}

void ControlChannel::markLost(LossReason why)
{
    // A loss is marked by putting the miss counter at its limit, the same state the watchdog
    // reaches by counting.
    m_missCounter = kMissLimit;
    m_lossReason = why;
}

void ControlChannel::clearMisses()
{
    m_missCounter = 0;
    m_lossReason = LossReason::None;
}

LinkState ControlChannel::state() const
{
    // The order decides: an inactive transport reads as Closed even after a loss was marked, and a
    // loss wins over synchronising and linked.
    if (!m_transport.isActive())
        return LinkState::Closed;
    if (lost())
        return LinkState::Lost;
    if (!m_watchdogEnabled)
        return LinkState::Synchronising;
    return m_linked ? LinkState::Linked : LinkState::Waiting;
}

bool ControlChannel::sendGateOpen(std::string_view text) const
{
    // Nothing goes out while the model refreshes, the transport is inactive or the link is lost;
    // until a keep-alive answer has set m_linked, only keep-alives pass.
    if (m_model.refreshFlag || !m_transport.isActive() || lost())
        return false;
    return m_linked || text.starts_with(prefixOf(Category::KeepLive));
}

void ControlChannel::queuedSend(std::string_view text)
{
    if (!sendGateOpen(text))
        return;
    // Only with two or more elements is there a waiting one besides the one in flight to replace.
    if (m_queue.size() > 1) {
        const std::string_view key = commandKey(text);
        // Never the element in flight (the back): the device may be echoing it right now.
        for (auto it = m_queue.begin(); it != m_queue.end() - 1; ++it) {
            // The first match from the front, the newest waiting command with the same key, is
            // dropped and the search stops there.
            if (it->port == kControlPort && commandKey(bytesToString(it->payload)) == key) {
                m_queue.erase(it);
                break;
            }
        }
    }
    // New elements go to the front; the back is the one sent and awaiting its echo.
    m_queue.push_front(TPackage::text(text, kControlPort));
    if (m_queue.size() == 1) {
        m_log.timed(std::string(logtext::kMessageSent) + m_log.device(text));
        directSend(text);
        // Three retry periods of timer ticks before sendTimerTick gives up.
        m_retryCountdown = 3 * m_retryPeriod;
    } else {
        m_log.timed(std::string(logtext::kAppendedToQueue) + m_log.device(text) + "|    " + describe(m_queue.back(), m_log));
    }
}

bool ControlChannel::awaitingEcho(std::string_view commandKeyText) const
{
    // Counts the command in flight as well as the waiting ones.
    return std::any_of(m_queue.begin(), m_queue.end(), [commandKeyText](const TPackage& p) {
        return p.port == kControlPort && commandKey(bytesToString(p.payload)) == commandKeyText;
    });
}

void ControlChannel::directSend(std::string_view text)
{
    if (!sendGateOpen(text))
        return;
    // Bypasses the queue, so no echo is awaited and no retry runs; a failed send closes the link.
    if (!m_transport.send(kControlPort, asBytes(text)))
        closeLink(logtext::kSendFailedCommand);
}

void ControlChannel::queuedPackageSend(TPackage package)
{
    // Binary requests skip the send gate that commands go through.
    m_queue.push_front(std::move(package));
    if (m_queue.size() == 1) {
        m_log.timed(logtext::kUdpMessageSent);
        const TPackage& p = m_queue.back();
        // Only the first length bytes of the payload are sent.
        if (!rawSend(static_cast<std::uint16_t>(p.port), ByteSpan(p.payload).first(static_cast<std::size_t>(p.length)))) {
            closeLink(logtext::kSendFailedLogRequest);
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
    // A failed disconnect is only logged; the link is being closed anyway.
    if (!m_transport.send(kControlPort, asBytes(disconnectMessage())))
        m_log.line(logtext::kFailSendDisconnect);
}

void ControlChannel::closeLink(std::string_view reason)
{
    m_log.timed(std::string(logtext::kHostClosesLink) + std::string(reason));
    // Sent before the transport is deactivated, since sendDisconnect sends nothing on an inactive
    // transport.
    sendDisconnect();
    m_transport.deactivate();
    ++m_stats.linkClosings;
    m_events.linkClosed();
}

void ControlChannel::sendInFlight()
{
    const TPackage& p = m_queue.back();
    // The send result is not checked here; a lost datagram is left to the retries, whose countdown
    // restarts.
    rawSend(static_cast<std::uint16_t>(p.port), ByteSpan(p.payload).first(static_cast<std::size_t>(p.length)));
    m_retryCountdown = 3 * m_retryPeriod;
}

bool ControlChannel::textAcknowledgement(std::string_view text, std::uint16_t sourcePort)
{
    if (m_queue.empty())
        return false;
    const TPackage& p = m_queue.back();
    // Only an exact echo of the in-flight command from the same port counts; false lets the caller
    // treat the text as something else.
    if (p.port != sourcePort || bytesToString(p.payload) != text)
        return false;
    m_queue.pop_back();
    if (!m_queue.empty()) {
        m_log.timed(std::string(logtext::kNextMessage) + describe(m_queue.back(), m_log));
        sendInFlight();
    }
    m_events.commandAcknowledged();
    return true;
}

bool ControlChannel::packageAcknowledgement(ByteSpan d, std::uint16_t sourcePort)
{
    if (m_queue.empty())
        return false;
    const TPackage& p = m_queue.back();
    // Both packets need at least 34 bytes for packageNumber, and the answer at least the request's
    // length.
    if (p.port != sourcePort || d.size() < static_cast<std::size_t>(p.length) || d.size() < 34 || p.payload.size() < 34)
        return false;
    if (packageNumber(d) != packageNumber(p.payload))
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
    // With a period of 5 the countdown starts at 15: resends go out at 11, 6 and 1, and the
    // following tick reaches 0 and gives up.
    if (m_retryCountdown == 0) {
        // The waiting commands are dropped along with the one in flight.
        m_queue.clear();
        m_log.line(logtext::kRetriesExhausted);
        markLost(LossReason::TimedOut);
    } else if (m_retryCountdown % m_retryPeriod == 1) {
        const TPackage& p = m_queue.back();
        rawSend(static_cast<std::uint16_t>(p.port), ByteSpan(p.payload).first(static_cast<std::size_t>(p.length)));
        m_log.timed(std::string(logtext::kRetry) + describe(p, m_log));
    }
}

void ControlChannel::linkDownEffects()
{
    // Closes only when still active, so closeLink's counter and event don't repeat for a link
    // already closed.
    if (m_transport.isActive())
        closeLink(logtext::kKeepAliveTimeout);
    m_events.linkDown(m_userDisconnected);
    m_events.metersChanged(idleMeters());
    m_linked = false;
    // The next connection waits again for a first keep-alive answer to settle the change ids.
    m_sync.resetIds();
    m_events.deviceIdentityReset();
}

void ControlChannel::watchdogTick()
{
    bool down = m_userDisconnected;
    if (!down) {
        // Returns before the keep-alive is sent, so no miss is counted during such a transfer.
        if (transferShowsProgress && transferShowsProgress())
            return; // a long transfer must not drop the link
        if (!lost() && m_transport.isActive()) {
            ++m_missCounter;
            // Reaching the limit by counting is recorded as a time-out.
            if (lost()) {
                m_lossReason = LossReason::TimedOut;
                m_log.timed(std::string(logtext::kMissThreshold) + std::to_string(m_missCounter));
            }
        } else {
            // Already lost or inactive: the link is taken down now.
            down = true;
        }
    }
    if (down)
        linkDownEffects();
    // The keep-alive carries the last applied change id, which tells the device from where to send
    // entries again.
    directSend(keepAliveMessage(m_sync.lastSynchronisedId()));
    ++m_stats.keepAlivesSent;
}

void ControlChannel::keepAliveAnswer(const NotStorageCmd& status)
{
    ++m_stats.answersReceived;
    const std::int64_t diff = static_cast<std::int64_t>(m_stats.keepAlivesSent) - m_stats.answersReceived;
    // Logged only when the difference moves, not on every answer.
    if (diff != m_stats.lastLoggedDifference) {
        m_log.timed(std::string(logtext::kKeepAliveDifference) + str(m_stats.lastLoggedDifference) + " -> " + str(diff));
        m_stats.lastLoggedDifference = diff;
    }
    // While the watchdog is off, the answer goes only to onSynchronisingAnswer; change ids, status
    // and link state are left alone.
    if (!m_watchdogEnabled && onSynchronisingAnswer) {
        onSynchronisingAnswer(status.newestMessageId());
        return;
    }
    // A marked loss is kept: the counter is reset only while the link is not lost.
    if (!lost())
        m_missCounter = 0;

    if (m_sync.announced(status.newestMessageId()) == ChangeSync::Announced::Gap)
        markLost(LossReason::Gap);

    m_events.statusReceived(status);
    m_events.metersChanged(meterLevels(status));

    const int active = status.activePreset();
    // An answer with a preset outside 1..kPresetCount stops here, before the running time is
    // reported and before the link is marked up.
    if (active < 1 || active > kPresetCount)
        return;
    if ((active != m_model.currentPreset() || status.presetChanged()) && onActivePreset)
        onActivePreset(active, status.presetChanged());

    m_events.runningTimeChanged(status.runningTimeMs());
    if (!lost())
        m_missCounter = 0;
    m_events.linkUp();
    m_linked = true;
}

void ControlChannel::replyBatch(ByteSpan datagram)
{
    // A datagram that does not parse as a reply batch is dropped.
    if (auto batch = parseReplyBatch(datagram))
        m_sync.batchArrived(std::move(*batch));
}

void ControlChannel::replyTimerTick()
{
    if (!m_sync.timerArmed())
        return;
    m_sync.disarmTimer();
    // The acknowledgement of the highest id received goes out before the entries are applied.
    directSend(replyAckMessage(m_sync.highestReplyId()));
    ChangedOffsets changed;
    std::vector<Change> published;
    const bool hadBatches = m_sync.waitingBatches() > 0;
    // An entry beyond a missing one waits: the next keep-alive tells the device where the image
    // stands and it sends the missing entries again; one that stays missing is a gap (see the
    // keep-alive answer).
    m_sync.processWaiting([&](const ReplyMsgList::Slot& entry) { applyEntry(entry, changed, published); });
    if (hadBatches && !lost())
        m_missCounter = 0; // the device is talking to us
    if (m_feed && !published.empty()) {
        // All changes applied on one tick share one new group.
        const GroupId group = m_feed->newGroup();
        for (Change& c : published)
            c.group = group;
        m_feed->publish(std::move(published));
    }
}

void ControlChannel::applyEntry(const ReplyMsgList::Slot& entry, ChangedOffsets& changed, std::vector<Change>& published)
{
    // An empty entry marks the link lost but is still handled below.
    if (entry.text == "[]") {
        m_log.timed(std::string(logtext::kLost) + std::to_string(m_sync.lastSynchronisedId()) + ", device_empty_msg="
                    + std::to_string(entry.id));
        markLost(LossReason::EmptyMessage);
    }
    if (!m_queue.empty()) {
        // The application's own newer value for the same key is in flight: keep it.
        const std::string inFlight = bytesToString(m_queue.back().payload);
        // The entry's first character is skipped before its key is compared with the in-flight
        // command's key; an empty entry text is compared whole.
        if (commandKey(stripPrefix(inFlight)) == commandKey(std::string_view(entry.text).substr(entry.text.empty() ? 0 : 1)))
            return;
    }
    const std::string text = entryCommand(entry);
    const std::string_view key = commandKey(stripPrefix(text));
    // readKey and isSecretKey get the key without its last character.
    const std::string_view bareKey = key.empty() ? key : key.substr(0, key.size() - 1);
    // No before values are read for secret keys or without a feed, so such entries publish
    // nothing.
    const auto before = m_feed && !isSecretKey(bareKey) ? readKey(m_model.live, m_model.config, bareKey) : std::nullopt;
    if (applyCommand(text, m_model.live, m_model.config, changed) != 0) {
        m_log.timed(std::string(logtext::kUnknownReport) + m_log.device(text));
        markLost(LossReason::UnknownMessage);
        return;
    }
    if (!before)
        return;
    const auto after = readKey(m_model.live, m_model.config, bareKey);
    // Changes are published only when before and after list the same number of fields; each
    // differing field gives one Change, grouped later by replyTimerTick.
    if (!after || after->size() != before->size())
        return;
    for (std::size_t i = 0; i < after->size(); ++i) {
        if ((*before)[i].second != (*after)[i].second)
            published.push_back({(*after)[i].first, (*before)[i].second, (*after)[i].second, Origin::Device, 0, {}});
    }
}

void ControlChannel::deviceLinkMessage(std::string_view body)
{
    // The device's own disconnect marks the link lost and resets the ids, with no confirmation
    // sent.
    if (body == "config.action=disconnect]") {
        m_log.line(logtext::kDeviceDisconnects);
        markLost(LossReason::Closed);
        m_sync.resetIds();
        return;
    }
    m_log.timed(m_log.device(body));
    // Any other link message is confirmed; then the link is marked lost and shown down, with idle
    // meters.
    directSend(confirmationMessage(body));
    markLost(LossReason::Closed);
    m_sync.resetIds();
    m_events.linkDown(false);
    m_events.metersChanged(idleMeters());
    m_linked = false;
}

void ControlChannel::roundTrip(std::optional<std::int64_t> rttMs)
{
    if (!rttMs) {
        // Deliberate: any answer without "APP_Time", even another device's, resets both periods.
        m_rttMs = 1000;
        m_retryPeriod = kDefaultRetryPeriod;
        m_transferRetryPeriod = kDefaultRetryPeriod;
        return;
    }
    // A clock step between the search and its answer can make the difference negative, or years
    // long: the time is taken between zero and a minute, so the periods stay positive and the
    // countdowns (three periods of ticks) far inside an int.
    m_rttMs = std::clamp<std::int64_t>(*rttMs, 0, kMaxRoundTripMs);
    // A round trip of 320 ms gives 330/33+5 = 15 ticks and a transfer period of 330/60+5 = 10; the
    // formulas give at least 5 either way.
    m_retryPeriod = static_cast<int>((m_rttMs + 10) / 33 + 5);
    m_transferRetryPeriod = static_cast<int>((m_rttMs + 10) / 60 + 5);
}

void ControlChannel::resetForConnection()
{
    // Sets up a fresh connection: the user's disconnect is forgotten and the sync state, queue and
    // misses are cleared.
    m_userDisconnected = false;
    m_sync.clear();
    m_queue.clear();
    clearMisses();
    m_linked = false;
}

} // namespace zax::link
