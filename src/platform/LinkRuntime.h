#pragma once
// One device link on Qt: the control socket, the timers at their intervals, atomic files and the
// ZAX.ini settings, wired to a DeviceLink. Every device context has one; the search for devices is
// shared by all of them (DiscoveryRuntime). What the link reports goes through the LinkEvents
// passed in. Pages get the narrow services (actions, edits), not this runtime.

#include "link/DeviceActions.h"
#include "link/DeviceLink.h"
#include "link/ParameterEdits.h"
#include "platform/AppSettings.h"
#include "platform/ControlSocket.h"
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
    const link::Clock& clock() const { return m_clock; }
    // The change journals of the devices, in the user's data folder.
    JournalFiles& journalFiles() { return m_journalFiles; }
    link::ChangeJournal& journal() { return m_journal; }

    // Where debug-log lines go (the console's memo, standard error …).
    void setLogForward(std::function<void(const std::string&)> f) { m_sink.forward = std::move(f); }
    // Whether that receiver keeps lines now (a memo whose switch is off does not): while it does
    // not, the link builds no lines.
    void setLogKeeping(std::function<bool()> keeping) { m_sink.keeping = std::move(keeping); }

    // Starts the link timers.
    void start();

private:
    SystemClock m_clock;
    FunctionLogSink m_sink;
    link::DebugLog m_log;
    ControlSocket m_socket;
    AtomicFileWriter m_files;
    IniLinkSettings m_linkSettings;
    link::DeviceLink m_link;
    link::DeviceActions m_actions;
    JournalFiles m_journalFiles;
    link::ChangeJournal m_journal;

    QTimer m_sendTimer;      // 33 ms
    QTimer m_watchdogTimer;  // 1 s
    QTimer m_transferTimer;  // 60 ms
    QTimer m_replyTimer;     // 5 ms one-shot
    QTimer m_delayedRefresh; // 10 s one-shot
};

} // namespace zax::platform
