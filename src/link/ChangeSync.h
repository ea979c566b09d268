#pragma once
// The device numbers every change made on its side and reports them in reply batches; the
// keep-alive answer announces the newest number. This class keeps track of which numbers are in
// the image, holds the batches until the reply timer, and hands on the entries that follow the
// last applied one, in order. The rule it enforces is that no device-side change is ever skipped:
// entries are applied strictly one after the other; an entry beyond a missing one waits, the next
// keep-alive tells the device where the image stands so that it sends the missing entries again,
// and a change that stays missing for several keep-alive answers is a loss of step, after which
// the link reads the device afresh.

#include "link/LinkPorts.h"
#include "protocol/ReplyBatch.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace zax::link {

// Keep-alive answers announcing a newer change id than the last applied one, in a row, before
// the link is treated as having lost a change.
inline constexpr int kAheadAnswersBeforeGap = 3;

class ChangeSync {
public:
    explicit ChangeSync(DebugLog& log) : m_log(log) {}

    enum class Announced {
        UpToDate, // nothing newer than what the image holds
        Adopted,  // first answer of a connection: the image already holds the announced change
        Ahead,    // a newer change is on its way (or was lost); the applied id stays
        Gap,      // a newer change stayed missing for several answers
    };

    // Ids to 0 and waiting for the first keep-alive answer: after a connection and a lost link.
    void resetIds();
    // The device's newest change id from a keep-alive answered before the image was read: every
    // later change is missing from the image, so the device is asked for it.
    void adoptBaseline(std::uint32_t id);
    // While the image is read, batches wait and announcements run ahead without counting: the
    // read would overwrite what they change. Released when the read has ended.
    void hold() { m_held = true; }
    void release();
    bool held() const { return m_held; }
    // Also drops the waiting batches and the reply timer: the state of a fresh connection.
    void clear();

    // A keep-alive answer announced `id` as the device's newest change.
    Announced announced(std::uint32_t id);
    // A reply batch arrived; it waits for the reply timer.
    void batchArrived(ReplyMsgList batch);

    // What the reply timer does with one entry; false when the entry could not be applied (the
    // caller has then marked the link as out of step).
    using ApplyEntry = std::function<void(const ReplyMsgList::Slot& entry)>;
    // The reply timer fired: every waiting batch, in arrival order, hands the entries that follow
    // the last applied id to `apply`, in id order. Returns false when an entry was missing (the
    // entries after it wait for the device to send them again).
    bool processWaiting(const ApplyEntry& apply);

    // The reply timer runs when this is set; the binding starts it when it becomes set.
    bool timerArmed() const { return m_timerArmed; }
    void disarmTimer() { m_timerArmed = false; }

    std::uint32_t lastSynchronisedId() const { return m_lastSyncId; }
    std::uint32_t highestReplyId() const { return m_highestReplyId; }
    bool awaitingFirstAnswer() const { return m_awaitingFirstAnswer; }
    std::size_t waitingBatches() const { return m_batches.size(); }

private:
    bool processBatch(const ReplyMsgList& batch, const ApplyEntry& apply);

    DebugLog& m_log;
    std::uint32_t m_lastSyncId = 0;
    std::uint32_t m_highestReplyId = 0;
    bool m_awaitingFirstAnswer = true;
    int m_aheadAnswers = 0;
    std::uint32_t m_aheadBase = 0; // the applied id while the answers ran ahead
    std::vector<ReplyMsgList> m_batches;
    bool m_timerArmed = false;
    bool m_held = false;
};

} // namespace zax::link
