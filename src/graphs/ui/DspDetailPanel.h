#pragma once
// The DSP detail panel (`pnlDspDetail`) of one channel: internal gain and delay sliders with their
// fields, the equaliser, compressor and phantom switches and the reset, composed with the band
// section (band panels and response graph), the compressor section (fields and graph, for
// outputs) and the equaliser-file actions. It opens from a strip's DSP button through the
// console's narrow `ChannelDetail` interface, shows the live image, and sends every edit through
// the one edit path; a drag is one gesture.

#include "changes/ChannelLinker.h"
#include "console/ChannelDetail.h"
#include "graphs/DetailChannel.h"
#include "link/DeviceActions.h"
#include "link/LinkPorts.h"
#include "link/ParameterEdits.h"
#include "protocol/DeviceModel.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QSlider;

namespace zax {
class FilterSet;
}

namespace zax::widgets {
class TSpeedButtonNoFrame;
}

namespace zax::dsp {
class PanelAgent;
}

namespace zax::graphs {

class BandSection;
class CompressorGraph;
class CompressorSection;
class EqFileActions;
class ResponseGraph;

struct DetailServices {
    const DeviceModel& model;
    link::ParameterEdits& edits;
    // Consulted for the device's hardware table, which may turn out missing.
    link::DeviceActions& actions;
    link::DebugLog& log;
    bool developerMode = false;
    // Tells the user why an entry was refused (the window's message box).
    std::function<void(const QString&)> showMessage;
    // The device's linked channels: the panel says which channels follow the one it shows.
    changes::ChannelLinker* linker = nullptr;
};

class DspDetailPanel : public QWidget, public console::ChannelDetail, public link::ChangeListener {
    Q_OBJECT

public:
    DspDetailPanel(DetailServices services, QWidget* parent = nullptr);
    ~DspDetailPanel() override;

    // console::ChannelDetail
    void openChannel(int channelTag) override;
    void closePanel() override;
    int shownChannel() const override { return m_tag; }
    void refreshAll() override;
    void stripsLaidOut(console::StripSpan inputs, console::StripSpan outputs) override;

    // The change feed: the fields of the channel shown, whoever changed them.
    void changesPublished(std::span<const link::Change> changes) override;

    // The links changed: the line that names the channels following this one is written again.
    void showLinks();

    // "Import EQ…", "Export EQ…" and "Auto EQ…" with their dialogs.
    EqFileActions& eqFiles() { return *m_eqFiles; }

    // For the window, the tests and the benchmark.
    FilterSet& bandSet();
    dsp::PanelAgent& agent();
    ResponseGraph* responseGraph() const;
    CompressorGraph* compressorGraph() const;

private:
    void buildGainAndDelay();
    void buildSwitches();
    void setAccessibleNames();
    // "Input C", "Output 2" in the console's words.
    QString channelName() const;
    // Fills every control from the image (the refresh flag set by the caller).
    void loadChannel();
    DetailChannel shown() const { return {m_tag}; }
    // Over the strips of the channel shown.
    void placeOverStrips();

    void gainSliderChanged(int p);
    void delaySliderChanged(int p);
    void gainEntered();
    // A field refused its text: the user is told.
    void refused(const QString& text);
    void delayEntered();
    void eqClicked(bool down);
    void compClicked(bool down);
    void phantomClicked(bool down);
    void resetClicked();
    void repaintGraphs();
    // Shows a field of the channel as the image holds it; sends nothing.
    void showField(const ImageField& f);

    DetailServices m_services;
    int m_tag = 0;
    console::StripSpan m_inputStrips;
    console::StripSpan m_outputStrips;
    // Built in the order of the tab chain; they go before the child widgets, which refer to them.
    std::unique_ptr<BandSection> m_bands;
    std::unique_ptr<EqFileActions> m_eqFiles;
    std::unique_ptr<CompressorSection> m_comp;

    QLabel* m_title = nullptr;
    QLabel* m_linkInfo = nullptr;
    QLineEdit* m_gainEdit = nullptr;
    QLineEdit* m_delayEdit = nullptr;
    QSlider* m_gainSlider = nullptr;
    QSlider* m_delaySlider = nullptr;
    QLabel* m_inputScale = nullptr;
    QLabel* m_outputScale = nullptr;
    widgets::TSpeedButtonNoFrame* m_btnComp = nullptr;
    widgets::TSpeedButtonNoFrame* m_btnPhantom = nullptr;
    widgets::TSpeedButtonNoFrame* m_btnClose = nullptr;
    widgets::TSpeedButtonNoFrame* m_btnEq = nullptr;
    widgets::TSpeedButtonNoFrame* m_btnReset = nullptr;
};

} // namespace zax::graphs
