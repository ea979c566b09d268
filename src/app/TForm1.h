#pragma once
// The main window: the header bar and the pages stacked below it, wired to the device context the
// application's registry selects (its model and link) and to the shared search: each page gets
// the narrow services it needs and subscribes to the topics of the link's events it shows. Page
// switching happens here.

#include "app/PageServices.h"
#include "app/pages/PageSet.h"
#include "console/PageSwitch.h"
#include "link/EventHub.h"
#include "platform/AppSettings.h"
#include "fleet/ui/DeviceRegistry.h"
#include "platform/LinkRuntime.h"
#include "protocol/DeviceModel.h"
#include "protocol/ValueReadback.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QStackedWidget;

namespace zax::widgets {
class TSpeedButtonNoFrame;
}
namespace zax::changes {
class ChangeBar;
class ChannelLinker;
class LinkStore;
class EditHistory;
class JournalView;
class StateSnapshots;
} // namespace zax::changes
namespace zax::admin {
struct DiagnosticServices;
}
namespace zax::remote {
class RemoteAccessDialog;
class RemoteServer;
} // namespace zax::remote
namespace zax::presets {
class BackupCommandsUi;
class PresetCommandsUi;
class PresetListPanel;
} // namespace zax::presets

namespace zax::app {

class ConnectPage;
class DebugLogPanel;
class PageScrollArea;
class HeaderBar;
using widgets::TSpeedButtonNoFrame;

struct ShellOptions {
    bool developerMode = false;
    // Every debug-log line also goes to standard error, whether or not the log records it.
    bool logToStderr = false;
    // Search targets of this run only (the demo device); not written to ZAX.ini.
    QStringList transientTargets;
    // The device to link to in this run (the demo's), in place of the remembered one; ZAX.ini keeps
    // its own until the user links elsewhere.
    QString preferredMac;
};

class TForm1 : public QWidget,
               public link::LinkStateEvents,
               public link::ImageEvents,
               public link::TransferEvents,
               public link::ProblemEvents {
    Q_OBJECT

public:
    // The window shows the registry's selected context; the registry belongs to the application
    // and outlives the window, which closes every link when it goes.
    TForm1(fleet::DeviceRegistry& registry, ShellOptions options, QWidget* parent = nullptr);
    ~TForm1() override;

    // Starts the link timers and the discovery.
    void start();

    DeviceModel& model() { return m_model; }
    platform::LinkRuntime& runtime() { return *m_runtime; }
    fleet::DeviceRegistry& registry() { return m_registry; }
    HeaderBar& header() { return *m_header; }
    ConnectPage& connectPage() { return *m_pages.connect; }
    console::OperatorPage& operatorPage() { return *m_pages.operatorPage; }
    graphs::DspDetailPanel& detailPanel() { return *m_pages.detail; }
    DebugLogPanel& debugLog() { return *m_debugLog; }
    bool developerMode() const { return m_options.developerMode; }
    // Everything the link reports passes through here, by topic.
    link::EventHub& events() { return m_events; }
    const PageServices& services() const { return *m_services; }

    QWidget* page(PageCode code) const { return m_pages.page(code); }
    // The console page scrolls in an area of its own; the other pages are their own holders.
    QWidget* pageHolder(PageCode code) const;
    PageScrollArea* consoleScroll() const { return m_consoleScroll; }
    // The page in front (the only one shown).
    PageCode frontPage() const;
    void showPage(PageCode code);
    // What a press on a header page button does: the page, the login, the log read.
    void pageButtonPressed(int tag, bool rightButton);
    // Opens a page as its header button would (the diagnostics page by its right press) and
    // latches the button of an ordinary page.
    void openPage(PageCode code);

    // Mouse-down handler of the four page buttons.
    void SpeedButtonNoFrame2MouseDown(TSpeedButtonNoFrame* button, Qt::MouseButton which);

    // Where messages for the user go (a message box unless replaced).
    void setMessageSink(std::function<void(const QString&)> sink) { m_messageSink = std::move(sink); }
    // Where file choices and preset names are asked for (dialogs unless replaced; the text asker
    // gets the box's caption and the name to edit).
    void setFileChooser(std::function<QString(bool save, const QString& filter)> f) { m_fileChooser = std::move(f); }
    void setTextAsker(std::function<std::optional<QString>(const QString&, const QString&)> f) { m_textAsker = std::move(f); }
    presets::PresetCommandsUi& presetCommands() { return *m_presetCommands; }
    presets::BackupCommandsUi& backupCommands() { return *m_backupCommands; }
    presets::PresetListPanel& presetList() { return *m_presetList; }
    changes::EditHistory& history() { return *m_history; }
    changes::StateSnapshots& snapshots() { return *m_snapshots; }
    changes::ChannelLinker& linker() { return *m_linker; }
    changes::ChangeBar& changeBar() { return *m_changeBar; }
    // The change journal's window, opened (Ctrl+J) or not yet.
    changes::JournalView* journalView() const { return m_journalView; }
    void openJournal();
    // The device's event log in a window of its own (the header's button, Ctrl+L): reachable on
    // every machine. Opening it reads the log once when the list is empty and a link is open.
    void openEventLog();
    QWidget* eventLogWindow() const { return m_eventLogWindow; }
    // The remote API of the device in the window (the header's button, Ctrl+Shift+R): switched on
    // and off, and where it listens, in a dialog of its own; started with the link when ZAX.ini
    // says so.
    void openRemoteAccess();
    remote::RemoteServer& remoteServer() { return *m_remote; }
    remote::RemoteAccessDialog* remoteAccessDialog() const { return m_remoteDialog; }
    // Where OK/Cancel questions go (a warning box unless replaced).
    void setConfirmSink(std::function<bool(const QString&, const QString&)> sink) { m_confirmSink = std::move(sink); }
    // The administrator login that guards the system page while the device asks for a password.
    void setAdminLogin(std::function<void()> login) { m_adminLogin = std::move(login); }

    // Shows `message` in the header's status line and has screen readers speak it.
    void announce(const QString& message);

    // The header shows a linked device: lamps, name and both versions.
    bool showsLinkedDevice() const;

    // --- what the link reports (the window's part) -------------------------------------
    void connecting(const link::DeviceData& row, std::uint16_t controlPort) override;
    void linkClosed() override;
    void loginAnswer(link::LoginKind kind, bool accepted) override;
    void configurationReceived() override;
    void transferStarted(link::TransferKind kind, int total) override;
    void transferFinished(link::TransferKind kind, const link::TransferOutcome& outcome) override;
    void presetSavedToFile(int preset, const std::string& path, const link::FileResult& file) override;
    void problem(const link::Problem& p) override;
    void synchronisationComplete() override;
    void linkUp() override;

    // Writes the window's place and size into ZAX.ini (done when the window closes).
    void keepPlacement();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();
    // Opens where the window last closed, if that is still on a screen.
    void restorePlacement();
    void addPageShortcuts();
    void addPresetCommands();
    void addChangeCommands();
    void addRemoteAccess();
    void startRemoteAccess();
    QString chooseFile(bool save, const QString& filter);
    // The rename box of a preset (a test's text asker when one is set).
    std::optional<QString> askPresetName(int preset, const QString& name);
    void deviceListChanged();
    // The fleet page's part of the window: a device opened in the console, and fields copied onto
    // a device through the window's link (one group, which undo takes back), linking to it first.
    void addFleetPage();
    void openFromFleet(const std::string& mac);
    void copyOntoDevice(const std::string& mac, std::vector<FieldDifference> fields);
    void applyPendingCopy();
    // What the pages have to tell the user, above all an entry they refused: a message box, and
    // the same words in the status line. The one path of every refusal.
    void tell(const QString& text);
    void showMessageBox(const QString& text);
    bool askOkCancel(const QString& title, const QString& text);

    fleet::DeviceRegistry& m_registry;
    platform::AppSettings& m_settings;
    ShellOptions m_options;
    DeviceModel& m_model;
    link::EventHub& m_events;
    platform::LinkRuntime* m_runtime;
    // The linked channels of the device shown, kept in the settings by its MAC.
    std::unique_ptr<changes::LinkStore> m_linkStore;
    std::unique_ptr<changes::ChannelLinker> m_linker;
    std::unique_ptr<PageServices> m_services;
    // Undo and redo, A/B and the revert of the linked device's changes.
    std::unique_ptr<changes::EditHistory> m_history;
    std::unique_ptr<changes::StateSnapshots> m_snapshots;
    changes::ChangeBar* m_changeBar = nullptr;
    changes::JournalView* m_journalView = nullptr;
    std::unique_ptr<admin::DiagnosticServices> m_eventLogServices;
    QWidget* m_eventLogWindow = nullptr;
    // Bound to the selected context; stopped before the registry closes its link.
    std::unique_ptr<remote::RemoteServer> m_remote;
    remote::RemoteAccessDialog* m_remoteDialog = nullptr;

    DebugLogPanel* m_debugLog = nullptr;
    HeaderBar* m_header = nullptr;
    QWidget* m_panel3 = nullptr;
    QStackedWidget* m_pageHost = nullptr;
    PageScrollArea* m_consoleScroll = nullptr;
    PageSet m_pages;
    // The page in front before the diagnostics page covered it.
    PageCode m_beneathDiagnostics = PageCode::Console;

    std::function<void(const QString&)> m_messageSink;
    std::function<bool(const QString&, const QString&)> m_confirmSink;
    std::function<QString(bool, const QString&)> m_fileChooser;
    std::function<std::optional<QString>(const QString&, const QString&)> m_textAsker;
    presets::PresetCommandsUi* m_presetCommands = nullptr;
    presets::BackupCommandsUi* m_backupCommands = nullptr;
    presets::PresetListPanel* m_presetList = nullptr;
    std::function<void()> m_adminLogin;
    bool m_systemLoginPending = false;
    struct PendingCopy {
        std::string mac;
        std::vector<FieldDifference> fields;
    };
    std::optional<PendingCopy> m_pendingCopy;
};

} // namespace zax::app
