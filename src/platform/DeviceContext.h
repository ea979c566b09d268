#pragma once
// Everything the application holds of one device it works with: its model (live image, presets,
// configuration, identity), the link that mirrors it, and the hub through which that link
// reports. The window shows one context; the fleet makes others for as long as an action on a
// device takes.

#include "link/EventHub.h"
#include "platform/AppSettings.h"
#include "platform/LinkRuntime.h"
#include "protocol/DeviceModel.h"

#include <memory>

namespace zax::platform {

class DeviceContext {
public:
    explicit DeviceContext(AppSettings& settings);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    DeviceModel& model() { return m_model; }
    const DeviceModel& model() const { return m_model; }
    link::EventHub& events() { return m_events; }
    LinkRuntime& runtime() { return *m_runtime; }
    // Says goodbye to the device and stops the link's timers; the context stays readable.
    void close();
    bool closed() const { return !m_runtime; }

private:
    DeviceModel m_model;
    link::EventHub m_events;
    std::unique_ptr<LinkRuntime> m_runtime;
};

} // namespace zax::platform
