#pragma once
// The link layer's ports without sockets, wall-clock time or disk, shared by the tests, the fuzz
// targets and the benchmarks: one fake of each, recording what the link did so that a test can
// look at it and a program that does not care can ignore it.

#include "link/LinkPorts.h"
#include "protocol/Bytes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zax::link::test {

struct Sent {
    std::uint16_t port;
    Bytes data;
    std::string to;
    std::string text() const { return bytesToString(data); }
};

// The control socket. Every datagram the link hands over is recorded, also while the socket is
// inactive, so that a test sees a send that should not have happened. `onSend` carries datagrams
// further (onto a simulated network); when it returns false the send fails, as it does on a socket
// that is not bound.
class FakeTransport : public ControlTransport {
public:
    bool active = true;
    bool failSends = false;
    std::vector<Sent> sent;
    std::function<bool(std::uint16_t port, ByteSpan data)> onSend;
    std::string localAddress, deviceAddress;
    std::uint16_t localPort = 0;
    std::uint16_t nextPort = 50000; // given when the link asks for any free port
    int rebinds = 0;

    bool isActive() const override { return active; }
    bool send(std::uint16_t port, ByteSpan data) override
    {
        if (failSends)
            return false;
        sent.push_back({port, Bytes(data.begin(), data.end()), deviceAddress});
        return !onSend || onSend(port, data);
    }
    void deactivate() override { active = false; }
    void setDeviceAddress(const std::string& device) override { deviceAddress = device; }
    std::optional<std::uint16_t> rebind(const std::string& local, std::uint16_t port) override
    {
        ++rebinds;
        localAddress = local;
        localPort = port ? port : nextPort;
        active = true;
        return localPort;
    }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> t;
        for (const auto& s : sent)
            t.push_back(s.text());
        return t;
    }
    std::string lastText() const { return sent.empty() ? std::string() : sent.back().text(); }
    // The last datagram sent to `port`; empty when none was.
    Bytes lastTo(std::uint16_t port) const
    {
        for (auto s = sent.rbegin(); s != sent.rend(); ++s)
            if (s->port == port)
                return s->data;
        return {};
    }
    void clear() { sent.clear(); }
};

// Time stands still until the caller moves `mono`; the time of day moves with it from `start`,
// wrapping at midnight on the same date (nothing here needs the date to change).
class FakeClock : public Clock {
public:
    LocalTime start{2026, 12, 15, 10, 20, 30, 400};
    std::int64_t mono = 0;

    LocalTime now() const override
    {
        constexpr std::int64_t kDayMs = 24 * 3600000;
        const std::int64_t startMs =
            ((start.hour * 60 + start.minute) * 60 + start.second) * std::int64_t{1000} + start.millisecond;
        const std::int64_t t = ((startMs + mono) % kDayMs + kDayMs) % kDayMs;
        LocalTime n = start;
        n.hour = static_cast<int>(t / 3600000);
        n.minute = static_cast<int>(t / 60000 % 60);
        n.second = static_cast<int>(t / 1000 % 60);
        n.millisecond = static_cast<int>(t % 1000);
        return n;
    }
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

// Files kept by path; with `failWith` set every write fails that way and nothing is kept.
class MemoryFiles : public FileWriter {
public:
    std::map<std::string, Bytes> files;
    FileFailure failWith = FileFailure::None;

    FileResult writeFile(const std::string& path, ByteSpan data) override
    {
        if (failWith != FileFailure::None)
            return FileResult::failed(failWith);
        files[path] = Bytes(data.begin(), data.end());
        return FileResult::success();
    }
};

// The remembered link settings, as the last write left them.
class MemorySettings : public LinkSettings {
public:
    std::string lastId;
    bool isDisconnect = false;

    void saveConnection(const std::string& id) override
    {
        lastId = id;
        isDisconnect = false;
    }
    void saveDisconnected() override { isDisconnect = true; }
};

} // namespace zax::link::test
