#pragma once
// The narrow interfaces through which the link layer reaches the outside world: the control
// socket, the clock and the debug log. Platform code binds them to QUdpSocket, the system clock
// and the debug-log page; tests bind them to fakes and move time by calling the ticks.

#include "link/Problem.h"
#include "protocol/Bytes.h"
#include "protocol/Discovery.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zax::link {

// The control socket of the link: bound to one local address, talking to one device address.
class ControlTransport {
public:
    virtual ~ControlTransport() = default;
    virtual bool isActive() const = 0;
    // Sends one datagram to the device address and `port`; false on a socket error.
    virtual bool send(std::uint16_t port, ByteSpan data) = 0;
    virtual void deactivate() = 0;
    // Where datagrams go from now on (IPv4 text).
    virtual void setDeviceAddress(const std::string& deviceAddress) = 0;
    // Rebinds to `localAddress` (any address when empty) and `localPort` (0: any free port) and
    // activates the socket. The port obtained, or nullopt when the binding failed.
    virtual std::optional<std::uint16_t> rebind(const std::string& localAddress, std::uint16_t localPort) = 0;
};

// Files the link writes at the end of a transfer (backups, presets read for a file). Written
// whole or not at all; the result says why not.
class FileWriter {
public:
    virtual ~FileWriter() = default;
    virtual FileResult writeFile(const std::string& path, ByteSpan data) = 0;
};

// The two remembered link settings (ZAX.ini, section connection).
class LinkSettings {
public:
    virtual ~LinkSettings() = default;
    virtual void saveConnection(const std::string& lastId) = 0; // last_id, is_disconnect = false
    virtual void saveDisconnected() = 0;                        // is_disconnect = true
};

// Local time of day (for log prefixes and search messages) and a monotonic millisecond count.
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime now() const = 0;
    virtual std::int64_t monotonicMs() const = 0;
};

// Where debug-log lines go. Lines are UTF-8; texts that come from the device are converted by
// the DebugLog's decoder before they get here.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void append(const std::string& line) = 0;
    // Whether lines are kept anywhere now. When they are not, the log does not build them: a
    // line costs a clock reading and a code-page conversion, on every command and answer.
    virtual bool recording() const { return true; }
};

// Milliseconds between two local times (b − a), across days and months.
std::int64_t millisecondsBetween(const LocalTime& a, const LocalTime& b);

// The debug log with its time prefix "nn:ss.zzz " (minutes, seconds, milliseconds).
class DebugLog {
public:
    using Decoder = std::function<std::string(std::string_view)>;

    DebugLog(LogSink& sink, const Clock& clock) : m_sink(sink), m_clock(clock) {}

    // Converts device texts (GB2312) for the log; identity by default.
    void setDecoder(Decoder d) { m_decoder = std::move(d); }

    void line(std::string_view text);
    void timed(std::string_view text);
    // A device text made readable; password values are replaced by "***". Empty while the sink
    // records nothing (the text only ever goes into a line).
    std::string device(std::string_view bytes) const;
    bool recording() const { return m_sink.recording(); }

    static std::string timePrefix(const LocalTime& t);
    const Clock& clock() const { return m_clock; }

private:
    LogSink& m_sink;
    const Clock& m_clock;
    Decoder m_decoder;
};

} // namespace zax::link
