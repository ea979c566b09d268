#pragma once
// The search for devices, once for the whole application: the device list and the discovery
// service on their 1 s timer. Every device context shares it. It answers on behalf of one link,
// the one that may connect by itself (the window's): its round-trip times and the automatic
// connection go there.

#include "link/DeviceList.h"
#include "platform/AppSettings.h"
#include "platform/DiscoveryService.h"
#include "platform/LinkRuntime.h"

#include <QTimer>

namespace zax::platform {

class DiscoveryRuntime {
public:
    // Searches the targets saved in `settings`; an automatic connection links `runtime`.
    DiscoveryRuntime(LinkRuntime& runtime, AppSettings& settings);

    link::DeviceList& devices() { return m_devices; }
    const link::DeviceList& devices() const { return m_devices; }
    DiscoveryService& discovery() { return m_discovery; }

    // A search at once, then one a second.
    void start();
    void stop() { m_timer.stop(); }
    bool running() const { return m_timer.isActive(); }

private:
    link::DeviceList m_devices;
    DiscoveryService m_discovery;
    QTimer m_timer; // 1 s
};

} // namespace zax::platform
