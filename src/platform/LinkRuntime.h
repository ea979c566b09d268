#pragma once
// One device link on Qt: the control socket, the timers at their intervals, atomic files, the
// ZAX.ini settings and discovery, wired to a DeviceLink. The console window and zaxctl each make
// one; what they show goes through the LinkEvents they pass in. Pages get the narrow services
// (actions, edits, the device list and discovery), not this runtime.

#include "link/DeviceActions.h"
#include "link/DeviceLink.h"
#include "link/DeviceList.h"
#include "link/ParameterEdits.h"
#include "platform/AppSettings.h"
#include "platform/ControlSocket.h"
#include "platform/DiscoveryService.h"
#include "platform/JournalFiles.h"
#include "platform/LinkAdapters.h"
#include "platform/SystemClock.h"

#include <QTimer>

#include <memory>

namespace zax::platform {

class LinkRuntime {
public:
    LinkRuntime(DeviceModel& model, link::LinkEvents& events, AppSettings& settings);
    ~LinkRuntime();

    link::DeviceLink& link() { return m_link; }
    link::DeviceActions& actions() { return m_actions; }
    link::ParameterEdits& edits() { return m_link.edits(); }
    link::ChangeFeed& changes() { return m_link.changes(); }
    link::DebugLog& log() { return m_log; }
    link::DeviceList& devices() { return m_devices; }
    DiscoveryService& discovery() { return m_discovery; }
    const link::Clock& clock() const { return m_clock; }
    // The change journals of the devices, in the user's data folder.
    JournalFiles& journalFiles() { return m_journalFiles; }
    link::ChangeJournal& journal() { return m_journal; }

    // Where debug-log lines go (the console's memo, standard error …).
    void setLogForward(std::function<void(const std::string&)> f) { m_sink.forward = std::move(f); }

    // Starts the link timers and, with `discover`, the discovery timer (1 s).
    void start(bool discover);
    void stopDiscovery() { m_discoveryTimer.stop(); }

private:
    SystemClock m_clock;
    FunctionLogSink m_sink;
    link::DebugLog m_log;
    ControlSocket m_socket;
    AtomicFileWriter m_files;
    IniLinkSettings m_linkSettings;
    link::DeviceLink m_link;
    link::DeviceActions m_actions;
    link::DeviceList m_devices;
    DiscoveryService m_discovery;
    JournalFiles m_journalFiles;
    link::ChangeJournal m_journal;

    QTimer m_sendTimer;      // 33 ms
    QTimer m_watchdogTimer;  // 1 s
    QTimer m_transferTimer;  // 60 ms
    QTimer m_replyTimer;     // 5 ms one-shot
    QTimer m_delayedRefresh; // 10 s one-shot
    QTimer m_discoveryTimer; // 1 s
};

} // namespace zax::platform
