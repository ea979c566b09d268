/*
 * Builds and drives the console window's fixed 80-pixel header. It holds the page buttons and the
 * backup and restore buttons, the transfer progress bar, and the device's name and firmware in a
 * shrinking display font. It also holds the three lamps, running time and versions, the logo, a
 * status line, and the event-log and remote-access buttons. Most controls get fixed geometry when
 * built. placeRightPart then moves the right-hand group to the positions headerPlaces gives for
 * the current width and logo, and runs again on each resize or logo change. Link and transfer
 * events decide what is shown, announced or hidden, and an event filter turns clicks and
 * double-clicks on the displays into actions.
 */
#include "app/HeaderBar.h"

#include "widgets/Accessibility.h"

#include "widgets/Artwork.h"
#include "widgets/LampShape.h"
#include "widgets/StatusLine.h"
#include "app/MessageTable.h"
#include "widgets/TSpeedButtonNoFrame.h"
#include "console/ShellRules.h"
#include "link/ControlChannel.h"
#include "link/LogTexts.h"
#include "platform/TextCodec.h"
#include "protocol/Message.h"
#include "protocol/ValueCodec.h"

#include <algorithm>

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <utility>

namespace zax::app {

using namespace zax::widgets;

using namespace console;

namespace {
// Group index shared by the four page buttons; the backup and restore buttons are not given it.
constexpr int kPageGroup = 1000;
// Nominal pixel size of the name and firmware labels; setDisplayText shrinks from it when a text
// is too wide.
constexpr int kNamePx = 32;
// Nominal pixel size of the running-time and version labels.
constexpr int kTimePx = 19;
const QColor kAqua(0, 255, 255);
// Translated when it is shown: a constant would be made before the translator is installed.
QString notAvailable()
{
    return HeaderBar::tr("N/A");
}
// Shown in both running-time labels until the device reports a time.
const QString kNoRunningTime = QStringLiteral("----");
const QString kIdentityStyle = QStringLiteral("QLineEdit { background: transparent; color: #A8B4C0; border: none; }");
// Used for the device-type field when configurationReceived finds the type marked with a leading
// "*".
const QString kAttentionStyle = QStringLiteral("QLineEdit { background: #C00000; color: white; border: none; }");

// Remote access as a small QR code: three finder squares and a few modules, drawn at twice the
// size so that it stays sharp on a scaled screen.
QIcon remoteAccessGlyph(const QColor& colour)
{
    // Nine by nine modules of four pixels make a 36-pixel image, which a device pixel ratio of 2
    // shows as 18 logical pixels.
    constexpr int kModules = 9, kScale = 4;
    QPixmap pixmap(kModules * kScale, kModules * kScale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const auto module = [&](int x, int y, int w = 1, int h = 1) {
        p.fillRect(x * kScale, y * kScale, w * kScale, h * kScale, colour);
    };
    // Each finder is a filled 3×3 block at the top-left, top-right or bottom-left corner.
    for (const QPoint corner : {QPoint(0, 0), QPoint(6, 0), QPoint(0, 6)}) {
        module(corner.x(), corner.y(), 3, 3);
    }
    for (const QPoint m : {QPoint(4, 1), QPoint(4, 4), QPoint(6, 4), QPoint(8, 5), QPoint(4, 7), QPoint(6, 6),
                           QPoint(7, 8), QPoint(8, 7), QPoint(1, 4), QPoint(2, 4)})
        module(m.x(), m.y());
    p.end();
    pixmap.setDevicePixelRatio(2.0);
    return QIcon(pixmap);
}
} // namespace

const char* applicationBuildStamp()
{
    // The date and time this file was compiled, in the compiler's fixed format, which is handed to
    // parseBuildStamp for the console's build code.
    return __DATE__ " " __TIME__;
}

QString idleVersionText()
{
    // Dashes stand in for the device's firmware version while none is known, followed by the
    // console's own version.
    return QStringLiteral("-------- ") + QString::fromStdString(formatVersion(kAppVersion));
}

HeaderBar::HeaderBar(const PageServices& services, link::DebugLog& log, QWidget* parent)
    : QWidget(parent), m_services(services), m_model(services.model), m_log(log), m_developer(services.developerMode),
      m_imgHeader(headerPicture())
{
    setObjectName("pnlHeader");
    setFixedHeight(80);
    // Every widget must exist before deviceIdentityReset, setAccessibleNames and placeRightPart
    // touch them, which is why these steps come in this order.
    buildPageButtons();
    buildStatusDisplays();
    buildDeveloperFields();
    deviceIdentityReset();
    // deviceIdentityReset left this field at N/A. Until a device is known it shows only the
    // console's build code, after a space and two tabs, in the third column where UpdateBuildTime
    // later puts it beside the firmware and hardware codes.
    m_edtStartBuildTime->setText(" \t \t" + QString::fromStdString(buildCode(parseBuildStamp(applicationBuildStamp()))));
    setAccessibleNames();
    placeRightPart();

    // A named child like the controls, so that a test finds it and moves the lamp without waiting.
    m_tmLed.setParent(this);
    m_tmLed.setObjectName("tmLed");
    // Every 100 ms, tmLedTimer steps the live lamp's colour.
    m_tmLed.setInterval(100);
    connect(&m_tmLed, &QTimer::timeout, this, &HeaderBar::tmLedTimer);
    m_tmLed.start();
}

void HeaderBar::buildPageButtons()
{
    // Array indexes follow PageCode values, because pageButton reads them that way. The x
    // positions step by 48 pixels for 45-pixel buttons, with backup and restore placed between the
    // page buttons.
    m_pageButtons[0] = makeButton("SpeedButtonNoFrame2", "console", 8, 0);
    m_pageButtons[2] = makeButton("SpeedButtonNoFrame4", "system", 56, 2);
    m_btnSaveFlashToFile = makeButton("btnSaveFlashToFile", "backup", 104, 0);
    m_btnSaveFlashToFile->setToolTip(tr("备份设备到文件"));
    m_btnLoadFileToFlash = makeButton("btnLoadFileToFlash", "restore", 152, 0);
    m_btnLoadFileToFlash->setToolTip(tr("从文件恢复设备"));
    m_pageButtons[1] = makeButton("btnMonitor", "monitor", 200, 1);
    m_pageButtons[3] = makeButton("SpeedButtonNoFrame5", "devices", 248, 3);
    for (auto* b : m_pageButtons) {
        b->setGroupIndex(kPageGroup);
        connect(b, &TSpeedButtonNoFrame::mouseDown, this, &HeaderBar::pageButtonPressed);
    }
    // The console page's button starts latched.
    m_pageButtons[0]->latchDown();
    // Without a device the monitor page exists only for developers.
    m_pageButtons[1]->setVisible(m_developer);
}

// The transfer progress, the device's name and firmware, the three lamps, running time and
// versions, and the logo.
void HeaderBar::buildStatusDisplays()
{
    m_pbBackup = new QProgressBar(this);
    m_pbBackup->setObjectName("pbBackup");
    m_pbBackup->setGeometry(328, 47, 281, 17);
    m_pbBackup->setRange(0, 100);
    m_pbBackup->setTextVisible(false);
    m_pbBackup->hide();

    // Name and firmware stay hidden until a link, a transfer or an opened backup shows them;
    // placeRightPart replaces their x and width.
    m_lblDeviceName = makeDisplayLabel("lblDeviceName", 667, 8, 329, 32, kNamePx, Qt::white, false, Qt::AlignCenter);
    m_lblDeviceInfo = makeDisplayLabel("lblDeviceInfo", 667, 40, 329, 32, kNamePx, Qt::white, false, Qt::AlignCenter);
    m_lblDeviceName->hide();
    m_lblDeviceInfo->hide();

    m_shapePower = new LampShape(Qt::red, this);
    m_shapePower->setObjectName("shape_power");
    m_shapePower->setGeometry(1016, 28, 17, 11);
    m_shapeLink = new LampShape(QColor(252, 232, 88), this);
    m_shapeLink->setObjectName("shape_link");
    m_shapeLink->setGeometry(1016, 44, 17, 11);
    m_shapeLive = new LampShape(QColor(0, 255, 0), this);
    m_shapeLive->setObjectName("shape_live");
    m_shapeLive->setGeometry(1016, 60, 17, 11);
    // Lamps and device labels start hidden; linkUp shows them.
    showStatus(false, false);

    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    m_lblDeviceRunningTime = makeDisplayLabel("lblDeviceRunningTime", 1072, 16, 112, 24, kTimePx, kAqua, true, left);
    m_lblVersion = makeDisplayLabel("lblVersion", 1072, 48, 232, 24, kTimePx, kAqua, true, left);
    m_lblVersion->setToolTip(tr("下位机版本号，上位机版本号"));
    // placeRightPart puts this second running-time label 120 pixels right of the first.
    m_lblDeviceRunningTime2 = makeDisplayLabel("lblDeviceRunningTime2", 1192, 16, 112, 24, kTimePx, kAqua, true, left);
    m_lblDeviceRunningTime2->setVisible(m_developer);

    m_imgLogo = new QLabel(this);
    m_imgLogo->setObjectName("imgLogo");
    m_imgLogo->setScaledContents(false);

    // After the logo (placeRightPart gives it its width), where it is read without covering anything
    // the developer row uses.
    m_lblStatus = new StatusLine(this);
    m_lblStatus->setObjectName("lblStatus");
    m_lblStatus->setGeometry(1466, 4, 190, 44);
    m_lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette pal = m_lblStatus->palette();
    pal.setColor(QPalette::WindowText, QColor(0xE0, 0xE6, 0xEE));
    m_lblStatus->setPalette(pal);

    // The event log is for every user, not only for the diagnostics page of a developer machine.
    m_btnEventLog = new QPushButton(tr("事件日志"), this);
    m_btnEventLog->setObjectName("btnEventLog");
    m_btnEventLog->setGeometry(1466, 52, 100, 22);
    m_btnEventLog->setToolTip(tr("设备的事件日志（Ctrl+L）"));
    // Like the page buttons it takes no focus from an edit in progress; the keyboard has Ctrl+L.
    m_btnEventLog->setFocusPolicy(Qt::NoFocus);
    // The description carries the shortcut in the platform's own notation.
    m_btnEventLog->setAccessibleDescription(QKeySequence(QStringLiteral("Ctrl+L")).toString(QKeySequence::NativeText));
    // Dressed like the header's other text buttons.
    const QString textButtonStyle = QStringLiteral(
        "QPushButton { color: #E8F4F8; background: #22303E; border: 1px solid #3A4C5E; border-radius: 3px; }"
        "QPushButton:hover { background: #2E4254; }"
        "QPushButton:pressed { background: #008080; }");
    m_btnEventLog->setStyleSheet(textButtonStyle);

    // Beside it, the remote API of the device in the window (phones, scripts), on every page.
    m_remoteAccessCaption = tr("远程访问…");
    m_btnRemoteAccess = new QPushButton(m_remoteAccessCaption, this);
    m_btnRemoteAccess->setObjectName("btnRemoteAccess");
    m_btnRemoteAccess->setGeometry(1570, 52, 100, 22);
    m_btnRemoteAccess->setToolTip(tr("远程访问：手机遥控和远程接口（Ctrl+Shift+R）"));
    m_btnRemoteAccess->setFocusPolicy(Qt::NoFocus);
    m_btnRemoteAccess->setAccessibleDescription(
        QKeySequence(QStringLiteral("Ctrl+Shift+R")).toString(QKeySequence::NativeText));
    m_btnRemoteAccess->setStyleSheet(textButtonStyle);
    // Built once here; placeStatusButtons swaps it in when both captions do not fit.
    m_remoteAccessGlyph = remoteAccessGlyph(QColor(0xE8, 0xF4, 0xF8));
}

// Build codes, keep-alive statistics and the device's identity, shown in developer mode only.
void HeaderBar::buildDeveloperFields()
{
    // The build-code field spans the top row. Keep-alive statistics, device type and full name
    // share the rows below, each 16 pixels high.
    m_edtStartBuildTime = makeIdentityEdit("edtStartBuildTime", 8, 0, 601);
    m_lblKeepLiveCheck = new QLabel(this);
    m_lblKeepLiveCheck->setObjectName("lblKeepLiveCheck");
    m_lblKeepLiveCheck->setGeometry(8, 16, 470, 16);
    m_lblKeepLiveCheck->setTextFormat(Qt::PlainText);
    m_lblKeepLiveCheck->setStyleSheet("color: #A8B4C0;");
    // The filter lets a double-click on the statistics reset them.
    m_lblKeepLiveCheck->installEventFilter(this);
    m_edtDeviceType = makeIdentityEdit("edtDeviceType", 488, 16, 121);
    m_edtDeviceFullName = makeIdentityEdit("edtDeviceFullName", 360, 32, 249);
    for (QWidget* w : {static_cast<QWidget*>(m_edtStartBuildTime), static_cast<QWidget*>(m_lblKeepLiveCheck),
                       static_cast<QWidget*>(m_edtDeviceType), static_cast<QWidget*>(m_edtDeviceFullName)})
        w->setVisible(m_developer);
}

// What assistive technology and test clients find these controls by.
void HeaderBar::setAccessibleNames()
{
    const std::pair<QWidget*, QString> names[] = {
        {m_pageButtons[0], tr("调音台页面")},
        {m_pageButtons[1], tr("监测页面")},
        {m_pageButtons[2], tr("系统页面")},
        {m_pageButtons[3], tr("设备页面")},
        {m_btnSaveFlashToFile, tr("备份设备")},
        {m_btnLoadFileToFlash, tr("恢复设备")},
        {m_pbBackup, tr("传输进度")},
        {m_lblDeviceName, tr("设备名称")},
        {m_lblDeviceInfo, tr("设备固件版本")},
        {m_shapePower, tr("电源指示灯")},
        {m_shapeLink, tr("连接指示灯")},
        {m_shapeLive, tr("运行指示灯")},
        {m_lblDeviceRunningTime, tr("设备运行时间")},
        {m_lblVersion, tr("设备与控制台版本")},
        {m_lblDeviceRunningTime2, tr("设备运行时间（开发者视图）")},
        {m_imgLogo, tr("标志")},
        {m_btnEventLog, tr("打开事件日志")},
        {m_btnRemoteAccess, tr("远程访问")},
        {m_edtStartBuildTime, tr("构建编号")},
        {m_lblKeepLiveCheck, tr("保活统计")},
        {m_edtDeviceType, tr("设备类型")},
        {m_edtDeviceFullName, tr("设备全名")},
    };
    for (const auto& [w, name] : names)
        w->setAccessibleName(name);
}

TSpeedButtonNoFrame* HeaderBar::makeButton(const char* name, const QString& glyph, int x, int tag)
{
    auto* b = new TSpeedButtonNoFrame(this);
    b->setObjectName(name);
    b->setGlyph(headerGlyph(glyph));
    // Every header button is 45 pixels square on the row starting at y 32, and carries the tag the
    // caller passes.
    b->setGeometry(x, 32, 45, 45);
    b->setTag(tag);
    return b;
}

QLabel* HeaderBar::makeDisplayLabel(const char* name, int x, int y, int w, int h, int px, const QColor& colour,
                                    bool bold, Qt::Alignment align)
{
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    l->setTextFormat(Qt::PlainText); // device names are shown as they come
    l->setAlignment(align);
    widgets::exposeLabelText(l); // a screen reader reads what it shows
    l->setFont(displayFont(px, bold));
    // The nominal size is kept as a property because setDisplayText overwrites the font's size.
    // Each new text then shrinks from the nominal size again, not from the last shrunk one.
    l->setProperty("nominalPixelSize", px);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    // The filter catches double-clicks, which on the device name and firmware labels make the
    // device flash its display.
    l->installEventFilter(this);
    return l;
}

QLineEdit* HeaderBar::makeIdentityEdit(const char* name, int x, int y, int width)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setGeometry(x, y, width, 16);
    e->setReadOnly(true);
    e->setFrame(false);
    e->setStyleSheet(kIdentityStyle);
    // The filter turns a mouse release into select-all and copy.
    e->installEventFilter(this);
    return e;
}

void HeaderBar::setDisplayText(QLabel* label, const QString& text)
{
    // The seven-segment font is wide: a long name shrinks until it fits its field.
    const int nominal = label->property("nominalPixelSize").toInt();
    QFont f = label->font();
    int px = nominal;
    // Tries sizes from the nominal one downward, one pixel at a time, with word spacing kept at
    // half the size. The first size whose text fits the label's width less 4 pixels is kept. For
    // example, a 329-pixel name label at 32 px accepts text up to 325 pixels wide. If no size
    // above 10 fits, the loop stops at 10 and uses that size.
    for (; px > 10; --px) {
        f.setPixelSize(px);
        f.setWordSpacing(px * 0.5);
        if (QFontMetrics(f).horizontalAdvance(text) <= label->width() - 4)
            break;
    }
    f.setPixelSize(px);
    f.setWordSpacing(px * 0.5);
    label->setFont(f);
    label->setText(text);
}

TSpeedButtonNoFrame* HeaderBar::pageButton(PageCode code) const
{
    const int i = static_cast<int>(code);
    // Codes 0 to 3 index the array directly; any larger code falls back to the console button, so
    // code 4 gives m_pageButtons[0].
    return i < 4 ? m_pageButtons[static_cast<std::size_t>(i)] : m_pageButtons[0];
}

void HeaderBar::latch(TSpeedButtonNoFrame* button)
{
    button->latchDown();
}

void HeaderBar::setDeviceName(const QString& name)
{
    setDisplayText(m_lblDeviceName, name);
}

void HeaderBar::updateKeepLiveLabel()
{
    m_lblKeepLiveCheck->setText(QString::fromStdString(m_services.actions.statistics().labelText()));
}

void HeaderBar::replaceLogo(const QPixmap& logo)
{
    // A null pixmap makes placeRightPart use the built-in logo again.
    m_ownLogo = logo;
    placeRightPart();
}

void HeaderBar::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeRightPart();
}

void HeaderBar::placeRightPart()
{
    // Positions depend on both the header's width and the logo's logical size, so a new logo moves
    // the name, lamps, times and status as well.
    const QSize logoSize = m_ownLogo.isNull() ? logoPicture().deviceIndependentSize().toSize()
                                              : m_ownLogo.deviceIndependentSize().toSize();
    m_places = headerPlaces(width(), logoSize.width(), logoSize.height());
    const HeaderPlaces& h = m_places;
    for (QLabel* l : {m_lblDeviceName, m_lblDeviceInfo}) {
        l->setGeometry(h.nameLeft, l->y(), h.nameWidth, l->height());
        // Setting the same text again reruns the shrink loop for the new width.
        setDisplayText(l, l->text()); // the text shrinks to the field's new width
    }
    m_shapePower->move(h.lampsLeft, m_shapePower->y());
    m_shapeLink->move(h.lampsLeft, m_shapeLink->y());
    m_shapeLive->move(h.lampsLeft, m_shapeLive->y());
    m_lblDeviceRunningTime->move(h.timesLeft, m_lblDeviceRunningTime->y());
    m_lblVersion->move(h.timesLeft, m_lblVersion->y());
    m_lblDeviceRunningTime2->move(h.timesLeft + 120, m_lblDeviceRunningTime2->y());
    const QSize shown(h.logoWidth, h.logoHeight);
    const qreal ratio = devicePixelRatioF();
    QPixmap logo;
    // The logo is rendered at the physical pixel size of its place and tagged with the screen's
    // ratio so that it stays sharp. A user's own logo keeps its aspect ratio within that box.
    if (!shown.isEmpty()) {
        if (m_ownLogo.isNull()) {
            logo = logoPicture(shown, ratio);
        } else {
            logo = m_ownLogo.scaled(shown * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            logo.setDevicePixelRatio(ratio);
        }
    }
    m_imgLogo->setPixmap(logo);
    // Centres the logo vertically on y 38 of the header.
    m_imgLogo->setGeometry(h.logoLeft, 38 - h.logoHeight / 2, h.logoWidth, h.logoHeight);
    // A place of zero width or height hides the logo.
    m_imgLogo->setVisible(!shown.isEmpty());
    m_lblStatus->setGeometry(h.statusLeft, m_lblStatus->y(), h.statusWidth, m_lblStatus->height());
    placeStatusButtons();
    update();
}

void HeaderBar::placeStatusButtons()
{
    const HeaderPlaces& h = m_places;
    constexpr int kGap = 4, kPadding = 14, kEventLogWidest = 100;
    const auto captionWidth = [](QPushButton* b, const QString& text) {
        return b->fontMetrics().horizontalAdvance(text) + kPadding;
    };
    const int height = m_btnEventLog->height();
    const int eventLog = std::min(kEventLogWidest, captionWidth(m_btnEventLog, m_btnEventLog->text()));
    const int remote = captionWidth(m_btnRemoteAccess, m_remoteAccessCaption);
    // Each caption needs its text width plus 14 pixels, and the event-log button is capped at 100.
    // With a 190-pixel status width, captions of 84 and 94 pixels need 84 + 4 + 94 = 182 pixels,
    // so both are shown as text.
    if (eventLog + kGap + remote <= h.statusWidth) {
        m_btnEventLog->setGeometry(h.statusLeft, m_btnEventLog->y(), eventLog, height);
        m_btnRemoteAccess->setIcon(QIcon());
        m_btnRemoteAccess->setText(m_remoteAccessCaption);
        m_btnRemoteAccess->setGeometry(h.statusLeft + eventLog + kGap, m_btnRemoteAccess->y(), remote, height);
        return;
    }
    // Too narrow for both captions: remote access shows its glyph, and keeps its name and its tip.
    const int square = height + 4;
    m_btnRemoteAccess->setText(QString());
    m_btnRemoteAccess->setIcon(m_remoteAccessGlyph);
    m_btnEventLog->setGeometry(h.statusLeft, m_btnEventLog->y(),
                               std::max(0, std::min(kEventLogWidest, h.statusWidth - square - kGap)), height);
    // geometry().right() is the last pixel column, hence the +1 before the gap.
    m_btnRemoteAccess->setGeometry(m_btnEventLog->geometry().right() + 1 + kGap, m_btnRemoteAccess->y(), square,
                                   height);
}

void HeaderBar::announce(const QString& message)
{
    m_lblStatus->announce(message);
}

void HeaderBar::showStatus(bool lamps, bool deviceLabels)
{
    m_shapePower->setVisible(lamps);
    m_shapeLink->setVisible(lamps);
    m_shapeLive->setVisible(lamps);
    m_lblDeviceName->setVisible(deviceLabels);
    m_lblDeviceInfo->setVisible(deviceLabels);
}

void HeaderBar::UpdateBuildTime()
{
    const std::string stamp = m_model.info.buildStamp();
    const auto firmware = parseBuildStamp(stamp);
    QString text;
    // A firmware stamp that parses gives a build code; one that does not is shown raw, and the
    // failure is logged.
    if (firmware) {
        text = QString::fromStdString(buildCode(firmware));
    } else {
        text = platform::fromDevice(stamp);
        m_log.line(link::logtext::kFailBuildTime);
    }
    // The columns are tab-separated: firmware build code, hardware code, then the console's build
    // code.
    text += "\t" + platform::fromDevice(hardwareCodeDisplay(m_model.info.hardwareCode()));
    text += "\t" + QString::fromStdString(buildCode(parseBuildStamp(applicationBuildStamp())));
    m_edtStartBuildTime->setText(text);
}

// ---- link events ----------------------------------------------------------------------------

void HeaderBar::linkUp()
{
    showStatus(true, true);
    // std::exchange returns the previous flag, so a link that was already announced only shows the
    // lamps and labels again.
    if (std::exchange(m_linkAnnounced, true))
        return;
    const auto& device = m_services.actions.connectedDevice();
    // Linking back to the device that was lost announces a regained link; any other device, or a
    // first link, is announced by name. A lost link with no device is remembered as an empty MAC,
    // which a missing current device also matches.
    if (m_lostDevice && *m_lostDevice == (device ? device->mac : std::string()))
        announce(MessageTable::linkRegained());
    else
        announce(MessageTable::linkedTo(device ? platform::fromDevice(device->name) : QString()));
    m_lostDevice.reset();
}

void HeaderBar::linkDown(bool userDisconnected)
{
    // A link-down is announced only if the link-up was, so repeated down events stay silent.
    if (std::exchange(m_linkAnnounced, false)) {
        const auto& device = m_services.actions.connectedDevice();
        if (userDisconnected) {
            m_lostDevice.reset();
            announce(MessageTable::disconnected());
        } else {
            // The console keeps asking and links again by itself when the device answers.
            m_lostDevice = device ? device->mac : std::string();
            announce(MessageTable::linkLost());
        }
    }
    m_shapePower->hide();
    m_shapeLink->hide();
    m_shapeLive->hide();
    // After the user's own disconnect the device's name stays in view.
    if (!userDisconnected) {
        m_lblDeviceName->hide();
        m_lblDeviceInfo->hide();
    }
}

void HeaderBar::deviceIdentityReset()
{
    // Restores the plain style in case the last device type was marked for attention.
    m_edtDeviceType->setStyleSheet(kIdentityStyle);
    m_edtDeviceType->setText(notAvailable());
    m_edtDeviceFullName->setText(notAvailable());
    m_edtStartBuildTime->setText(notAvailable());
    m_lblDeviceRunningTime->setText(kNoRunningTime);
    m_lblDeviceRunningTime2->setText(kNoRunningTime);
    setDisplayText(m_lblVersion, idleVersionText());
    m_lblDeviceName->clear();
    m_lblDeviceInfo->clear();
}

void HeaderBar::connecting(const link::DeviceData& row, std::uint16_t)
{
    m_lblDeviceName->hide();
    // The firmware version from the device list is set now but stays hidden until linkUp shows the
    // labels.
    setDisplayText(m_lblDeviceInfo, tr("VERSION %1").arg(QString::fromStdString(formatVersion(row.version))));
    m_lblDeviceInfo->hide();
}

void HeaderBar::runningTimeChanged(std::uint64_t ms)
{
    const QString text = QString::fromStdString(link::runningTimeText(ms));
    m_lblDeviceRunningTime->setText(text);
    if (m_developer)
        m_lblDeviceRunningTime2->setText(text);
}

void HeaderBar::configurationReceived()
{
    // A leading "*" marks a device type that needs attention.
    QString type = platform::fromDevice(m_model.info.deviceType());
    const bool attention = type.startsWith('*');
    if (attention)
        type.remove(0, 1);
    m_edtDeviceType->setStyleSheet(attention ? kAttentionStyle : kIdentityStyle);
    m_edtDeviceType->setText(type);
    UpdateBuildTime();
    // The monitor page button appears when the device reports a monitor, and always in developer
    // mode.
    m_pageButtons[1]->setVisible(m_model.info.hasMonitor() || m_developer);
}

void HeaderBar::synchronisationComplete()
{
    const auto& device = m_services.actions.connectedDevice();
    if (!device)
        return;
    // Shows the device's version and the console's version, separated by a space.
    setDisplayText(m_lblVersion, QString::fromStdString(formatVersion(device->version) + " " + formatVersion(kAppVersion)));
    m_edtDeviceFullName->setText(platform::fromDevice(device->name));
}

void HeaderBar::transferStarted(link::TransferKind, int total)
{
    m_pbBackup->setRange(0, total);
    m_pbBackup->setValue(0);
    m_pbBackup->show();
}

void HeaderBar::transferProgress(link::TransferKind kind, int done, int total)
{
    // The range is set again on each step, so a report with a different total still shows the
    // right fraction; for example, 30 of 120 fills a quarter.
    m_pbBackup->setRange(0, total);
    m_pbBackup->setValue(done);
    m_pbBackup->show();
    setDisplayText(m_lblDeviceName, MessageTable::transferText(kind));
    m_lblDeviceName->show();
}

void HeaderBar::transferFinished(link::TransferKind kind, const link::TransferOutcome& outcome)
{
    m_pbBackup->setRange(0, outcome.total);
    m_pbBackup->setValue(outcome.total);
    m_pbBackup->hide();
    announce(MessageTable::transferFinished(kind, outcome));
}

void HeaderBar::presetSavedToFile(int preset, const std::string& path, const link::FileResult& file)
{
    // Only the file's name, not its folder, goes into the announcement.
    announce(MessageTable::presetSavedToFile(preset, QFileInfo(QString::fromStdString(path)).fileName(), file.ok()));
}

void HeaderBar::backupOpenedOffline(const BackupImage& image)
{
    // The viewer shows the identity the file was made from.
    const BackupHeader h = image.header();
    // The file's firmware version takes the place of a linked device's in both labels, and the
    // name label shows the image's serial number instead of a device name.
    setDisplayText(m_lblVersion,
                   QString::fromStdString(formatVersion(h.firmwareVersion) + " " + formatVersion(kAppVersion)));
    setDisplayText(m_lblDeviceInfo, tr("VERSION %1").arg(QString::fromStdString(formatVersion(h.firmwareVersion))));
    m_lblDeviceInfo->show();
    configurationReceived(); // device type, build codes and the monitor button from the identity block
    setDisplayText(m_lblDeviceName, platform::fromDevice(image.serialNumber()));
    m_lblDeviceName->show();
    announce(MessageTable::backupOpened(platform::fromDevice(image.serialNumber())));
}

// ---- gestures and painting --------------------------------------------------------------------

void HeaderBar::tmLedTimer()
{
    // Each tick advances the phase, and lampGreen turns it into the green level of the live lamp's
    // colour.
    m_ledPhase = nextLampPhase(m_ledPhase);
    m_shapeLive->setBrushColor(QColor(0, lampGreen(m_ledPhase), 0));
}

void HeaderBar::lblDeviceNameDblClick()
{
    // The device flashes its display so that it can be found in the rack.
    m_services.actions.flashDisplay();
}

void HeaderBar::edtSelectAllAndCopy(QLineEdit* edit)
{
    edit->selectAll();
    QGuiApplication::clipboard()->setText(edit->text());
}

bool HeaderBar::eventFilter(QObject* watched, QEvent* e)
{
    // Returning true consumes the event, so the watched label or edit does not also handle it.
    if (e->type() == QEvent::MouseButtonDblClick && (watched == m_lblDeviceName || watched == m_lblDeviceInfo)) {
        lblDeviceNameDblClick();
        return true;
    }
    if (e->type() == QEvent::MouseButtonDblClick && watched == m_lblKeepLiveCheck) {
        // Resets the statistics and shows the new text at once, rather than waiting for the next
        // update.
        m_services.actions.resetStatistics();
        updateKeepLiveLabel();
        return true;
    }
    // A click released on any of the three read-only identity fields selects and copies its whole
    // text.
    if (e->type() == QEvent::MouseButtonRelease) {
        for (QLineEdit* edit : {m_edtStartBuildTime, m_edtDeviceType, m_edtDeviceFullName}) {
            if (watched == edit) {
                edtSelectAllAndCopy(edit);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void HeaderBar::paintEvent(QPaintEvent*)
{
    // PaintBox4Paint: the header picture, placed 338 pixels left of the window's edge, then the
    // translucent plate behind the device name and version (Bevel9).
    QPainter p(this);
    p.drawTiledPixmap(rect(), m_imgHeader, QPoint(338, 0));
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn at half opacity with half-pixel offsets, so the 1-pixel antialiased edge falls on
    // whole pixels. The plate spans y 8.5 to 72.5, behind both 32-pixel labels, and follows
    // nameLeft and nameWidth as placeRightPart moves them.
    p.setOpacity(0.5);
    p.setPen(QPen(palette().color(QPalette::Button), 1));
    p.setBrush(QColor(57, 53, 142));
    p.drawRoundedRect(QRectF(m_places.nameLeft + 0.5, 8.5, m_places.nameWidth - 1, 64), 10, 10);
}

} // namespace zax::app
