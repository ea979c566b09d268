#pragma once
// The main window. It owns everything for the whole run: the device model, the link runtime
// (control socket, discovery, timers, settings), the header bar and the five pages stacked below
// it. Page switching happens here; what the link reports goes to every part that shows it.

#include "app/ObserverFanOut.h"
#include "app/PageSwitch.h"
#include "app/ShellContext.h"
#include "app/pages/PageSet.h"
#include "platform/AppSettings.h"
#include "platform/LinkRuntime.h"
#include "protocol/DeviceModel.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace zax::app {

class ConnectPage;
class DebugLogPanel;
class HeaderBar;
class TSpeedButtonNoFrame;

struct ShellOptions {
    bool developerMode = false;
    // Every debug-log line also goes to standard error, whether or not the log records it.
    bool logToStderr = false;
    // Search targets of this run only (the demo device); not written to ZAX.ini.
    QStringList transientTargets;
};

class TForm1 : public QWidget, public link::LinkObserver {
    Q_OBJECT

public:
    TForm1(platform::AppSettings& settings, ShellOptions options, QWidget* parent = nullptr);
    ~TForm1() override;

    // Starts the link timers and the discovery.
    void start();

    DeviceModel& model() { return m_model; }
    platform::LinkRuntime& runtime() { return *m_runtime; }
    HeaderBar& header() { return *m_header; }
    ConnectPage& connectPage() { return *m_pages.connect; }
    DebugLogPanel& debugLog() { return *m_debugLog; }
    bool developerMode() const { return m_options.developerMode; }
    // Everything the link reports passes through here; parts of the window add themselves.
    ObserverFanOut& observers() { return m_observers; }

    QWidget* page(PageCode code) const { return m_pages.page(code); }
    // The page in front: the last one shown that is still visible.
    PageCode frontPage() const;
    void showPage(PageCode code);

    // Mouse-down handler of the four page buttons.
    void SpeedButtonNoFrame2MouseDown(TSpeedButtonNoFrame* button, Qt::MouseButton which);

    // Where messages for the user go (a message box unless replaced).
    void setMessageSink(std::function<void(const QString&)> sink) { m_messageSink = std::move(sink); }
    // The administrator login that guards the system page while the device asks for a password.
    void setAdminLogin(std::function<void()> login) { m_adminLogin = std::move(login); }

    // The header shows a linked device: lamps, name and both versions.
    bool showsLinkedDevice() const;

    // --- what the link reports (the window's part) -------------------------------------
    void captionChanged(const std::string& caption) override;
    void connecting(const link::DeviceData& row, std::uint16_t controlPort) override;
    void configurationReceived() override;
    void loginAnswer(link::LoginKind kind, bool accepted) override;
    void mainWindowEnabled(bool enabled) override;
    void message(const std::string& utf8) override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void FormCreate();
    void deviceListChanged();
    void showMessageBox(const QString& text);

    platform::AppSettings& m_settings;
    ShellOptions m_options;
    DeviceModel m_model;
    ObserverFanOut m_observers;
    std::unique_ptr<platform::LinkRuntime> m_runtime;
    std::unique_ptr<ShellContext> m_context;

    DebugLogPanel* m_debugLog = nullptr;
    HeaderBar* m_header = nullptr;
    QWidget* m_panel3 = nullptr;
    QWidget* m_pageHost = nullptr;
    PageSet m_pages;

    std::function<void(const QString&)> m_messageSink;
    std::function<void()> m_adminLogin;
    bool m_systemLoginPending = false;
};

} // namespace zax::app
