#pragma once
// The header bar (`pnlHeader`): page buttons, backup and restore buttons with their progress bar,
// the linked device's name and firmware version in the seven-segment font, the status lamps with
// the pulsing live lamp, running-time and version texts, the logo and, on a developer machine, a
// row of identity details. It shows what the link reports; the page logic belongs to the window.

#include "app/PageServices.h"
#include "console/PageSwitch.h"
#include "console/ShellRules.h"
#include "link/LinkEvents.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>
#include <string>

namespace zax::widgets {
class LampShape;
class StatusLine;
class TSpeedButtonNoFrame;
} // namespace zax::widgets

namespace zax::app {

using console::PageCode;

using widgets::LampShape;
using widgets::TSpeedButtonNoFrame;

class HeaderBar : public QWidget,
                  public link::LinkStateEvents,
                  public link::ImageEvents,
                  public link::TransferEvents {
    Q_OBJECT

public:
    HeaderBar(const PageServices& services, link::DebugLog& log, QWidget* parent = nullptr);

    TSpeedButtonNoFrame* pageButton(PageCode code) const;
    TSpeedButtonNoFrame* backupButton() const { return m_btnSaveFlashToFile; }
    TSpeedButtonNoFrame* restoreButton() const { return m_btnLoadFileToFlash; }
    // Opens the device's event log, on every machine.
    QPushButton* eventLogButton() const { return m_btnEventLog; }
    // Opens the remote access settings (the device's remote API, its address and QR code).
    QPushButton* remoteAccessButton() const { return m_btnRemoteAccess; }
    // The buttons of the latching group: exactly one of them stays down.
    const std::array<TSpeedButtonNoFrame*, 4>& pageButtons() const { return m_pageButtons; }
    void latch(TSpeedButtonNoFrame* button);

    // The name of the remembered device, as the device list's refresh finds it.
    void setDeviceName(const QString& name);
    // The developer label of the keep-alive statistics.
    void updateKeepLiveLabel();
    // A picture that replaces the built-in logo, centred on the header's row 38.
    void replaceLogo(const QPixmap& logo);

    // The status line: what just happened, shown and spoken.
    widgets::StatusLine& statusLine() const { return *m_lblStatus; }
    void announce(const QString& message);

    // Device build information: firmware build code, hardware code and application build code.
    void UpdateBuildTime();

    // --- what the link reports --------------------------------------------------------
    void linkUp() override;
    void linkDown(bool userDisconnected) override;
    void deviceIdentityReset() override;
    void connecting(const link::DeviceData& row, std::uint16_t controlPort) override;
    void runningTimeChanged(std::uint64_t ms) override;
    void configurationReceived() override;
    void synchronisationComplete() override;
    void transferStarted(link::TransferKind kind, int total) override;
    void transferProgress(link::TransferKind kind, int done, int total) override;
    void transferFinished(link::TransferKind kind, const link::TransferOutcome& outcome) override;
    void presetSavedToFile(int preset, const std::string& path, const link::FileResult& file) override;
    void backupOpenedOffline(const BackupImage& image) override;

signals:
    void pageButtonPressed(zax::widgets::TSpeedButtonNoFrame* button, Qt::MouseButton which);

protected:
    void paintEvent(QPaintEvent* e) override; // PaintBox4Paint
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildPageButtons();
    void buildStatusDisplays();
    void buildDeveloperFields();
    // Places the name, lamps, times and logo for the header's width.
    void placeRightPart();
    // The event log and remote access buttons share the row beneath the status line.
    void placeStatusButtons();
    void setAccessibleNames();
    void tmLedTimer();
    void lblDeviceNameDblClick();
    void edtSelectAllAndCopy(QLineEdit* edit);
    void setDisplayText(QLabel* label, const QString& text);
    void showStatus(bool lamps, bool deviceLabels);
    QLineEdit* makeIdentityEdit(const char* name, int x, int y, int width);
    QLabel* makeDisplayLabel(const char* name, int x, int y, int w, int h, int px, const QColor& colour, bool bold,
                             Qt::Alignment align);
    TSpeedButtonNoFrame* makeButton(const char* name, const QString& glyph, int x, int tag);

    const PageServices& m_services;
    const DeviceModel& m_model;
    link::DebugLog& m_log;
    bool m_developer;

    std::array<TSpeedButtonNoFrame*, 4> m_pageButtons{};
    TSpeedButtonNoFrame* m_btnSaveFlashToFile = nullptr;
    TSpeedButtonNoFrame* m_btnLoadFileToFlash = nullptr;
    QProgressBar* m_pbBackup = nullptr;
    QLabel* m_lblDeviceName = nullptr;
    QLabel* m_lblDeviceInfo = nullptr;
    LampShape* m_shapePower = nullptr;
    LampShape* m_shapeLink = nullptr;
    LampShape* m_shapeLive = nullptr;
    QLabel* m_lblDeviceRunningTime = nullptr;
    QLabel* m_lblVersion = nullptr;
    QLabel* m_lblDeviceRunningTime2 = nullptr;
    QLabel* m_imgLogo = nullptr;
    widgets::StatusLine* m_lblStatus = nullptr;
    QPushButton* m_btnEventLog = nullptr;
    QPushButton* m_btnRemoteAccess = nullptr;
    QString m_remoteAccessCaption;
    QIcon m_remoteAccessGlyph; // in place of the caption where the header is narrow
    QLineEdit* m_edtStartBuildTime = nullptr;
    QLabel* m_lblKeepLiveCheck = nullptr;
    QLineEdit* m_edtDeviceType = nullptr;
    QLineEdit* m_edtDeviceFullName = nullptr;

    QPixmap m_imgHeader;
    // A logo of the owner's choice; null for the built-in one, which is drawn at any size.
    QPixmap m_ownLogo;
    console::HeaderPlaces m_places;
    QTimer m_tmLed;
    int m_ledPhase = 0;
    // The link as last announced: the link reports every keep-alive and every watchdog tick while
    // down, and only a change of state is news.
    bool m_linkAnnounced = false;
    // The MAC of the device whose link was lost, until it (or another) is linked again.
    std::optional<std::string> m_lostDevice;
};

// "-------- " and the application version: the version label before a device's versions are known.
QString idleVersionText();
// The application's build stamp, in the compiler's date-and-time form.
const char* applicationBuildStamp();

} // namespace zax::app
