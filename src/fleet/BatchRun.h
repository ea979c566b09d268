#pragma once
// One action on many devices (a backup to a folder, a preset recall, copying settings): which
// device is waiting, running, done, failed or cancelled, how far each is, and the whole run's
// progress. At most `parallel` devices run at once; one failing does not stop the others, and a
// cancel stops the waiting ones at once and asks the running ones to stop.

#include <string>
#include <vector>

namespace zax::fleet {

enum class JobState { Waiting, Running, Done, Failed, Cancelled };

struct BatchItem {
    std::string mac;
    JobState state = JobState::Waiting;
    int done = 0;  // steps of this device's work done …
    int total = 0; // … of how many (0: not known yet)
    std::string detail; // the file written, or why it failed (for the result column)
};

class BatchRun {
public:
    BatchRun(std::vector<std::string> macs, int parallel);

    const std::vector<BatchItem>& items() const { return m_items; }
    // The devices to start now; they are marked running.
    std::vector<int> startable();
    void progress(int item, int done, int total);
    void finish(int item, bool ok, std::string detail);
    // Waiting devices are cancelled; returns the running ones, which the caller stops and then
    // reports with cancelled().
    std::vector<int> cancel();
    void cancelled(int item);

    bool cancelling() const { return m_cancelling; }
    bool over() const;
    int count(JobState s) const;
    // The whole run in thousandths: a finished device counts whole, a running one by its steps.
    int overallPermille() const;

private:
    std::vector<BatchItem> m_items;
    int m_parallel = 1;
    bool m_cancelling = false;
};

} // namespace zax::fleet
