/*
 * Wires the application's one discovery service to the window's link: it searches the saved
 * targets, ticks once on start and then every second, and lets an automatic connection link that
 * runtime without showing a refusal.
 */
#include "platform/DiscoveryRuntime.h"

#include "protocol/Message.h"

namespace zax::platform {

DiscoveryRuntime::DiscoveryRuntime(LinkRuntime& runtime, AppSettings& settings)
    : m_devices(kAppVersion), m_discovery(m_devices, runtime.link(), runtime.log(), runtime.clock())
{
    m_discovery.setTargets(settings.discoveryTargets());
    m_timer.setInterval(1000);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { m_discovery.tick(); });
    // An automatic connection shows no refusal: the next answer tries again.
    m_discovery.onAutoConnect = [&runtime](const link::DeviceData& row) { (void)runtime.link().connect(row); };
}

void DiscoveryRuntime::start()
{
    // The first search goes out now instead of a second later.
    m_discovery.tick();
    m_timer.start();
}

} // namespace zax::platform
