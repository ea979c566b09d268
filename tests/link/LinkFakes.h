/*
 * Provides test doubles for the link's ports: a transport that records sends, a clock whose time
 * is set by hand, a log sink that keeps lines, and recorders for the change feed and the link's
 * events. Tests set the public fields directly to steer behaviour and read the recorded vectors
 * afterwards. Nothing here touches sockets or the wall clock.
 */
#pragma once
// Fakes for driving the link layer without sockets or wall-clock time.

#include "link/ChangeFeed.h"
#include "link/DeviceList.h"
#include "link/LinkEvents.h"
#include "link/LinkPorts.h"

#include <string>
#include <vector>

namespace zax::link::test {

// A file writer that reports every write as done, for pages that never write files in a test.
class NoFiles : public FileWriter {
public:
    FileResult writeFile(const std::string&, ByteSpan) override { return FileResult::success(); }
};

// Discards every connection save.
class NoSettings : public LinkSettings {
public:
    void saveConnection(const std::string&) override {}
    void saveDisconnected() override {}
};

// One recorded send: the port, a copy of the bytes and the device address at the time of sending.
struct Sent {
    std::uint16_t port;
    Bytes data;
    std::string to;
    std::string text() const { return bytesToString(data); }
};

// send fails without recording while failSends is set. Otherwise it copies the datagram with the
// current deviceAddress, so a later setDeviceAddress does not alter earlier entries.
class FakeTransport : public ControlTransport {
public:
    bool active = true;
    bool failSends = false;
    std::vector<Sent> sent;
    std::string localAddress, deviceAddress;
    std::uint16_t nextPort = 50000;
    int rebinds = 0;

    bool isActive() const override { return active; }
    bool send(std::uint16_t port, ByteSpan data) override
    {
        if (failSends)
            return false;
        sent.push_back({port, Bytes(data.begin(), data.end()), deviceAddress});
        return true;
    }
    void deactivate() override { active = false; }
    void setDeviceAddress(const std::string& device) override { deviceAddress = device; }
    // Counts each call, reopens the socket, and returns the requested port or nextPort when 0 is
    // asked for. nextPort is not advanced, so repeated zero-port rebinds return the same port.
    std::optional<std::uint16_t> rebind(const std::string& local, std::uint16_t port) override
    {
        ++rebinds;
        localAddress = local;
        active = true;
        return port ? port : nextPort;
    }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> t;
        for (const auto& s : sent)
            t.push_back(s.text());
        return t;
    }
    // Empty when nothing was sent.
    std::string lastText() const { return sent.empty() ? std::string() : sent.back().text(); }
    void clear() { sent.clear(); }
};

// Both times stay where the test put them; monotonic time moves only when mono is assigned.
class FakeClock : public Clock {
public:
    LocalTime t{2026, 12, 15, 10, 20, 30, 400};
    std::int64_t mono = 0;
    LocalTime now() const override { return t; }
    std::int64_t monotonicMs() const override { return mono; }
};

class CaptureSink : public LogSink {
public:
    std::vector<std::string> lines;
    void append(const std::string& line) override { lines.push_back(line); }
    // Substring search over every captured line.
    bool contains(const std::string& part) const
    {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
};

// Records what the change feed publishes.
class ChangeRecorder : public ChangeListener {
public:
    std::vector<Change> changes;
    // Appends, so successive publications build up one list in order.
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

// Records what the link reports. Transfer progress is kept as (total, done, still running).
class RecordingObserver : public LinkEvents {
public:
    // Counters of how often each event came.
    int linkUps = 0, linkDowns = 0, identityResets = 0, syncCompletes = 0, configs = 0, linkCloses = 0;
    int liveReplaced = 0, logReadStarts = 0, logUpdates = 0;
    std::vector<Problem> problems;
    std::vector<std::uint64_t> runningTimes;
    std::vector<int> presets;
    // Only the most recent meter snapshot is kept.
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
    void synchronisationComplete() override { ++syncCompletes; }
    void configurationReceived() override { ++configs; }
    void currentPresetChanged(int p) override { presets.push_back(p); }
    void liveImageReplaced() override { ++liveReplaced; }
    // Progress entries are (total, done, running). A start gives (total, 0, true), each step gives
    // (total, done, true) and the finish gives the outcome's totals with false. For 4 pages that
    // is (4,0,true) … (4,4,false) when all complete.
    void transferStarted(TransferKind, int total) override { progress.emplace_back(total, 0, true); }
    void transferProgress(TransferKind, int done, int total) override { progress.emplace_back(total, done, true); }
    void transferFinished(TransferKind kind, const TransferOutcome& o) override
    {
        progress.emplace_back(o.total, o.done, false);
        transfers.emplace_back(kind, o);
    }
    void presetSavedToFile(int, const std::string& path, const FileResult& f) override { presetFiles.emplace_back(path, f); }
    // Kinds are split into two lists by the answer.
    void loginAnswer(LoginKind k, bool ok) override { (ok ? loginsOk : loginsRefused).push_back(k); }
    void probeText(const std::string& t) override { probes.push_back(t); }
    void eventLogReadStarted() override { ++logReadStarts; }
    void eventLogUpdated() override { ++logUpdates; }
    void problem(const Problem& p) override { problems.push_back(p); }
};

// Only the row's IP is recorded; the port is ignored.
inline void RecordingObserver::connecting(const DeviceData& row, std::uint16_t)
{
    connectedTo.push_back(row.ip);
}

} // namespace zax::link::test
