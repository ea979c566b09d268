#include "link/ChangeSync.h"

#include "link/LogTexts.h"

#include <algorithm>
#include <optional>
#include <string>

namespace zax::link {

namespace {
std::string str(std::uint32_t v)
{
    return std::to_string(v);
}
} // namespace

void ChangeSync::resetIds()
{
    m_lastSyncId = 0;
    m_highestReplyId = 0;
    m_awaitingFirstAnswer = true;
    m_aheadAnswers = 0;
}

void ChangeSync::clear()
{
    resetIds();
    m_batches.clear();
    m_timerArmed = false;
}

ChangeSync::Announced ChangeSync::announced(std::uint32_t id)
{
    if (m_awaitingFirstAnswer) {
        // The image has just been read: the device's newest change is already in it.
        m_awaitingFirstAnswer = false;
        Announced result = Announced::UpToDate;
        if (id > m_lastSyncId) {
            m_log.timed(std::string(logtext::kAnnouncedId) + str(m_lastSyncId) + ", device=" + str(id));
            m_lastSyncId = id;
            m_timerArmed = true;
            result = Announced::Adopted;
        }
        if (!m_batches.empty())
            m_timerArmed = true;
        return result;
    }
    if (id <= m_lastSyncId) {
        m_aheadAnswers = 0;
        return Announced::UpToDate;
    }
    // A newer change than the last one applied: its batch is in flight, waiting or lost. Keep the
    // applied id, so the next keep-alive tells the device where we stand and it sends the missing
    // entries again; a change that stays missing is a gap.
    if (!m_batches.empty())
        m_timerArmed = true;
    if (m_aheadBase != m_lastSyncId) {
        m_aheadBase = m_lastSyncId; // progress was made since: count afresh
        m_aheadAnswers = 0;
    }
    if (++m_aheadAnswers >= kAheadAnswersBeforeGap) {
        m_log.timed(std::string(logtext::kLost) + str(m_lastSyncId) + ", device=" + str(id));
        m_aheadAnswers = 0;
        return Announced::Gap;
    }
    return Announced::Ahead;
}

void ChangeSync::batchArrived(ReplyMsgList batch)
{
    std::uint32_t highest = 0;
    for (const auto& slot : batch.entries)
        highest = std::max(highest, slot.id);
    m_highestReplyId = highest;
    m_batches.push_back(std::move(batch));
    // Batches wait for the first keep-alive answer of the connection, which settles the id from
    // which the image is up to date.
    if (!m_awaitingFirstAnswer)
        m_timerArmed = true;
}

bool ChangeSync::processWaiting(const ApplyEntry& apply)
{
    bool inStep = true;
    for (const auto& batch : m_batches)
        inStep = processBatch(batch, apply) && inStep;
    m_batches.clear();
    return inStep;
}

bool ChangeSync::processBatch(const ReplyMsgList& batch, const ApplyEntry& apply)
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
    bool inStep = true;
    if (L < lo && lo - L > 1) {
        m_log.timed(std::string(logtext::kLost) + str(L) + ", device=" + str(lo) + "-" + str(hi));
        inStep = false;
    } else if (hi <= L) {
        m_log.timed(std::string(logtext::kSyncNotNeeded) + str(hi) + ", pc__msg_id=" + str(L));
    } else {
        m_log.timed(std::string(logtext::kSync) + str(L) + ", " + std::to_string(batch.count) + ": device=" + str(lo) + "-"
                    + str(minUsed.value_or(0)) + "-" + str(hi));
        for (const auto& s : batch.entries) {
            if (s.id > L)
                apply(s);
        }
    }
    m_lastSyncId = std::max(L, hi);
    return inStep;
}

} // namespace zax::link
