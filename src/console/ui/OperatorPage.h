#pragma once
// The operator page (`pnlOperator`): the mixing console. Sixteen input and sixteen output strips,
// built once and only moved, shown and hidden for the device's channel counts; the master section
// with the preset display; a header above every strip with its label, gain range and level meter;
// the matrix panel of one output; copy and paste between strips. The strips show the live image
// and send every edit through the one edit path.

#include "console/ChannelPanels.h"
#include "console/ImageChangeRouter.h"
#include "console/StripLayout.h"
#include "console/ui/ConsoleServices.h"
#include "dsp/Curves.h"
#include "link/LinkEvents.h"
#include "widgets/BackdropPage.h"

#include <QLabel>
#include <QLineEdit>

#include <array>
#include <functional>
#include <vector>
#include <memory>
#include <optional>

class QMenu;

namespace zax::widgets {
class TSpeedButtonNoFrame;
}

namespace zax::console {

class ChannelThumbnail;
class LinkDialog;
class Fader;
class LevelEdit;
class LevelMeter;
class MatrixPanel;

using widgets::TSpeedButtonNoFrame;

// The controls of one channel strip and of its header.
struct StripControls {
    StripRef ref;
    TSpeedButtonNoFrame* dsp = nullptr;
    TSpeedButtonNoFrame* eq = nullptr;
    TSpeedButtonNoFrame* comp = nullptr;   // outputs
    TSpeedButtonNoFrame* matrix = nullptr; // outputs
    TSpeedButtonNoFrame* invert = nullptr;
    TSpeedButtonNoFrame* noise = nullptr;  // inputs
    TSpeedButtonNoFrame* mute = nullptr;
    ChannelThumbnail* thumb = nullptr;
    LevelEdit* level = nullptr;
    Fader* fader = nullptr;
    QLabel* name = nullptr;
    QWidget* header = nullptr;
    QLabel* headerLabel = nullptr;
    LevelMeter* meter = nullptr;
    QLabel* gainLabel = nullptr;
    QLabel* linkMark = nullptr; // the group's colour across the header's top; hidden when not linked

    // The key prefix of the channel's fields: "input<3>." or "output<3>.".
    std::string key(const char* field) const;
};

class OperatorPage : public widgets::BackdropPage,
                     public link::LinkStateEvents,
                     public link::ImageEvents,
                     public link::ChangeListener {
    Q_OBJECT

public:
    OperatorPage(ConsoleServices services, QWidget* parent = nullptr);
    ~OperatorPage() override;

    // --- what the console does (called by the link's events and by the window) ----------
    // Positions, shows and hides everything for the current channel counts.
    void layOutStrips();
    // Copies the live image and the configuration into every control; sends nothing.
    void refreshAllStrips();
    // Updates the controls that show one field; sends nothing.
    void refreshField(const ImageField& field);
    // Hides the matrix panel and the DSP detail panel, releasing their buttons.
    void closeChannelPanels();
    // Meter index 0 … 15 inputs, 16 … 31 outputs.
    void setMeterLevels(int index, int meter, int reduction);

    // --- the link's events ----------------------------------------------------------------
    void connecting(const link::DeviceData& row, std::uint16_t controlPort) override;
    void disconnected() override;
    void metersChanged(const std::array<MeterPair, 32>& meters) override;
    void configurationReceived() override;
    void currentPresetChanged(int preset) override;
    void synchronisationComplete() override;
    void liveImageReplaced() override;
    // --- the change feed: every control shows what the image holds
    void changesPublished(std::span<const link::Change> changes) override;
    void stateReplaced(const link::StateReplaced& r) override;

    // --- for the window and for tests -----------------------------------------------------
    const StripControls& input(int k) const { return m_inputs.at(static_cast<std::size_t>(k - 1)); }
    const StripControls& output(int k) const { return m_outputs.at(static_cast<std::size_t>(k - 1)); }
    Fader* masterFader() const { return m_masterFader; }
    LevelEdit* masterLevel() const { return m_masterLevel; }
    TSpeedButtonNoFrame* masterMute() const { return m_masterMute; }
    MatrixPanel& matrixPanel() const { return *m_matrix; }
    int inputCount() const { return m_inputCount; }
    int outputCount() const { return m_outputCount; }
    const StripGeometry& geometry() const { return m_geometry; }
    // The DSP panel of this channel opened or closed elsewhere (its own close button).
    void dspPanelClosed();
    // The strip clipboard of copy and paste.
    const std::optional<StripRef>& clipboard() const { return m_clipboard; }
    // Copy and paste as the pop-up menu does them, for the strip at page x.
    void copyStripAt(int x);
    void pasteOntoStripAt(int x);
    // The pop-up menu of the page, made for a right click at page x: the preset items when they
    // were given, then Copy and Paste.
    QMenu* popupMenuAt(int x);
    // --- linked channels ----------------------------------------------------------------
    // The links changed: the headers' colours, the bars between linked strips and the accessible
    // names that say the link.
    void showLinks();
    // "Link with…" on a strip: the dialog, then the link (its settings taken as one undo step).
    void linkStrip(const StripRef& r);
    // "Unlink": the strip leaves its group.
    void unlinkStrip(const StripRef& r);
    // Runs the link dialog; true when accepted. Tests fill it in instead of a user.
    std::function<bool(LinkDialog&)> execLinkDialog;
    // The bars that join linked strips side by side, as shown.
    const std::vector<QWidget*>& linkBarWidgets() const { return m_linkBars; }

    // The preset commands of the pop-up menu: Store, Store As 1 … 8, Recall 1 … 8.
    void setPresetMenu(QAction* store, QMenu* storeAs, QMenu* recall);
    // The preset display's name shows `name` (a rename shows all it was given).
    void showPresetName(const QString& name);

    // --- the keyboard's areas (F6) ------------------------------------------------------------
    // The area of the page a widget belongs to: a strip control of the inputs, the master
    // section or the outputs, or the panel open over the strips; none for anything else.
    std::optional<FocusArea> areaOf(const QWidget* w) const;
    // Where F6 puts the focus in an area: its first control that Tab reaches now.
    QWidget* areaEntry(FocusArea area) const;
    // The matrix panel or the DSP settings are open over the strips.
    bool panelOpen() const;
    // The control of a stop of the tab order.
    QWidget* tabStopWidget(const TabEntry& t) const;

signals:
    // A click on the preset name: the window asks for a new one.
    void presetNameClicked(const QString& shownName);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // What a gain-range label or menu item reads for a code ("MIC", "22dBu", "ERROR" for none).
    static QString gainShown(StripKind kind, int code);
    // The page's picture behind the controls (body, strip and header templates), made once per
    // layout so that a repaint of a few controls only copies its part.
    void rebuildBackground();
    void buildStrip(StripControls& s);
    void buildHeader(StripControls& s);
    void buildLinkMark(StripControls& s);
    // "Link with…" and "Unlink" for the strip under the pop-up menu.
    void addLinkItems();
    void buildMaster();
    void buildMenus();
    void connectStrip(StripControls& s);
    void refreshStrip(StripControls& s);
    // A key of the configuration changed: the names and the preset name it may show.
    void configurationKeyChanged(const std::string& key);
    void faderMoved(StripControls& s, int p);
    void levelCommitted(Fader* fader, LevelEdit* edit, const QString& text, std::string_view logName);
    void switchClicked(StripControls& s, const char* field, bool down);
    void openGainMenu(StripControls& s);
    void openNameEditor(const StripRef& ref, QLabel* label);
    void commitName();
    void matrixButtonToggled(StripControls& s, bool down);
    void dspButtonToggled(StripControls& s, bool down);
    // Puts the open matrix panel over the input strips.
    void placeMatrixPanel();
    void paste(const StripRef& target);
    // The panel open over the strips covers controls: they leave the tab order until it closes.
    void updateCoveredControls();
    QWidget* detailWidget() const;
    QWidget* openPanel() const;
    bool panelEvent(QWidget* panel, QEvent* e);
    StripControls& strip(const StripRef& ref);
    int countOf(StripKind kind) const { return kind == StripKind::Input ? m_inputCount : m_outputCount; }

    ConsoleServices m_services;
    ThumbnailCurves m_curves;
    ImageChangeRouter m_router;
    std::array<StripControls, kMaxStrips> m_inputs;
    std::array<StripControls, kMaxStrips> m_outputs;
    Fader* m_masterFader = nullptr;
    LevelEdit* m_masterLevel = nullptr;
    TSpeedButtonNoFrame* m_masterMute = nullptr;
    QLabel* m_lblMaster = nullptr;
    QLabel* m_masterName = nullptr;
    QLabel* m_lblPresetName = nullptr;
    QLineEdit* m_edtPreset = nullptr;
    QLineEdit* m_edtInput = nullptr; // the inline name editor
    std::optional<StripRef> m_naming;
    QLabel* m_namingLabel = nullptr;
    MatrixPanel* m_matrix = nullptr;
    QMenu* m_inputGainMenu = nullptr;
    QMenu* m_outputGainMenu = nullptr;
    std::optional<StripRef> m_gainMenuStrip;
    QMenu* m_popup = nullptr;
    QAction* m_storeAction = nullptr;
    QMenu* m_storeAsMenu = nullptr;
    QMenu* m_recallMenu = nullptr;
    std::optional<StripRef> m_clipboard;
    std::optional<StripRef> m_pasteTarget;
    ChannelPanels m_panels;
    int m_inputCount = kMaxStrips;
    int m_outputCount = kMaxStrips;
    bool m_compressors = true;
    StripGeometry m_geometry;
    QPixmap m_background;
    // The buttons that opened the panels: closing a panel that has the focus hands it back.
    TSpeedButtonNoFrame* m_dspOpener = nullptr;
    TSpeedButtonNoFrame* m_matrixOpener = nullptr;
    std::vector<QWidget*> m_linkBars; // made as needed, hidden when not
};

} // namespace zax::console
