/*
 * Tracks each device of a batch through its states. The caller takes startable() indices and
 * starts them, then reports progress() and finish() for each. After a finish it calls startable()
 * again to fill the freed slot. cancel() ends the waiting items and returns the running ones, for
 * which the caller later calls cancelled(). Calls about an item that is not running are ignored.
 */
#include "fleet/BatchRun.h"

#include <algorithm>

namespace zax::fleet {

// A parallel of 0 or below becomes 1, so something can always start.
BatchRun::BatchRun(std::vector<std::string> macs, int parallel) : m_parallel(std::max(1, parallel))
{
    for (std::string& mac : macs)
        m_items.push_back(BatchItem{std::move(mac), JobState::Waiting, 0, 0, {}});
}

std::vector<int> BatchRun::startable()
{
    std::vector<int> out;
    // Once cancelling, no item starts again, even when slots are free.
    if (m_cancelling)
        return out;
    int running = count(JobState::Running);
    // Items are scanned in list order, so devices start in the order given. With parallel 2 and
    // one item running, only the first waiting item is started.
    for (std::size_t i = 0; i < m_items.size() && running < m_parallel; ++i) {
        if (m_items[i].state != JobState::Waiting)
            continue;
        m_items[i].state = JobState::Running;
        out.push_back(static_cast<int>(i));
        ++running;
    }
    return out;
}

void BatchRun::progress(int item, int done, int total)
{
    BatchItem& it = m_items.at(static_cast<std::size_t>(item));
    if (it.state != JobState::Running)
        return;
    it.total = std::max(0, total);
    // done is clamped into [0, total], so while total is still 0 (unknown) done stays 0.
    it.done = std::clamp(done, 0, it.total);
}

void BatchRun::finish(int item, bool ok, std::string detail)
{
    BatchItem& it = m_items.at(static_cast<std::size_t>(item));
    if (it.state != JobState::Running)
        return;
    it.state = ok ? JobState::Done : JobState::Failed;
    // A success fills its share even if the last progress report fell short.
    if (ok && it.total > 0)
        it.done = it.total;
    it.detail = std::move(detail);
}

std::vector<int> BatchRun::cancel()
{
    m_cancelling = true;
    std::vector<int> running;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].state == JobState::Waiting)
            m_items[i].state = JobState::Cancelled;
        else if (m_items[i].state == JobState::Running)
            running.push_back(static_cast<int>(i));
    }
    return running;
}

void BatchRun::cancelled(int item)
{
    BatchItem& it = m_items.at(static_cast<std::size_t>(item));
    if (it.state == JobState::Running)
        it.state = JobState::Cancelled;
}

bool BatchRun::over() const
{
    return count(JobState::Waiting) == 0 && count(JobState::Running) == 0;
}

int BatchRun::count(JobState s) const
{
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [s](const BatchItem& i) { return i.state == s; }));
}

int BatchRun::overallPermille() const
{
    if (m_items.empty())
        return 1000;
    long sum = 0;
    for (const BatchItem& it : m_items) {
        if (it.state == JobState::Done || it.state == JobState::Failed || it.state == JobState::Cancelled)
            sum += 1000;
        else if (it.state == JobState::Running && it.total > 0)
            sum += 1000L * it.done / it.total;
    }
    // For example, with one item done (1000), one running at 1 of 4 (250) and one waiting (0), the
    // result is 1250 / 3 = 416.
    return static_cast<int>(sum / static_cast<long>(m_items.size()));
}

} // namespace zax::fleet
