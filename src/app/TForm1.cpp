#include "app/TForm1.h"

#include "app/Artwork.h"
#include "app/DebugLogPanel.h"
#include "app/HeaderBar.h"
#include "app/ShellRules.h"
#include "app/TSpeedButtonNoFrame.h"
#include "app/pages/ConnectPage.h"
#include "platform/TextCodec.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>

#include <cstdio>

namespace zax::app {

TForm1::TForm1(platform::AppSettings& settings, ShellOptions options, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_options(std::move(options))
{
    // Controls are filled programmatically while the window is built: nothing may be sent.
    RefreshGuard building(m_model);

    setObjectName("TForm1");
    setWindowTitle("没有网络连接");
    resize(1664, 778);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(16, 21, 28));
    setPalette(pal);

    m_runtime = std::make_unique<platform::LinkRuntime>(m_model, m_observers, m_settings);
    // The debug log records only while its switch is on, which it is exactly on a developer machine.
    m_debugLog = new DebugLogPanel(m_options.developerMode);
    m_runtime->setLogForward([this](const std::string& line) {
        if (m_options.logToStderr) {
            std::fputs((line + "\n").c_str(), stderr);
            std::fflush(stderr);
        }
        m_debugLog->append(QString::fromStdString(line));
    });
    m_runtime->discovery().setDeveloperMode(m_options.developerMode);
    m_runtime->discovery().onListChanged = [this] { deviceListChanged(); };

    m_context = std::make_unique<ShellContext>(ShellContext{m_model, *m_runtime, m_settings, m_options.developerMode,
                                                            m_debugLog, [this](const QString& t) { showMessageBox(t); },
                                                            m_options.transientTargets});

    m_header = new HeaderBar(m_model, m_runtime->link(), m_runtime->log(), m_options.developerMode, this);
    for (auto* b : m_header->pageButtons())
        connect(b, &TSpeedButtonNoFrame::mouseDown, this, &TForm1::SpeedButtonNoFrame2MouseDown);
    m_panel3 = new QWidget(this);
    m_panel3->setObjectName("Panel3");
    m_panel3->setAutoFillBackground(true);
    QPalette teal = m_panel3->palette();
    teal.setColor(QPalette::Window, QColor(0, 128, 128));
    m_panel3->setPalette(teal);
    m_pageHost = new QWidget(this);
    m_pageHost->setObjectName("pnlPages");

    m_observers.add(this);
    m_observers.add(m_header);
    FormCreate();
    for (auto* o : m_pages.observers)
        m_observers.add(o);
}

TForm1::~TForm1()
{
    // The runtime says goodbye to the device while the widgets that show its log still exist.
    m_runtime.reset();
}

void TForm1::FormCreate()
{
    m_pages = createPages(*m_context, m_pageHost);
    for (QWidget* p : m_pages.pages)
        p->hide();
    showPage(PageCode::Console);

    displayFontFamily(); // the embedded seven-segment font, loaded once
    for (const auto& line : recordSizeLines())
        m_runtime->log().timed(line);

    // A picture of the owner's choice replaces the built-in logo.
    if (QFileInfo::exists("logo.bmp")) {
        const QPixmap logo("logo.bmp");
        if (!logo.isNull())
            m_header->replaceLogo(logo);
    }
}

void TForm1::start()
{
    m_runtime->start(true);
}

void TForm1::resizeEvent(QResizeEvent* e)
{
    m_header->setGeometry(0, 0, width(), 80);
    m_panel3->setGeometry(0, 80, width(), 1);
    m_pageHost->setGeometry(0, 81, width(), std::max(0, height() - 81));
    for (QWidget* p : m_pages.pages)
        p->setGeometry(m_pageHost->rect());
    QWidget::resizeEvent(e);
}

PageCode TForm1::frontPage() const
{
    // Raising a widget moves it to the end of its parent's children: the last visible page is in front.
    const auto children = m_pageHost->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        for (int code = 0; code < kPageCount; ++code) {
            const QWidget* p = m_pages.pages[static_cast<std::size_t>(code)];
            if (*it == p && !p->isHidden())
                return static_cast<PageCode>(code);
        }
    }
    return PageCode::Console;
}

void TForm1::showPage(PageCode code)
{
    QWidget* p = page(code);
    p->show();
    p->raise();
}

void TForm1::SpeedButtonNoFrame2MouseDown(TSpeedButtonNoFrame* button, Qt::MouseButton which)
{
    if (which != Qt::LeftButton && which != Qt::RightButton)
        return;
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    PageSwitchInput in;
    in.tag = button->tag();
    in.rightButton = which == Qt::RightButton;
    in.developerMode = m_options.developerMode;
    in.systemNeedsPassword = m_model.config.adminPassword() == "need password";
    in.eventLogEmpty = m_runtime->link().eventLog().rowCount() == 0;
    in.socketActive = m_runtime->link().channel().socketActive();
    const PageSwitchAction a = pageSwitch(in);
    if (a.show)
        showPage(*a.show);
    if (a.runLogin) {
        m_systemLoginPending = true;
        if (m_adminLogin)
            m_adminLogin();
    }
    if (a.readEventLog)
        m_runtime->link().requestEventLog();
    if (a.hideDiagnostics)
        page(PageCode::Diagnostics)->hide();
}

bool TForm1::showsLinkedDevice() const
{
    const auto* name = findChild<QWidget*>("lblDeviceName");
    const auto* info = findChild<QWidget*>("lblDeviceInfo");
    const auto* lamp = findChild<QWidget*>("shape_live");
    const auto* nameLabel = qobject_cast<const QLabel*>(name);
    return nameLabel && info && lamp && !name->isHidden() && !info->isHidden() && !lamp->isHidden()
        && !nameLabel->text().isEmpty() && m_runtime->link().channel().linked()
        && !findChild<QLabel*>("lblVersion")->text().startsWith("--------");
}

void TForm1::deviceListChanged()
{
    m_pages.connect->refreshList();
    // The header names the remembered device while its row is selected.
    const auto row = m_pages.connect->selectedRow();
    if (row && row->mac == m_runtime->link().rememberedMac())
        m_header->setDeviceName(platform::fromDevice(row->headerName()));
    m_header->updateKeepLiveLabel();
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

void TForm1::captionChanged(const std::string& caption)
{
    setWindowTitle(QString::fromStdString(caption));
}

void TForm1::connecting(const link::DeviceData&, std::uint16_t)
{
    showPage(PageCode::Console);
    m_header->latch(m_header->pageButton(PageCode::Console));
}

void TForm1::configurationReceived()
{
    const auto& device = m_runtime->link().connectedDevice();
    const bool active = m_runtime->link().channel().socketActive();
    setWindowTitle(active && device ? QString::fromStdString(device->ip) : QString());
}

void TForm1::loginAnswer(link::LoginKind kind, bool accepted)
{
    if (kind != link::LoginKind::Configuration || !m_systemLoginPending)
        return;
    m_systemLoginPending = false;
    if (accepted)
        showPage(PageCode::System);
}

void TForm1::mainWindowEnabled(bool enabled)
{
    setEnabled(enabled);
}

void TForm1::message(const std::string& utf8)
{
    showMessageBox(QString::fromStdString(utf8));
}

} // namespace zax::app
