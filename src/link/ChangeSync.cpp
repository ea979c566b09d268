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
    m_held = false;
}

void ChangeSync::adoptBaseline(std::uint32_t id)
{
    m_log.timed(std::string(logtext::kAnnouncedId) + str(m_lastSyncId) + ", device=" + str(id));
    m_lastSyncId = id;
    m_awaitingFirstAnswer = false;
    m_aheadAnswers = 0;
}

void ChangeSync::release()
{
    m_held = false;
    if (!m_batches.empty() && !m_awaitingFirstAnswer)
        m_timerArmed = true;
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
    if (id <= m_lastSyncId || m_held) {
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
    // which the image is up to date, and while the image is read.
    if (!m_awaitingFirstAnswer && !m_held)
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
    // The entries the batch carries; the empty slots behind them take no part.
    const std::size_t carried = std::min<std::size_t>(static_cast<std::size_t>(std::max(batch.count, 0)), batch.entries.size());
    if (carried == 0)
        return true;
    std::vector<const ReplyMsgList::Slot*> entries;
    for (std::size_t i = 0; i < carried; ++i)
        entries.push_back(&batch.entries[i]);
    std::stable_sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->id < b->id; });
    const std::uint32_t lo = entries.front()->id, hi = entries.back()->id;
    std::optional<std::uint32_t> minUsed;
    for (const auto* e : entries) {
        if (e->text != "[]" && !minUsed)
            minUsed = e->id;
    }

    const std::uint32_t L = m_lastSyncId;
    if (hi <= L) {
        m_log.timed(std::string(logtext::kSyncNotNeeded) + str(hi) + ", pc__msg_id=" + str(L));
        return true;
    }
    if (lo > L + 1) {
        m_log.timed(std::string(logtext::kLost) + str(L) + ", device=" + str(lo) + "-" + str(hi));
        return false;
    }
    m_log.timed(std::string(logtext::kSync) + str(L) + ", " + std::to_string(batch.count) + ": device=" + str(lo) + "-"
                + str(minUsed.value_or(0)) + "-" + str(hi));
    for (const auto* e : entries) {
        if (e->id <= m_lastSyncId)
            continue; // applied already, or the same entry twice
        if (e->id != m_lastSyncId + 1) {
            m_log.timed(std::string(logtext::kLost) + str(m_lastSyncId) + ", device=" + str(e->id) + "-" + str(hi));
            return false;
        }
        apply(*e);
        m_lastSyncId = e->id;
    }
    return true;
}

} // namespace zax::link
