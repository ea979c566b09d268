/*
 * Owns the open device's link, the search, the light-link socket and the roster, and turns their
 * events into the onDeviceChanged, onRosterGrew and onListChanged callbacks. A search list change
 * starts a 250 ms single-shot timer, so a burst of changes becomes one devicesChanged() pass. A 1
 * s timer runs the roster's tick() and sends what it returns, and each light-socket datagram goes
 * to onDatagram(). SelectedWatch tells the roster which device the window has open. Jobs work on a
 * copy of the settings in a scratch directory and are tracked in m_jobs until they finish or
 * shutdown deletes them.
 */
#include "fleet/ui/DeviceRegistry.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>

namespace zax::fleet {

// Keeps the roster's row of the device open in the window current from the window's own link.
class DeviceRegistry::SelectedWatch : public link::LinkStateEvents, public link::ImageEvents {
public:
    explicit SelectedWatch(DeviceRegistry& r) : m_r(r) {}

    void connecting(const link::DeviceData& row, std::uint16_t /*controlPort*/) override
    {
        m_r.m_roster.setOpen(row.mac);
        // Marking the row Open makes the light link rest for that device.
        changed(row.mac);
    }
    void linkClosed() override { release(); }
    void disconnected() override { release(); }
    void statusReceived(const NotStorageCmd& status) override
    {
        m_r.m_roster.openStatus(status, QDateTime::currentMSecsSinceEpoch());
        changed(m_r.m_roster.openMac());
    }
    void configurationReceived() override
    {
        // If the open device has no row yet, openBlocks() ignores these blocks, and
        // devicesChanged() supplies them once the list brings the row.
        m_r.m_roster.openBlocks(m_r.m_selected.model().info, m_r.m_selected.model().config);
        changed(m_r.m_roster.openMac());
    }

private:
    void release()
    {
        // The MAC is copied before setOpen() clears m_open, so the released row can still be
        // reported.
        const std::string mac = m_r.m_roster.openMac();
        m_r.m_roster.setOpen({});
        changed(mac);
    }
    void changed(const std::string& mac)
    {
        // An empty MAC means nothing was open, so nothing is reported.
        if (!mac.empty() && m_r.onDeviceChanged)
            m_r.onDeviceChanged(mac);
    }
    DeviceRegistry& m_r;
};

DeviceRegistry::DeviceRegistry(platform::AppSettings& settings)
    : m_settings(settings), m_selected(settings),
      m_search(std::make_unique<platform::DiscoveryRuntime>(m_selected.runtime(), settings)),
      m_watch(std::make_unique<SelectedWatch>(*this))
{
    m_selected.events().subscribe(m_watch.get());
    m_listTimer.setSingleShot(true);
    m_listTimer.setInterval(250);
    QObject::connect(&m_listTimer, &QTimer::timeout, [this] { devicesChanged(); });
    // The timer restarts only when idle, so it fires 250 ms after the first change of a burst, not
    // after the last.
    m_search->discovery().onListChanged = [this] {
        if (!m_listTimer.isActive())
            m_listTimer.start();
    };

    const QString copy = m_scratch.filePath("ZAX.ini");
    // Jobs get their own copy of the settings file, with the last id and the disconnect flag
    // reset, instead of the window's file.
    if (QFile::exists(settings.path()))
        QFile::copy(settings.path(), copy);
    m_jobSettings = std::make_unique<platform::AppSettings>(copy);
    m_jobSettings->setLastId("");
    m_jobSettings->setIsDisconnect(false);

    m_light.onDatagram = [this](const platform::Datagram& d) { lightDatagram(d); };
    m_lightTimer.setInterval(1000);
    QObject::connect(&m_lightTimer, &QTimer::timeout, [this] { lightTick(); });
}

DeviceRegistry::~DeviceRegistry()
{
    shutdown();
}

void DeviceRegistry::start()
{
    m_selected.runtime().start();
    m_search->start();
    if (!m_light.isBound())
        (void)m_light.bind(QHostAddress(), 0);
    m_lightTimer.start();
}

void DeviceRegistry::shutdown()
{
    // Runs only once, whether called directly or from the destructor.
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_lightTimer.stop();
    m_listTimer.stop();
    m_light.close();
    // The list is copied and emptied first, so the loop walks a vector that nothing else changes.
    const auto jobs = m_jobs;
    m_jobs.clear();
    for (platform::DeviceJob* job : jobs)
        delete job;
    m_search.reset(); // it answers for the selected link
    m_selected.close();
}

const link::DeviceData* DeviceRegistry::device(const std::string& mac) const
{
    const FleetEntry* e = m_roster.find(mac);
    return e ? &e->identity : nullptr;
}

void DeviceRegistry::devicesChanged()
{
    // After shutdown m_search is gone, so a list timer that is still pending does nothing.
    if (!m_search)
        return;
    const FleetRoster::Discovered d = m_roster.discovered(m_search->devices().rows());
    // The window's link may have read its device before the list brought the device's row.
    if (d.grew && !m_roster.openMac().empty() && m_selected.model().configReceived) {
        const FleetEntry* open = m_roster.find(m_roster.openMac());
        if (open && !open->info)
            m_roster.openBlocks(m_selected.model().info, m_selected.model().config);
    }
    if (d.grew && onRosterGrew)
        onRosterGrew();
    // Each row whose shown identity changed is reported by its MAC.
    if (onDeviceChanged)
        for (const int i : d.changed)
            onDeviceChanged(m_roster.entries()[static_cast<std::size_t>(i)].identity.mac);
    if (onListChanged)
        onListChanged();
}

void DeviceRegistry::lightTick()
{
    for (const LightSend& s : m_roster.tick())
        (void)m_light.sendTo(QHostAddress(QString::fromStdString(s.ip)), s.port, s.payload);
    // Presence changes with the ticks as well as with the answers.
    if (onDeviceChanged)
        for (const FleetEntry& e : m_roster.entries())
            if (e.presence == Presence::Silent || e.presence == Presence::Waiting)
                onDeviceChanged(e.identity.mac);
}

void DeviceRegistry::lightDatagram(const platform::Datagram& d)
{
    const int row = m_roster.onDatagram(d.sender.toString().toStdString(), d.senderPort, d.data,
                                        QDateTime::currentMSecsSinceEpoch());
    // Only a datagram that updated a row is reported.
    if (row >= 0 && onDeviceChanged)
        onDeviceChanged(m_roster.entries()[static_cast<std::size_t>(row)].identity.mac);
}

platform::DeviceJob* DeviceRegistry::makeJob(const std::string& mac, platform::JobRequest request)
{
    const link::DeviceData* row = device(mac);
    // No job is made for an unknown device or after shutdown.
    if (!row || m_shutDown)
        return nullptr;
    if (request.kind == platform::JobRequest::Kind::Backup)
        request.scratch = m_scratch.filePath(QString("backup-%1.zax").arg(++m_jobCount));
    auto* job = new platform::DeviceJob(*m_jobSettings, *row, std::move(request));
    // A finished job removes itself from m_jobs and is deleted later by the event loop, not inside
    // its own call.
    job->afterFinish = [this](platform::DeviceJob* done) {
        std::erase(m_jobs, done);
        done->deleteLater();
    };
    m_jobs.push_back(job);
    return job;
}

} // namespace zax::fleet
