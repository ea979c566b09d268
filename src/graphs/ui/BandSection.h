#pragma once
// The equaliser part of the DSP detail panel: the band set of the channel shown with its band
// panels, the response graph with its keys, and in developer mode the coefficient readout. Band
// edits reach the device through the edit path; a marker drag is one gesture.

#include "dsp/FilterSet.h"
#include "graphs/MarkerRules.h"
#include "link/ParameterEdits.h"

#include <QCoreApplication>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

class QKeyEvent;
class QPlainTextEdit;
class QWidget;

namespace zax::dsp {
class PanelAgent;
}

namespace zax::graphs {

class ResponseGraph;

class BandSection : public QObject {
    Q_DECLARE_TR_FUNCTIONS(BandSection)

public:
    // Builds the response graph with its keys and, in developer mode, the coefficient readout
    // inside `panel`. The band set starts up here; with no channel shown
    // its start-up designs reach neither image nor device.
    BandSection(QWidget& panel, link::ParameterEdits& edits, bool developerMode);
    ~BandSection() override;

    // The band panels. They follow the compressor fields in the tab chain, so the detail panel
    // builds them once those exist.
    void buildBandPanels();

    FilterSet& bandSet() { return m_set; }
    dsp::PanelAgent& agent() { return *m_agent; }
    ResponseGraph* graph() const { return m_graph; }

    // Accessible names start with this ("Input A", "Output 3").
    void setChannelName(const QString& channel);
    // Repaints the response graph and brings the readout and what the graph says up to date.
    void repaint();

    // True while the band set's own command is on its way through the edit path: the band set
    // shows that band already, so the change it publishes needs no reload.
    bool sending() const;
    // The band set asks for the graphs of the panel to be repainted.
    std::function<void()> onRepaint;

private:
    class EditSink;

    // The graph's keys: Left and Right the selected band's frequency, Up and Down its gain, Shift
    // with Up and Down its Q, Page Down and Page Up the next and the previous band.
    bool graphKey(QKeyEvent* e);

    void updateReadout();
    void requestRepaint();

    QWidget& m_panel;
    link::ParameterEdits& m_edits;
    FilterSet m_set;
    MarkerOrder m_order;
    std::unique_ptr<EditSink> m_sink;
    dsp::PanelAgent* m_agent = nullptr;
    ResponseGraph* m_graph = nullptr;
    QString m_channelName;
    QPlainTextEdit* m_coeff = nullptr;
    std::uint64_t m_readoutShown = ~std::uint64_t{0};
    int m_readoutBand = -1;
};

} // namespace zax::graphs
