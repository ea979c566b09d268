#pragma once
// The devices the application works with, keyed by MAC address, owned by the application rather
// than by a window. It holds:
//   - the selected context: the one the window shows, whose link goes to the device opened;
//   - the search for devices, shared by every context;
//   - the roster of every device found or added, each with a light link (keep-alives and the
//     identity blocks, one socket for all) while it is not open;
//   - the jobs acting on devices, each with a full context of its own while it runs.
// What it reports names the device it is about.

#include "fleet/FleetRoster.h"
#include "platform/AppSettings.h"
#include "platform/DeviceContext.h"
#include "platform/DeviceJob.h"
#include "platform/DiscoveryRuntime.h"
#include "platform/UdpEndpoint.h"

#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zax::fleet {

class DeviceRegistry {
public:
    explicit DeviceRegistry(platform::AppSettings& settings);
    ~DeviceRegistry();
    DeviceRegistry(const DeviceRegistry&) = delete;
    DeviceRegistry& operator=(const DeviceRegistry&) = delete;

    platform::AppSettings& settings() { return m_settings; }
    platform::DeviceContext& selected() { return m_selected; }
    platform::DiscoveryRuntime& search() { return *m_search; }
    const FleetRoster& roster() const { return m_roster; }

    // The selected link's timers, the search and the light links.
    void start();
    // Everything says goodbye to its device: jobs end, light links and the search stop, the
    // selected link closes. Done once, while whoever shows the link's reports still exists.
    void shutdown();
    bool shutDown() const { return m_shutDown; }

    // --- the roster
    // A device of the roster: a row of the search, possibly aged out since.
    const link::DeviceData* device(const std::string& mac) const;
    // The search's list changed: the roster and the window's list follow at once. The search
    // calls it through a short timer, so that the answers of a venue arriving through a second
    // refresh them a few times, not once per answer.
    void devicesChanged();
    // The light links' tick (1 s; the timer calls it).
    void lightTick();
    // The row of `mac` changed (status, identity, presence); a MAC of a device that is new to
    // the roster after onRosterGrew.
    std::function<void(const std::string& mac)> onDeviceChanged;
    std::function<void()> onRosterGrew;
    // The search's list changed (the window's device list listens).
    std::function<void()> onListChanged;

    // --- jobs
    // Starts `request` on the device `mac` of the roster in a context of its own; nullptr when the
    // device is unknown. The job reports through its own callbacks (set them before start(),
    // which this does not call) and is deleted by the registry after it finished.
    platform::DeviceJob* makeJob(const std::string& mac, platform::JobRequest request);
    std::size_t runningJobs() const { return m_jobs.size(); }

private:
    void lightDatagram(const platform::Datagram& d);
    void watchSelected();

    platform::AppSettings& m_settings;
    platform::DeviceContext m_selected;
    std::unique_ptr<platform::DiscoveryRuntime> m_search;
    FleetRoster m_roster;
    platform::UdpEndpoint m_light;
    QTimer m_lightTimer; // 1 s
    QTimer m_listTimer;  // 250 ms, single shot: answers of the search gathered
    // Jobs link with a private copy of ZAX.ini: the remembered device stays the window's.
    QTemporaryDir m_scratch;
    std::unique_ptr<platform::AppSettings> m_jobSettings;
    std::vector<platform::DeviceJob*> m_jobs;
    int m_jobCount = 0;
    class SelectedWatch;
    std::unique_ptr<SelectedWatch> m_watch;
    bool m_shutDown = false;
};

} // namespace zax::fleet
