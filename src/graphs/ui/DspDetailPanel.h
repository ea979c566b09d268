#pragma once
// The DSP detail panel (`pnlDspDetail`) of one channel: internal gain and delay sliders with their
// fields, the equaliser (band panels and response graph), the equaliser, compressor and phantom
// switches, the reset, and for outputs the compressor fields and the compressor graph. It opens
// from a strip's DSP button through the console's narrow `ChannelDetail` interface, shows the
// live image, and sends every edit through the one edit path; a drag is one gesture.

#include "console/ChannelDetail.h"
#include "dsp/FilterSet.h"
#include "graphs/CompressorRules.h"
#include "graphs/MarkerRules.h"
#include "link/LinkPorts.h"
#include "link/ParameterEdits.h"
#include "protocol/DeviceModel.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSlider;
class QFrame;

namespace zax::widgets {
class TSpeedButtonNoFrame;
}

namespace zax::dsp {
class BandField;
class PanelAgent;
} // namespace zax::dsp

namespace zax::graphs {

class CompressorGraph;
class ResponseGraph;
class KeyReceiver;

struct DetailServices {
    const DeviceModel& model;
    link::ParameterEdits& edits;
    link::DebugLog& log;
    bool developerMode = false;
};

class DspDetailPanel : public QWidget, public console::ChannelDetail {
    Q_OBJECT

public:
    DspDetailPanel(DetailServices services, QWidget* parent = nullptr);
    ~DspDetailPanel() override;

    // console::ChannelDetail
    void openChannel(int channelTag) override;
    void closePanel() override;
    int shownChannel() const override { return m_tag; }
    void fieldChanged(const ImageField& field) override;
    void refreshAll() override;

    // Equaliser files of measurement and equaliser tools ("Import EQ…" Ctrl+I, "Export EQ…"
    // Ctrl+E, also in the response graph's context menu). The dialogs are these hooks, which tests
    // replace: a file to open or to save with its format (nothing when cancelled), the fit report
    // to confirm (true sends), a block of the file to choose, and a message.
    void importEq();
    void exportEq();
    enum class EqFileFormat { Generic, Configuration };
    std::function<std::optional<std::pair<QString, EqFileFormat>>(bool save)> chooseEqFile;
    std::function<bool(const QString& report)> confirmEqImport;
    std::function<std::optional<QString>(const QStringList& blocks)> chooseEqBlock;
    std::function<void(const QString& text)> showEqMessage;

    // For the window, the tests and the benchmark.
    FilterSet& bandSet() { return m_set; }
    dsp::PanelAgent& agent() { return *m_agent; }
    ResponseGraph* responseGraph() const { return m_graph; }
    CompressorGraph* compressorGraph() const { return m_compGraph; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class EditSink;

    void buildControls();
    void buildCompressor();
    void setAccessibleNames();
    // Fills every control from the image (the refresh flag set by the caller).
    void loadChannel();
    bool isOutput() const { return m_tag > 100; }
    int channel() const { return isOutput() ? m_tag - 100 : m_tag; }
    std::string key(const char* field) const;
    CompStored storedComp() const;
    int storedValue(CompField f) const;
    std::string compKey(CompField f) const;
    QLineEdit* compEdit(CompField f) const;

    void gainSliderChanged(int p);
    void delaySliderChanged(int p);
    void gainEntered();
    void delayEntered();
    void eqClicked(bool down);
    void compClicked(bool down);
    void phantomClicked(bool down);
    void resetClicked();
    void autoTimeClicked();
    void showAutoTimes(bool automatic, const CompStored& c);
    // A compressor field's key: Enter, the arrows or the page keys.
    void compFieldKey(CompField f, CompKey k);
    // The compressor field shows the image's value and takes it as by Enter; nothing is sent.
    void showStoredComp(CompField f);
    void repaintGraphs();
    void updateReadout();
    // Tells the page that a field its strip shows changed here (a switch, a band).
    void notifyEdited(FieldId id);

    DetailServices m_services;
    FilterSet m_set;
    MarkerOrder m_order;
    std::unique_ptr<EditSink> m_sink;
    dsp::PanelAgent* m_agent = nullptr;
    int m_tag = 0;
    bool m_notifying = false;

    QLabel* m_title = nullptr;
    QLineEdit* m_gainEdit = nullptr;
    QLineEdit* m_delayEdit = nullptr;
    QSlider* m_gainSlider = nullptr;
    QSlider* m_delaySlider = nullptr;
    QLabel* m_inputScale = nullptr;
    QLabel* m_outputScale = nullptr;
    ResponseGraph* m_graph = nullptr;
    CompressorGraph* m_compGraph = nullptr;
    QFrame* m_pnlComp = nullptr;
    QLineEdit* m_ratio = nullptr;
    QLineEdit* m_threshold = nullptr;
    QLineEdit* m_compGain = nullptr;
    QLineEdit* m_attack = nullptr;
    QLineEdit* m_release = nullptr;
    QCheckBox* m_autoTime = nullptr;
    widgets::TSpeedButtonNoFrame* m_btnComp = nullptr;
    widgets::TSpeedButtonNoFrame* m_btnPhantom = nullptr;
    widgets::TSpeedButtonNoFrame* m_btnClose = nullptr;
    widgets::TSpeedButtonNoFrame* m_btnEq = nullptr;
    widgets::TSpeedButtonNoFrame* m_btnReset = nullptr;
    KeyReceiver* m_keys = nullptr;
    QLineEdit* m_edit2 = nullptr;
    QLineEdit* m_edit3 = nullptr;
    QPlainTextEdit* m_coeff = nullptr;
    std::uint64_t m_readoutShown = ~std::uint64_t{0};
    int m_readoutBand = -1;
};

} // namespace zax::graphs
