/*
 * Builds one device link and its Qt wiring. The log, link, actions and change journal are
 * constructed over members declared earlier, then the stored settings are applied and the socket
 * and timers are wired to the link's handlers. start then runs the repeating timers.
 */
#include "platform/LinkRuntime.h"

#include "platform/TextCodec.h"
#include "protocol/Message.h"

namespace zax::platform {

// Members are built in declaration order, not in the order of this list. Each member passed to
// another's constructor must stay declared above it, or it is handed over before it exists.
LinkRuntime::LinkRuntime(DeviceModel& model, link::LinkEvents& events, AppSettings& settings)
    : m_log(m_sink, m_clock), m_linkSettings(settings), m_link(model, m_socket, m_log, events, m_files, m_linkSettings),
      m_actions(m_link),
      m_journal(m_link.changes(), m_journalFiles, [](std::string_view bytes) { return fromDevice(bytes).toStdString(); })
{
    m_log.setDecoder([](std::string_view bytes) { return fromDevice(bytes).toStdString(); });
    m_link.setCpuIdMask(settings.cpuMask());
    m_link.setRememberedMac(settings.lastId().toStdString());
    m_link.channel().setUserDisconnected(settings.isDisconnect());

    // Each received datagram goes to the link together with the port it came in on.
    m_socket.onDatagram = [this](std::uint16_t port, ByteSpan d) { m_link.onDatagram(port, d); };

    m_sendTimer.setInterval(33);
    QObject::connect(&m_sendTimer, &QTimer::timeout, [this] { m_link.sendTimerTick(); });
    m_watchdogTimer.setInterval(1000);
    QObject::connect(&m_watchdogTimer, &QTimer::timeout, [this] { m_link.watchdogTick(); });
    m_transferTimer.setInterval(60);
    QObject::connect(&m_transferTimer, &QTimer::timeout, [this] { m_link.transferTimerTick(); });
    // start does not run the reply and delayed-refresh timers. The link starts them through the
    // two callbacks below, and starting a one-shot that is already running restarts its count.
    m_replyTimer.setInterval(5);
    m_replyTimer.setSingleShot(true);
    QObject::connect(&m_replyTimer, &QTimer::timeout, [this] { m_link.replyTimerTick(); });
    m_delayedRefresh.setInterval(10000);
    m_delayedRefresh.setSingleShot(true);
    QObject::connect(&m_delayedRefresh, &QTimer::timeout, [this] { m_link.delayedRefreshFired(); });

    m_link.startReplyTimer = [this] { m_replyTimer.start(); };
    m_link.delayedRefreshTimer = [this](bool run) {
        if (run)
            m_delayedRefresh.start();
        else
            m_delayedRefresh.stop();
    };
}

LinkRuntime::~LinkRuntime()
{
    // shutdown runs while every member, the timers included, still exists; they are destroyed only
    // after this body.
    m_link.shutdown();
}

void LinkRuntime::start()
{
    m_sendTimer.start();
    m_watchdogTimer.start();
    m_transferTimer.start();
}

} // namespace zax::platform
