#pragma once
// An observer of the link that keeps everything it is told, and a listener of the change feed that
// keeps every change, for the tests and the benchmarks.

#include "link/ChangeFeed.h"
#include "link/DeviceList.h"
#include "link/LinkEvents.h"

#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace zax::link::test {

// Records what the change feed publishes.
class ChangeRecorder : public ChangeListener {
public:
    std::vector<Change> changes;
    void changesPublished(std::span<const Change> c) override { changes.insert(changes.end(), c.begin(), c.end()); }
    // "key=after" of every change, in order.
    std::vector<std::string> facts() const
    {
        std::vector<std::string> f;
        for (const Change& c : changes)
            f.push_back(c.key + "=" + c.after);
        return f;
    }
};

// Records what the link reports, and (subscribed to a feed) every change it publishes. Transfer
// progress is kept as (total, done, still running).
class RecordingObserver : public LinkEvents, public ChangeRecorder {
public:
    int linkUps = 0, linkDowns = 0, identityResets = 0, syncs = 0, configs = 0, linkCloses = 0;
    int liveReplaced = 0, logReadStarts = 0, logUpdates = 0;
    std::vector<Problem> problems;
    std::vector<std::uint64_t> runningTimes;
    std::vector<int> presets;
    std::array<MeterPair, 32> meters{};
    std::vector<std::tuple<int, int, bool>> progress;
    std::vector<std::pair<TransferKind, TransferOutcome>> transfers;
    std::vector<std::pair<std::string, FileResult>> presetFiles;
    std::vector<LoginKind> loginsOk, loginsRefused;
    std::vector<std::string> probes;
    std::vector<std::string> connectedTo;

    void connecting(const DeviceData& row, std::uint16_t) override;
    void linkUp() override { ++linkUps; }
    void linkDown(bool) override { ++linkDowns; }
    void linkClosed() override { ++linkCloses; }
    void deviceIdentityReset() override { ++identityResets; }
    void metersChanged(const std::array<MeterPair, 32>& m) override { meters = m; }
    void runningTimeChanged(std::uint64_t ms) override { runningTimes.push_back(ms); }
    void synchronisationComplete() override { ++syncs; }
    void configurationReceived() override { ++configs; }
    void currentPresetChanged(int p) override { presets.push_back(p); }
    void liveImageReplaced() override { ++liveReplaced; }
    void transferStarted(TransferKind, int total) override { progress.emplace_back(total, 0, true); }
    void transferProgress(TransferKind, int done, int total) override { progress.emplace_back(total, done, true); }
    void transferFinished(TransferKind kind, const TransferOutcome& o) override
    {
        progress.emplace_back(o.total, o.done, false);
        transfers.emplace_back(kind, o);
    }
    void presetSavedToFile(int, const std::string& path, const FileResult& f) override { presetFiles.emplace_back(path, f); }
    void loginAnswer(LoginKind k, bool ok) override { (ok ? loginsOk : loginsRefused).push_back(k); }
    void probeText(const std::string& t) override { probes.push_back(t); }
    void eventLogReadStarted() override { ++logReadStarts; }
    void eventLogUpdated() override { ++logUpdates; }
    void problem(const Problem& p) override { problems.push_back(p); }
};

inline void RecordingObserver::connecting(const DeviceData& row, std::uint16_t)
{
    connectedTo.push_back(row.ip);
}

} // namespace zax::link::test
