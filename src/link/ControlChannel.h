#pragma once
// The one link to one device: text commands sent one at a time and kept until the device echoes
// them, retried on silence; untracked sends; the keep-alive watchdog; and the synchronisation of
// the device's numbered change reports into the image. Every timer is a tick entry point; every
// send goes through the ControlTransport.

#include "link/ChangeFeed.h"
#include "link/ChangeSync.h"
#include "link/LinkEvents.h"
#include "link/LinkPorts.h"
#include "protocol/DeviceModel.h"
#include "protocol/Packages.h"
#include "protocol/ReplyBatch.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zax::link {

// Watchdog ticks without a keep-alive answer after which the link is lost; a link lost for any
// other reason counts as having reached it too, so that nothing more is sent.
inline constexpr int kMissLimit = 5;
inline constexpr int kDefaultRetryPeriod = 5;
// A measured round trip longer than this is a clock step, not the network.
inline constexpr std::int64_t kMaxRoundTripMs = 60000;

// Why the link was lost. All reasons act alike; the debug log tells them apart.
enum class LossReason {
    None,
    TimedOut,       // a command without echo, or the watchdog limit
    Closed,         // closed on purpose: the device said so, a transfer ended, a socket failed
    Gap,            // a device-side change went missing
    UnknownMessage, // a reported change the interpreter refused
    EmptyMessage,   // an empty reported change
};

struct LinkStatistics {
    std::uint32_t keepAlivesSent = 0;
    std::uint32_t answersReceived = 0;
    std::uint32_t linkClosings = 0;
    std::uint32_t discoveryAnswers = 0;
    std::int64_t lastLoggedDifference = 0;

    // The developer label: "发出：…  接收：…  差值：…  断开链路次数:…  保活收到次数：…".
    std::string labelText() const;
    void reset() { *this = LinkStatistics{}; }
};

enum class LinkState { Closed, Synchronising, Waiting, Linked, Lost };

class ControlChannel {
public:
    ControlChannel(DeviceModel& model, ControlTransport& transport, DebugLog& log, LinkEvents& events);

    // Called with every status that names a preset other than the current one, or the current
    // one with its changed mark: the preset layer switches and reads it.
    std::function<void(int preset, bool changed)> onActivePreset;
    // True while a flash transfer shows its progress: the watchdog then does nothing at all.
    std::function<bool()> transferShowsProgress;
    // A keep-alive answer while a connection reads the device (the watchdog is stopped): only
    // the device's newest change id counts then.
    std::function<void(std::uint32_t newestId)> onSynchronisingAnswer;

    // Where the changes the device reports are published (none: not published).
    void setChangeFeed(ChangeFeed* feed) { m_feed = feed; }

    // --- sending ----------------------------------------------------------------------
    bool sendGateOpen(std::string_view text) const;
    void queuedSend(std::string_view text);
    void directSend(std::string_view text);
    void queuedPackageSend(TPackage package);
    bool rawSend(std::uint16_t port, ByteSpan data);
    void sendDisconnect();
    void closeLink(std::string_view reason);

    // --- receiving (called by the dispatcher) -----------------------------------------
    bool textAcknowledgement(std::string_view text, std::uint16_t sourcePort);
    bool packageAcknowledgement(ByteSpan datagram, std::uint16_t sourcePort);
    void keepAliveAnswer(const NotStorageCmd& status);
    void replyBatch(ByteSpan datagram);
    // "config.action=disconnect]", "…=reboot]", "…=init]", "…=clear_preset]" from the device.
    void deviceLinkMessage(std::string_view body);
    // A discovery answer of the connected device: round-trip time in ms, or none without APP_Time.
    void roundTrip(std::optional<std::int64_t> rttMs);

    // --- timers -----------------------------------------------------------------------
    void sendTimerTick();  // every 33 ms
    void watchdogTick();   // every second while the watchdog is enabled
    void replyTimerTick(); // 5 ms after being started; does nothing unless started

    // --- connection -------------------------------------------------------------------
    // Ids to 0, queue emptied, counter 0, linked flag cleared: the state of a fresh link.
    void resetForConnection();
    void clearQueue() { m_queue.clear(); }
    // The device's newest change id before its image was read (see ChangeSync).
    void adoptBaseline(std::uint32_t id) { m_sync.adoptBaseline(id); }
    // Batches wait while the image is read; released afterwards (true: the reply timer is due).
    void holdBatches() { m_sync.hold(); }
    bool releaseBatches()
    {
        m_sync.release();
        return m_sync.timerArmed();
    }

    // --- state ------------------------------------------------------------------------
    // Watchdog ticks without an answer, up to kMissLimit; kMissLimit once the link is lost.
    int missCounter() const { return m_missCounter; }
    // A queued command whose commandKey() is `commandKeyText` has not been echoed yet.
    bool awaitingEcho(std::string_view commandKeyText) const;
    bool lost() const { return m_missCounter >= kMissLimit; }
    LossReason lossReason() const { return m_lossReason; }
    // The link counts as lost from now on; nothing more is sent until the next connection.
    void markLost(LossReason why);
    // A connection starts: the link may send again.
    void clearMisses();
    bool linked() const { return m_linked; }
    bool userDisconnected() const { return m_userDisconnected; }
    void setUserDisconnected(bool v) { m_userDisconnected = v; }
    std::uint32_t lastSynchronisedId() const { return m_sync.lastSynchronisedId(); }
    std::uint32_t highestReplyId() const { return m_sync.highestReplyId(); }
    int retryPeriod() const { return m_retryPeriod; }
    int transferRetryPeriod() const { return m_transferRetryPeriod; }
    std::int64_t roundTripMs() const { return m_rttMs; }
    int retryCountdown() const { return m_retryCountdown; }
    bool watchdogEnabled() const { return m_watchdogEnabled; }
    void setWatchdogEnabled(bool v) { m_watchdogEnabled = v; }
    bool replyTimerStarted() const { return m_sync.timerArmed(); }
    std::size_t waitingBatches() const { return m_sync.waitingBatches(); }
    // Newest at the front; the element at the back is in flight.
    const std::deque<TPackage>& queue() const { return m_queue; }
    LinkStatistics& statistics() { return m_stats; }
    const LinkStatistics& statistics() const { return m_stats; }
    bool socketActive() const { return m_transport.isActive(); }
    LinkState state() const;

private:
    void sendInFlight();
    void linkDownEffects();
    void applyEntry(const ReplyMsgList::Slot& entry, ChangedOffsets& changed, std::vector<Change>& published);

    DeviceModel& m_model;
    ControlTransport& m_transport;
    DebugLog& m_log;
    LinkEvents& m_events;

    std::deque<TPackage> m_queue;
    int m_retryCountdown = 0;
    int m_retryPeriod = kDefaultRetryPeriod;
    int m_transferRetryPeriod = kDefaultRetryPeriod;
    int m_missCounter = kMissLimit; // link down until a connection
    LossReason m_lossReason = LossReason::Closed;
    bool m_linked = false;
    bool m_userDisconnected = false;
    ChangeSync m_sync;
    bool m_watchdogEnabled = true;
    std::int64_t m_rttMs = 1000;
    LinkStatistics m_stats;
    ChangeFeed* m_feed = nullptr;
};

// "%d:%02d" of a running time in ms: hours, and minutes within the hour.
std::string runningTimeText(std::uint64_t ms);
// The debug log's name of a loss reason.
std::string_view lossReasonName(LossReason why);

} // namespace zax::link
