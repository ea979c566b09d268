#include "app/TForm1.h"
#include "platform/LinkGroupsStore.h"

#include "widgets/Artwork.h"
#include "app/AreaKeys.h"
#include "app/DebugLogPanel.h"
#include "app/HeaderBar.h"
#include "app/MessageTable.h"
#include "app/PageScrollArea.h"
#include "app/WindowPlacement.h"
#include "widgets/Accessibility.h"
#include "widgets/TSpeedButtonNoFrame.h"
#include "widgets/WheelRouting.h"
#include "app/pages/ConnectPage.h"
#include "changes/ChannelLinker.h"
#include "changes/EditHistory.h"
#include "changes/StateSnapshots.h"
#include "changes/ui/ChangeBar.h"
#include "changes/ui/JournalView.h"
#include "admin/ui/EventLogView.h"
#include "admin/ui/PasswordLogin.h"
#include "admin/ui/SystemPage.h"
#include "console/ui/MatrixPanel.h"
#include "console/ui/OperatorPage.h"
#include "graphs/ui/DspDetailPanel.h"
#include "presets/ui/BackupCommandsUi.h"
#include "presets/ui/PresetCommandsUi.h"
#include "presets/ui/PresetListPanel.h"
#include "presets/ui/PresetNameDialog.h"
#include "remote/RemoteServer.h"
#include "remote/ui/RemoteAccessDialog.h"
#include "console/ShellRules.h"
#include "platform/TextCodec.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QCloseEvent>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace zax::app {

using namespace zax::widgets;

TForm1::TForm1(fleet::DeviceRegistry& registry, ShellOptions options, QWidget* parent)
    : QWidget(parent), m_registry(registry), m_settings(registry.settings()), m_options(std::move(options)),
      m_model(registry.selected().model()), m_events(registry.selected().events()),
      m_runtime(&registry.selected().runtime())
{
    // Controls are filled programmatically while the window is built: nothing may be sent.
    RefreshGuard building(m_model);

    // Every field and list of the window has the console's accessible interfaces.
    widgets::installAccessibleFactories();
    setObjectName("TForm1");
    setWindowTitle(tr("没有网络连接"));
    setAccessibleName(tr("ZAX Console"));
    setMinimumSize(kMinimumWindowSize);
    restorePlacement();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(16, 21, 28));
    setPalette(pal);
    // A wheel turn anywhere steps the focused level edit or band field.
    widgets::routeWheelToFocus(this);

    // The debug log records only while its switch is on, which it is exactly on a developer machine.
    m_debugLog = new DebugLogPanel(m_options.developerMode);
    m_runtime->setLogForward([this](const std::string& line) {
        if (m_options.logToStderr) {
            std::fputs((line + "\n").c_str(), stderr);
            std::fflush(stderr);
        }
        m_debugLog->append(QString::fromStdString(line));
    });
    m_registry.search().discovery().setDeveloperMode(m_options.developerMode);
    m_registry.onListChanged = [this] { deviceListChanged(); };

    // Made before the first link, so that it hears which device it is and takes up its links.
    m_linkStore = std::make_unique<platform::SettingsLinkStore>(m_settings);
    m_linker = std::make_unique<changes::ChannelLinker>(m_runtime->edits(), m_linkStore.get());
    m_services = std::make_unique<PageServices>(PageServices{
        m_model, m_runtime->actions(), m_runtime->edits(), m_events, m_registry.search().devices(),
        m_registry.search().discovery(),
        m_settings, m_runtime->log(), m_options.developerMode, m_debugLog, [this](const QString& t) { tell(t); },
        [this](const QString& title, const QString& text) { return askOkCancel(title, text); },
        m_options.transientTargets, {}});
    m_services->linker = m_linker.get();

    m_header = new HeaderBar(*m_services, m_runtime->log(), this);
    m_services->announce = [this](const QString& message) { announce(message); };
    for (auto* b : m_header->pageButtons())
        connect(b, &TSpeedButtonNoFrame::mouseDown, this, &TForm1::SpeedButtonNoFrame2MouseDown);
    m_panel3 = new QWidget(this);
    m_panel3->setObjectName("Panel3");
    m_panel3->setAutoFillBackground(true);
    QPalette teal = m_panel3->palette();
    teal.setColor(QPalette::Window, QColor(0, 128, 128));
    m_panel3->setPalette(teal);
    // One page at a time: the others are hidden, so assistive technology sees only the page shown.
    m_pageHost = new QStackedWidget(this);
    m_pageHost->setObjectName("pnlPages");

    m_events.subscribe(this);
    m_events.subscribe(m_header);
    FormCreate();
    addPageShortcuts();
    addPresetCommands();
    addChangeCommands();
    installAreaKeys(*this);
    connect(m_header->eventLogButton(), &QPushButton::clicked, this, &TForm1::openEventLog);
    auto* eventLog = new QShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_L)), this);
    connect(eventLog, &QShortcut::activated, this, &TForm1::openEventLog);
    addRemoteAccess();
}

TForm1::~TForm1()
{
    // Every link says goodbye to its device while the widgets that show its log still exist.
    m_registry.onListChanged = nullptr;
    // Remote clients go before the link they act on closes.
    delete m_remoteDialog;
    m_remoteDialog = nullptr;
    if (m_remote)
        m_remote->stop();
    m_remote.reset();
    m_registry.shutdown();
    m_runtime = nullptr;
}

void TForm1::FormCreate()
{
    m_pages = createPages(*m_services, m_pageHost);
    // The strips are wider than a laptop's screen: the console page scrolls beneath the header,
    // and the panels that open over its strips come into view with them.
    m_consoleScroll = new PageScrollArea(m_pages.operatorPage);
    m_consoleScroll->keepInView(&m_pages.operatorPage->matrixPanel());
    m_consoleScroll->keepInView(m_pages.detail);
    addFleetPage();
    for (int code = 0; code < kPageCount; ++code)
        m_pageHost->addWidget(pageHolder(static_cast<PageCode>(code)));
    setAdminLogin([this] { m_pages.system->login().openSystemPage(); });
    showPage(PageCode::Console);

    displayFontFamily(); // the embedded seven-segment font, loaded once
    for (const auto& line : console::recordSizeLines())
        m_runtime->log().timed(line);

    // A picture of the owner's choice replaces the built-in logo.
    if (QFileInfo::exists("logo.bmp")) {
        const QPixmap logo("logo.bmp");
        if (!logo.isNull())
            m_header->replaceLogo(logo);
    }
}

void TForm1::addPageShortcuts()
{
    // Beside Tab, the keyboard reaches the page buttons from anywhere through Alt+1 … Alt+4, in
    // their order on the header, along the very path of a click; Alt+5 opens the diagnostics page
    // as the right press does.
    const PageCode order[] = {PageCode::Console, PageCode::System, PageCode::Monitor, PageCode::Devices};
    for (int i = 0; i < 4; ++i) {
        TSpeedButtonNoFrame* b = m_header->pageButton(order[i]);
        const QKeySequence keys(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(Qt::Key_1 + i)));
        b->setAccessibleDescription(keys.toString(QKeySequence::NativeText));
        auto* s = new QShortcut(keys, this);
        connect(s, &QShortcut::activated, b, [b] {
            if (b->isVisible())
                b->performClick();
        });
    }
    auto* fleet = new QShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key_6)), this);
    connect(fleet, &QShortcut::activated, this, [this] { openPage(PageCode::Fleet); });
    if (m_options.developerMode) {
        auto* s = new QShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key_5)), this);
        connect(s, &QShortcut::activated, this, [this] { pageButtonPressed(0, true); });
    }
}

void TForm1::addPresetCommands()
{
    presets::PresetServices services{
        m_model,
        m_runtime->actions(),
        m_runtime->edits(),
        [this](const link::Problem& p) { m_services->report(p); },
        [this](bool save, const QString& filter) { return chooseFile(save, filter); },
        [this](int preset, const QString& name) { return askPresetName(preset, name); },
        [this](const QString& title, const QString& text) { return askOkCancel(title, text); },
        [this](const QString& message) { announce(message); }};
    m_presetCommands = new presets::PresetCommandsUi(services, this);
    m_events.subscribe(static_cast<link::ImageEvents*>(m_presetCommands));
    m_backupCommands = new presets::BackupCommandsUi(services, this);
    m_presetList = new presets::PresetListPanel(services, *m_presetCommands, m_events, page(PageCode::System));
    m_presetList->setGeometry(24, 24, 180, 230);
    console::OperatorPage& page = *m_pages.operatorPage;
    page.setPresetMenu(m_presetCommands->storeAction(), m_presetCommands->storeAsMenu(), m_presetCommands->recallMenu());
    connect(&page, &console::OperatorPage::presetNameClicked, this,
            [this](const QString& shown) { (void)m_presetCommands->rename(shown); });
    // Renamed here or from the preset list: the console page shows the current preset's name as typed.
    connect(m_presetCommands, &presets::PresetCommandsUi::presetRenamed, this,
            [this, &page](int preset, const QString& typed) {
                if (preset == m_model.currentPreset())
                    page.showPresetName(typed);
            });
    connect(m_header->backupButton(), &QAbstractButton::clicked, m_backupCommands, &presets::BackupCommandsUi::backup);
    connect(m_header->restoreButton(), &QAbstractButton::clicked, m_backupCommands, &presets::BackupCommandsUi::restore);
}

void TForm1::addChangeCommands()
{
    // Made before the first link, so that they hear which device it is.
    m_history = std::make_unique<changes::EditHistory>(m_runtime->edits());
    m_snapshots = std::make_unique<changes::StateSnapshots>(m_runtime->edits());
    m_changeBar = new changes::ChangeBar(*m_history, *m_snapshots, m_runtime->changes(), m_header);
    m_changeBar->setGeometry(304, 48, 360, 26);
    m_changeBar->showMessage = [this](const QString& t) { showMessageBox(t); };
    m_changeBar->confirm = [this](const QString& title, const QString& text) { return askOkCancel(title, text); };
    m_changeBar->openJournal = [this] { openJournal(); };
    addActions(m_changeBar->actions());
}

void TForm1::openEventLog()
{
    if (!m_eventLogWindow) {
        m_eventLogServices = std::make_unique<admin::DiagnosticServices>(diagnosticServices(*m_services));
        m_eventLogWindow = new QWidget(this, Qt::Window);
        m_eventLogWindow->setObjectName("EventLogWindow");
        m_eventLogWindow->setWindowTitle(tr("事件日志"));
        m_eventLogWindow->setAccessibleName(tr("事件日志窗口"));
        auto* layout = new QVBoxLayout(m_eventLogWindow);
        layout->addWidget(new admin::EventLogView(*m_eventLogServices, m_eventLogWindow));
        m_eventLogWindow->resize(960, 600);
    }
    m_eventLogWindow->show();
    m_eventLogWindow->raise();
    m_eventLogWindow->activateWindow();
    // The one read of this opening, by the same rule as the diagnostics page's.
    link::DeviceActions& actions = m_runtime->actions();
    if (actions.eventLog().rowCount() == 0 && actions.status().socketActive && !actions.eventLogReading())
        (void)actions.requestEventLog();
}

void TForm1::openJournal()
{
    if (!m_journalView) {
        m_journalView = new changes::JournalView(m_runtime->journalFiles(), m_runtime->journal(), m_runtime->changes(),
                                                 [](std::string_view bytes) { return platform::fromDevice(bytes).toStdString(); },
                                                 this);
        m_journalView->setWindowFlag(Qt::Window);
    } else {
        m_journalView->reload();
    }
    m_journalView->show();
    m_journalView->raise();
    m_journalView->activateWindow();
}

QString TForm1::chooseFile(bool save, const QString& filter)
{
    if (m_fileChooser)
        return m_fileChooser(save, filter);
    // "description|*.ext" as the dialogs of the device's tools write it; Qt wants "description (*.ext)".
    const QStringList parts = filter.split('|');
    const QString qtFilter = parts.size() == 2 ? parts[0] + " (" + parts[1] + ")" : filter;
    return save ? QFileDialog::getSaveFileName(this, QString(), QString(), qtFilter)
                : QFileDialog::getOpenFileName(this, QString(), QString(), qtFilter);
}

std::optional<QString> TForm1::askPresetName(int preset, const QString& name)
{
    if (m_textAsker)
        return m_textAsker(tr("修改名称"), name);
    presets::PresetNameDialog box(preset, name, this);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.name();
}

void TForm1::restorePlacement()
{
    QList<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens << s->availableGeometry();
    if (const auto kept = restorableGeometry(m_settings.windowGeometry(), screens, minimumSize())) {
        setGeometry(*kept);
        if (m_settings.windowMaximized())
            setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    resize(openingSize(primary ? primary->availableGeometry() : QRect(), kNaturalWindowSize, minimumSize()));
}

void TForm1::keepPlacement()
{
    // A maximised window keeps the place it returns to, and opens maximised again.
    const bool maximized = isMaximized();
    m_settings.setWindowPlacement(maximized ? normalGeometry() : geometry(), maximized);
    m_settings.sync();
}

void TForm1::closeEvent(QCloseEvent* e)
{
    keepPlacement();
    QWidget::closeEvent(e);
}

void TForm1::start()
{
    if (!m_options.preferredMac.isEmpty()) {
        m_runtime->link().setRememberedMac(m_options.preferredMac.toStdString());
        m_runtime->link().channel().setUserDisconnected(false);
    }
    m_registry.start();
    startRemoteAccess();
}

void TForm1::resizeEvent(QResizeEvent* e)
{
    m_header->setGeometry(0, 0, width(), 80);
    m_panel3->setGeometry(0, 80, width(), 1);
    m_pageHost->setGeometry(0, 81, width(), std::max(0, height() - 81));
    QWidget::resizeEvent(e);
}

QWidget* TForm1::pageHolder(PageCode code) const
{
    return code == PageCode::Console && m_consoleScroll ? m_consoleScroll : page(code);
}

PageCode TForm1::frontPage() const
{
    for (int code = 0; code < kPageCount; ++code) {
        if (pageHolder(static_cast<PageCode>(code)) == m_pageHost->currentWidget())
            return static_cast<PageCode>(code);
    }
    return PageCode::Console;
}

void TForm1::showPage(PageCode code)
{
    if (code == PageCode::Diagnostics && frontPage() != PageCode::Diagnostics)
        m_beneathDiagnostics = frontPage();
    m_pageHost->setCurrentWidget(pageHolder(code));
}

void TForm1::SpeedButtonNoFrame2MouseDown(TSpeedButtonNoFrame* button, Qt::MouseButton which)
{
    if (which != Qt::LeftButton && which != Qt::RightButton)
        return;
    // A button pressed from the keyboard keeps the focus it has.
    if (QWidget* focused = focusWidget(); focused && focused != button)
        focused->clearFocus();
    pageButtonPressed(button->tag(), which == Qt::RightButton);
}

void TForm1::pageButtonPressed(int tag, bool rightButton)
{
    console::PageSwitchInput in;
    in.tag = tag;
    in.rightButton = rightButton;
    in.developerMode = m_options.developerMode;
    in.systemNeedsPassword = m_model.config.adminPassword() == "need password";
    in.eventLogEmpty = m_runtime->actions().eventLog().rowCount() == 0;
    in.socketActive = m_runtime->actions().status().socketActive;
    in.eventLogReading = m_runtime->actions().eventLogReading();
    const console::PageSwitchAction a = console::pageSwitch(in);
    if (a.hideDiagnostics && frontPage() == PageCode::Diagnostics && a.show != PageCode::Diagnostics)
        showPage(m_beneathDiagnostics); // the page it covered comes back
    if (a.show)
        showPage(*a.show);
    if (a.runLogin) {
        m_systemLoginPending = true;
        if (m_adminLogin)
            m_adminLogin();
    }
    // The one place that reads the log when the diagnostics page opens; the page itself does not.
    if (a.readEventLog)
        (void)m_runtime->actions().requestEventLog(); // only asked for while a link is open
}

void TForm1::openPage(PageCode code)
{
    // The fleet page stands beside the device list: the list's button stays down.
    if (code == PageCode::Fleet) {
        pageButtonPressed(static_cast<int>(PageCode::Devices), false);
        showPage(PageCode::Fleet);
        m_header->latch(m_header->pageButton(PageCode::Devices));
        return;
    }
    const bool diagnostics = code == PageCode::Diagnostics;
    pageButtonPressed(diagnostics ? 0 : static_cast<int>(code), diagnostics);
    if (!diagnostics)
        m_header->latch(m_header->pageButton(code));
}

void TForm1::announce(const QString& message)
{
    m_header->announce(message);
}

bool TForm1::showsLinkedDevice() const
{
    const auto* name = findChild<QWidget*>("lblDeviceName");
    const auto* info = findChild<QWidget*>("lblDeviceInfo");
    const auto* lamp = findChild<QWidget*>("shape_live");
    const auto* nameLabel = qobject_cast<const QLabel*>(name);
    return nameLabel && info && lamp && !name->isHidden() && !info->isHidden() && !lamp->isHidden()
        && !nameLabel->text().isEmpty() && m_runtime->actions().status().linked
        && !findChild<QLabel*>("lblVersion")->text().startsWith("--------");
}

void TForm1::deviceListChanged()
{
    m_pages.connect->refreshList();
    // The header names the remembered device while its row is selected.
    const auto row = m_pages.connect->selectedRow();
    if (row && row->mac == m_runtime->actions().rememberedMac())
        m_header->setDeviceName(platform::fromDevice(row->headerName()));
    m_header->updateKeepLiveLabel();
}

bool TForm1::askOkCancel(const QString& title, const QString& text)
{
    if (m_confirmSink)
        return m_confirmSink(title, text);
    return QMessageBox::warning(this, title, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        == QMessageBox::Ok;
}

void TForm1::tell(const QString& text)
{
    // The status line keeps the words after the box is closed, and a screen reader hears them
    // there as it hears every other announcement.
    announce(text);
    showMessageBox(text);
}

void TForm1::showMessageBox(const QString& text)
{
    if (m_messageSink) {
        m_messageSink(text);
        return;
    }
    // Window-modal without a nested event loop: the link keeps running while the box is open.
    auto* box = new QMessageBox(QMessageBox::Information, QGuiApplication::applicationDisplayName(), text,
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// ---- link events ----------------------------------------------------------------------------

void TForm1::connecting(const link::DeviceData& row, std::uint16_t)
{
    // The caption names the device while the control socket is open.
    setWindowTitle(QString::fromStdString(row.ip));
    showPage(PageCode::Console);
    m_header->latch(m_header->pageButton(PageCode::Console));
}

void TForm1::linkClosed()
{
    setWindowTitle(QString());
}

void TForm1::configurationReceived()
{
    const auto& device = m_runtime->actions().connectedDevice();
    const bool active = m_runtime->actions().status().socketActive;
    setWindowTitle(active && device ? QString::fromStdString(device->ip) : QString());
}

void TForm1::loginAnswer(link::LoginKind kind, bool accepted)
{
    // A refused login leaves the page waiting: the password may be entered again.
    if (kind != link::LoginKind::Configuration || !m_systemLoginPending || !accepted)
        return;
    m_systemLoginPending = false;
    showPage(PageCode::System);
}

void TForm1::transferStarted(link::TransferKind, int)
{
    setEnabled(false);
    m_changeBar->hide(); // the progress bar takes its place
}

void TForm1::transferFinished(link::TransferKind, const link::TransferOutcome& outcome)
{
    setEnabled(true);
    m_changeBar->show();
    if (outcome.result == link::TransferOutcome::Result::FileNotWritten)
        showMessageBox(MessageTable::fileFailed());
}

void TForm1::presetSavedToFile(int, const std::string&, const link::FileResult& file)
{
    if (!file.ok())
        showMessageBox(MessageTable::fileFailed());
}

void TForm1::problem(const link::Problem& p)
{
    m_services->report(p);
}

} // namespace zax::app
