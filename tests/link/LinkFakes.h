#pragma once
// Fakes for driving the link layer without sockets or wall-clock time.

#include "link/LinkObserver.h"
#include "link/LinkPorts.h"

#include <string>
#include <vector>

namespace zax::link::test {

struct Sent {
    std::uint16_t port;
    Bytes data;
    std::string to;
    std::string text() const { return bytesToString(data); }
};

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
    std::string lastText() const { return sent.empty() ? std::string() : sent.back().text(); }
    void clear() { sent.clear(); }
};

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
    bool contains(const std::string& part) const
    {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
};

class RecordingObserver : public LinkObserver {
public:
    int linkUps = 0, linkDowns = 0, identityResets = 0, syncCompletes = 0, configs = 0, loginCleared = 0;
    std::vector<ChangedOffsets> changes;
    std::vector<std::string> messages;
    std::vector<std::string> runningTimes;
    std::vector<int> presets;
    std::array<MeterPair, 32> meters{};
    std::vector<std::tuple<int, int, bool>> progress;
    std::vector<LoginKind> loginsOk, loginsRefused;
    std::vector<std::string> probes;
    std::vector<std::string> captions;

    void linkUp() override { ++linkUps; }
    void linkDown(bool) override { ++linkDowns; }
    void deviceIdentityReset() override { ++identityResets; }
    void parameterLoginCleared() override { ++loginCleared; }
    void imageChanged(const ChangedOffsets& o) override { changes.push_back(o); }
    void metersChanged(const std::array<MeterPair, 32>& m) override { meters = m; }
    void runningTimeChanged(const std::string& t) override { runningTimes.push_back(t); }
    void synchronisationComplete() override { ++syncCompletes; }
    void configurationReceived() override { ++configs; }
    void currentPresetChanged(int p) override { presets.push_back(p); }
    void transferProgress(int max, int pos, bool visible) override { progress.emplace_back(max, pos, visible); }
    void loginAnswer(LoginKind k, bool ok) override { (ok ? loginsOk : loginsRefused).push_back(k); }
    void probeText(const std::string& t) override { probes.push_back(t); }
    void captionChanged(const std::string& c) override { captions.push_back(c); }
    void message(const std::string& m) override { messages.push_back(m); }
};

} // namespace zax::link::test
