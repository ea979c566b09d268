// The device's control port: keep-alives and their status answers, probes, logins, device
// actions and parameter commands from the hosts, and the numbered change reports that keep every
// linked host's image in step with the device.

#include "device/DeviceEngine.h"

#include "device/DeviceSignals.h"
#include "eventlog/EventCodes.h"
#include "protocol/Commands.h"
#include "protocol/Interpreter.h"
#include "protocol/Message.h"
#include "protocol/NumberFormat.h"
#include "protocol/ReplyBatch.h"
#include "protocol/ValueCodec.h"

#include <algorithm>

namespace zax::device {

namespace {
// Bound on the change history. recordChange drops the oldest entries beyond this count, so a host
// whose last-seen id is older than what remains only receives the kept tail, starting at the first
// id above its own.
constexpr std::size_t kChangesKept = 2000;

// Keys of the channels, the matrix, the bands and the master: what the parameter lock guards.
// Configuration keys sent in the parameter category (preset recall, global names) are not.
bool isParameterKey(std::string_view key)
{
    // A key is guarded only when categoryOfKey puts it in the parameter category and it does not
    // begin with "config." in any letter case, so a key such as "Config.filename" is never held
    // back by the lock.
    return categoryOfKey(key) == Category::Parameter && !startsWithIgnoreCase(key, "config.");
}

// The tail after the category prefix loses one trailing "]" if there is one. A text without the
// bracket keeps its whole tail, and an empty tail stays empty.
std::string bodyOf(std::string_view text)
{
    std::string_view b = stripPrefix(text);
    if (!b.empty() && b.back() == ']')
        b.remove_suffix(1);
    return std::string(b);
}
} // namespace

// One text received on the control port, taken apart.
struct DeviceEngine::ControlText {
    std::string whole; // up to the first zero byte, as echoed
    Category category;
    std::string body; // between the prefix and the closing "]"
    std::string key;
    std::string value;

    // category and body are computed from whole in the initialiser list, so whole must stay
    // declared before them. The key is everything before the first "=", and the value is
    // everything after it. For example, "config.action=reboot" gives key "config.action" and value
    // "reboot", "a=b=c" gives key "a" and value "b=c", and a body with no "=" becomes the key with
    // an empty value.
    explicit ControlText(ByteSpan d)
        : whole(d.begin(), std::find(d.begin(), d.end(), 0)), category(categoryOf(whole)), body(bodyOf(whole))
    {
        const auto eq = body.find('=');
        key = eq == std::string::npos ? body : body.substr(0, eq);
        value = eq == std::string::npos ? std::string() : body.substr(eq + 1);
    }
    // Matching ignores letter case, so "CONFIG.ACTION" and "config.action" take the same branch.
    bool is(std::string_view k) const { return equalsIgnoreCase(key, k); }
};

// Each received text is parsed once and routed by its category. The returned list holds every
// datagram to send in answer and may be empty.
std::vector<Outgoing> DeviceEngine::controlPort(const Peer& from, ByteSpan d, std::int64_t nowMs)
{
    std::vector<Outgoing> out;
    const ControlText c(d);
    switch (c.category) {
    case Category::KeepLive:
        keepAlive(from, c, nowMs, out);
        break;
    case Category::Debug:
        startProbe(from, c, nowMs);
        break;
    case Category::Parameter:
    case Category::Control:
        hostCommand(from, c, nowMs, out);
        break;
    default: // replies acknowledge our batches; nothing else is taken here
        break;
    }
    return out;
}

void DeviceEngine::keepAlive(const Peer& from, const ControlText& c, std::int64_t nowMs, std::vector<Outgoing>& out)
{
    // operator[] creates the host on its first keep-alive, so a keep-alive is what links a host.
    Host& host = m_hosts[from];
    // This runs before lastSeenMs moves, so a gap longer than the host timeout since the previous
    // keep-alive ends the login. Updating lastSeenMs first would hide that gap.
    expireLogin(host, nowMs);
    host.lastSeenMs = nowMs;
    // The status answer always goes out before any batches.
    out.push_back(Outgoing{kControlPort, from, statusFor(from, nowMs)});
    // The host tells where it stands: send what it misses. A host that has just linked says 0 and
    // hears the changes it already has, which it finds not needed.
    const auto last = parseWholeNumber(c.value);
    // A value that is not a whole number sends no batches. If the newest id is 10 and the host
    // says 7, the batches carry ids 8 to 10.
    if (last && static_cast<std::uint32_t>(*last) < newestChangeId())
        sendBatches(from, static_cast<std::uint32_t>(*last), out);
}

void DeviceEngine::startProbe(const Peer& from, const ControlText& c, std::int64_t nowMs)
{
    Host& host = m_hosts[from];
    host.probing = c.value != "stop";
    host.probe = c.value;
    // Setting lastProbeMs one interval back makes tick's test (nowMs - lastProbeMs >=
    // kProbeIntervalMs) pass at once, so the first probe text goes out on the next tick. A probing
    // host is also never dropped by tick.
    host.lastProbeMs = nowMs - kProbeIntervalMs;
}

void DeviceEngine::hostCommand(const Peer& from, const ControlText& c, std::int64_t nowMs, std::vector<Outgoing>& out)
{
    // The named keys are tested before the lock, so logging in, setting the password, actions, log
    // entries and preset recall are never held back by it. Only texts that reach the lock test can
    // be refused there.
    if (c.is("config.admin") || c.is("parameter.admin")) {
        login(from, c, nowMs, out);
    } else if (c.is("config.admin_password")) {
        // The value is stored as sent and becomes the value that logins are compared with. The
        // configuration copy is what storedModel writes to flash.
        m_passwordEncoded = c.value;
        m_model.config.setAdminPassword(c.value);
        m_dirty = true;
        out.push_back(text(from, c.whole));
    } else if (c.is("config.action")) {
        action(from, c, nowMs, out);
    } else if (c.is("config.insert_log")) {
        insertLog(from, c, nowMs, out);
    } else if (c.is("config.active_preset")) {
        const auto n = parseWholeNumber(c.value);
        // A value that is not a number, or a preset outside 1..kPresetCount, gets no echo.
        if (n && recall(static_cast<int>(*n)))
            out.push_back(text(from, c.whole));
    } else if (isParameterKey(c.key) && parameterLocked(from, nowMs)) {
        return; // refused like a command the device does not take: no echo, nothing reported
    } else if (!globalChannelName(from, c, out)) {
        parameterCommand(from, c, out);
    }
}

void DeviceEngine::login(const Peer& from, const ControlText& c, std::int64_t nowMs, std::vector<Outgoing>& out)
{
    // With no password set, every login answers ok but nothing is unlocked, since parameterLocked
    // returns false in that case anyway. The answer repeats the key, for example "config.admin=ok"
    // or "config.admin=error".
    const bool ok = m_passwordEncoded.empty() || c.value == m_passwordEncoded;
    if (ok && !m_passwordEncoded.empty()) {
        Host& host = m_hosts[from];
        host.unlocked = true;
        host.unlockedAtMs = nowMs;
    }
    out.push_back(text(from, buildMessage(Category::Control, c.key + (ok ? "=ok" : "=error"))));
}

void DeviceEngine::expireLogin(Host& host, std::int64_t nowMs)
{
    // Silence is counted from the later of the last keep-alive and the login. With a 5000 ms
    // timeout, a host seen at 1000 and logged in at 3000 is still unlocked at 8000 (5000 is not
    // more than 5000) and locked at 8001.
    if (host.unlocked && nowMs - std::max(host.lastSeenMs, host.unlockedAtMs) > kHostTimeoutMs)
        host.unlocked = false;
}

bool DeviceEngine::parameterLocked(const Peer& from, std::int64_t nowMs)
{
    if (m_passwordEncoded.empty() || !m_model.config.lockParameter())
        return false;
    // find, not operator[], so a refused command does not create a host. A peer that never sent a
    // keep-alive counts as not logged in.
    const auto it = m_hosts.find(from);
    if (it == m_hosts.end())
        return true;
    expireLogin(it->second, nowMs);
    return !it->second.unlocked;
}

void DeviceEngine::action(const Peer& from, const ControlText& c, std::int64_t nowMs, std::vector<Outgoing>& out)
{
    const std::string& v = c.value;
    if (v == "disconnect") {
        // Forgetting the host also ends its login and its probe. Nothing is answered.
        m_hosts.erase(from);
    } else if (v == "reboot" || v == "init" || v == "clear_preset" || v == "flash_oled") {
        out.push_back(text(from, c.whole)); // the host confirms before anything happens
    } else if (v == "reboot_confirm") {
        // The log parameter tells the restarts apart: 0 for reboot, 1 for clearing the presets, 2
        // for a full init. The entry is written before reboot resets the running clock, so it
        // carries the old run's time.
        m_flash.appendLog(runningTenths(nowMs), kEventHostRestart, 0);
        reboot(nowMs);
    } else if (v == "init_confirm") {
        m_flash.appendLog(runningTenths(nowMs), kEventHostRestart, 2);
        factoryReset(false, nowMs);
    } else if (v == "clear_preset_confirm") {
        m_flash.appendLog(runningTenths(nowMs), kEventHostRestart, 1);
        factoryReset(true, nowMs);
    }
}

void DeviceEngine::insertLog(const Peer& from, const ControlText& c, std::int64_t nowMs, std::vector<Outgoing>& out)
{
    const auto comma = c.value.find(',');
    const auto code = parseWholeNumber(c.value.substr(0, comma));
    // The value is "code,data" or just "code", with data then 0. For example, "12,5" logs code 12
    // with data 5, "12" logs data 0, and "12,x" logs nothing and gets no echo. Both numbers are
    // cut to 16 bits.
    const auto data = comma == std::string::npos ? std::optional<long long>(0) : parseWholeNumber(c.value.substr(comma + 1));
    if (!code || !data)
        return;
    m_flash.appendLog(runningTenths(nowMs), static_cast<std::uint16_t>(*code), static_cast<std::uint16_t>(*data));
    m_dirty = true;
    out.push_back(text(from, c.whole));
}

bool DeviceEngine::globalChannelName(const Peer& from, const ControlText& c, std::vector<Outgoing>& out)
{
    // Global channel names have three segments: the interpreter does not take them.
    for (const std::string_view side : {"config.input<", "config.output<"}) {
        // Only keys under these two prefixes are handled here, and any other key falls through
        // with false.
        if (!startsWithIgnoreCase(c.key, side))
            continue;
        const auto close = c.key.find('>');
        const auto n = close == std::string::npos ? std::nullopt
                                                  : parseWholeNumber(c.key.substr(side.size(), close - side.size()));
        // If there is no ">", n is empty and the test stops before the substr call. For example,
        // "config.input<3>.name=Vocals" gives channel 3 and suffix ".name", while
        // "config.input<3>.gain" or channel 0 is refused without echo.
        if (!n || *n < 1 || *n > kMaxChannels || !equalsIgnoreCase(c.key.substr(close + 1), ".name"))
            return true; // refused: no echo
        // Names are cut to 6 characters. No change report is recorded for them.
        const std::string name(cutText(c.value, 6));
        if (side == "config.input<")
            m_model.config.setGlobalInputName(static_cast<int>(*n), name);
        else
            m_model.config.setGlobalOutputName(static_cast<int>(*n), name);
        m_dirty = true;
        out.push_back(text(from, c.whole));
        return true;
    }
    return false;
}

void DeviceEngine::parameterCommand(const Peer& from, const ControlText& c, std::vector<Outgoing>& out)
{
    ChangedOffsets changed;
    // The whole text goes to the same interpreter the console uses, and a non-zero result means
    // refused. changed is not used here.
    if (applyCommand(c.whole, m_model.live, m_model.config, changed) != 0)
        return; // refused: no echo, the host will repeat and then give up
    m_dirty = true;
    if (c.is("config.filename"))
        m_flash.setStrings(m_options.sn, m_model.config.filename());
    out.push_back(text(from, c.whole));
    // The sender first gets its echo, then change reports go to every linked host, the sender
    // included, since no peer is excluded here.
    recordChange(c.body, out);
}

// ---- change reports ------------------------------------------------------------------------

void DeviceEngine::recordChange(const std::string& body, std::vector<Outgoing>& out, const Peer* except)
{
    // Ids start at 1 and rise by one, so newestChangeId (m_nextId - 1) is 0 until the first
    // change. Entries are stored with their brackets.
    const std::uint32_t id = m_nextId++;
    m_changes.emplace_back(id, "[" + body + "]");
    while (m_changes.size() > kChangesKept)
        m_changes.pop_front();
    for (const auto& [peer, host] : m_hosts) {
        if (except && peer == *except)
            continue;
        (void)host;
        // With historyInBatches, each host is sent the last kReplySlots changes, otherwise only
        // the new one. For example, with kReplySlots taken as 5 and id 12, kept is 7 and ids 8 to
        // 12 go out. For ids up to kReplySlots, kept is 0 and everything still held goes out.
        const std::uint32_t kept = id > static_cast<std::uint32_t>(kReplySlots) ? id - kReplySlots : 0;
        sendBatches(peer, m_options.historyInBatches ? kept : id - 1, out);
    }
}

void DeviceEngine::sendBatches(const Peer& to, std::uint32_t after, std::vector<Outgoing>& out) const
{
    // partition_point relies on ids rising through the deque. This holds because entries are only
    // appended with growing ids and removed from the front. When after is at or past the newest
    // id, nothing is sent.
    std::vector<std::pair<std::uint32_t, std::string>> batch;
    // Ids rise in the list: start at the first one after `after`, not at the oldest kept.
    const auto first = std::partition_point(m_changes.begin(), m_changes.end(),
                                            [after](const auto& change) { return change.first <= after; });
    for (auto it = first; it != m_changes.end(); ++it) {
        const auto& [id, entry] = *it;
        batch.emplace_back(id, entry);
        // Full batches of kReplySlots entries go out as they fill, and the remainder goes out as
        // one shorter batch.
        if (batch.size() == static_cast<std::size_t>(kReplySlots)) {
            out.push_back(Outgoing{kControlPort, to, buildReplyBatch(batch)});
            batch.clear();
        }
    }
    if (!batch.empty())
        out.push_back(Outgoing{kControlPort, to, buildReplyBatch(batch)});
}

bool DeviceEngine::change(const std::string& body, std::vector<Outgoing>& out)
{
    // A device-side change has no sender to echo to and passes no parameter lock. When accepted,
    // it is reported to every host like a host's change.
    const std::string message = buildMessage(Category::Parameter, body);
    ChangedOffsets changed;
    if (applyCommand(message, m_model.live, m_model.config, changed) != 0)
        return false;
    m_dirty = true;
    recordChange(body, out);
    return true;
}

std::vector<Outgoing> DeviceEngine::tellHosts(const std::string& body)
{
    std::vector<Outgoing> out;
    const std::string message = buildMessage(Category::Control, body);
    // Every host still in the map is sent the text, including ones whose keep-alives stopped but
    // that tick has not yet removed.
    for (const auto& [peer, host] : m_hosts)
        out.push_back(text(peer, message));
    return out;
}

Bytes DeviceEngine::statusFor(const Peer& hostPeer, std::int64_t nowMs)
{
    NotStorageCmd s = makeStatus(m_model, m_options, nowMs - m_bootMs);
    s.setNewestMessageId(newestChangeId());
    // operator[] creates the host if it is not known yet.
    Host& host = m_hosts[hostPeer];
    std::uint8_t preset = static_cast<std::uint8_t>(m_model.currentPreset());
    if (host.presetChanged) {
        // The top bit marks that presets changed, and it is cleared once reported. For example,
        // preset 3 with the flag set is sent as 0x83, and the next status sends 0x03.
        preset |= 0x80;
        host.presetChanged = false;
    }
    s.setPresetByte(preset);
    return buildKeepAliveAnswer(s);
}

} // namespace zax::device
