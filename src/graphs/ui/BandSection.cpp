/*
 * Connects one band set to the device edit path, its band panels and the response graph. The
 * constructor makes a `PanelAgent` the set's observer and an `EditSink` its command sink before
 * `startUp`, so every command the set issues goes through `ParameterEdits::edit`. The graph's drag
 * callback switches the sink's `inGesture` flag, so edits sent during a marker drag are marked as
 * one gesture, closed by `endGesture` on the last key edited. Keys on the focused graph step the
 * selected band through the agent. `repaint` redraws the graph and updates the developer readout
 * and the graph's accessible description. The destructor detaches observer and sink before it
 * deletes the agent.
 */
#include "graphs/ui/BandSection.h"

#include "dsp/ui/BandPanels.h"
#include "graphs/ui/ResponseGraph.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStringList>

namespace zax::graphs {

namespace {

// What a screen reader says of the graph: the selected band and its settings.
QString summaryText(const BandSummary& s)
{
    // With no band selected the summary is that phrase alone; otherwise the band's label leads and
    // the settings follow in order.
    QStringList parts;
    switch (s.band) {
    case BandSummary::Band::None: return BandSection::tr("未选择频段");
    case BandSummary::Band::HighPass: parts << BandSection::tr("高通滤波器"); break;
    case BandSummary::Band::LowPass: parts << BandSection::tr("低通滤波器"); break;
    case BandSummary::Band::Parametric: parts << BandSection::tr("第 %1 频段").arg(s.row); break;
    }
    // Type and frequency are always spoken; gain, Q and the bypass mark only when the summary
    // carries them. For example, parametric row 3 at "1000" with gain "-3" and no Q gives four
    // parts.
    parts << QString::fromStdString(s.type) << BandSection::tr("%1 Hz").arg(QString::fromStdString(s.frequency));
    if (s.gain)
        parts << BandSection::tr("%1 dB").arg(QString::fromStdString(*s.gain));
    if (s.q)
        parts << BandSection::tr("Q %1").arg(QString::fromStdString(*s.q));
    if (s.bypassed)
        parts << BandSection::tr("已旁通");
    // The separator is itself translated, so the joined sentence follows the language in use.
    return parts.join(BandSection::tr("，"));
}

} // namespace


// The band commands reach the device through the edit path, which writes the image as the
// device will and sends; during a marker drag they belong to one gesture.
class BandSection::EditSink : public BandCommandSink {
public:
    explicit EditSink(link::ParameterEdits& edits) : m_edits(edits) {}

    // `lastKey` is kept so that the end of a drag can close the gesture on the key last sent.
    // `sending` is true only for the duration of `ParameterEdits::edit`, which is the window
    // `BandSection::sending()` reports.
    void edit(const std::string& key, const std::string& value) override
    {
        lastKey = key;
        sending = true;
        m_edits.edit(key, value, inGesture);
        sending = false;
    }

    // Set by the graph's `onDragging` callback. `lastKey` is empty only until the first edit and
    // is never cleared afterwards.
    bool inGesture = false;
    bool sending = false;
    std::string lastKey;

private:
    link::ParameterEdits& m_edits;
};

// The observer and sink are attached before `startUp`, so the start-up designs already pass
// through the agent and the edit path.
BandSection::BandSection(QWidget& panel, link::ParameterEdits& edits, bool developerMode)
    : m_panel(panel), m_edits(edits), m_sink(std::make_unique<EditSink>(edits))
{
    m_agent = new dsp::PanelAgent(m_set, &panel);
    m_set.setObserver(m_agent);
    m_set.setSink(m_sink.get());
    m_set.startUp();
    m_agent->onRepaint = [this] { requestRepaint(); };
    m_agent->onConversionError = [this](const QString& message) {
        // The box is opened non-modally and deletes itself on close, so a conversion error does
        // not block the panel.
        auto* box = new QMessageBox(QMessageBox::Critical, QApplication::applicationName(), message, QMessageBox::Ok, &m_panel);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    };

    m_graph = new ResponseGraph(m_set, m_order, &panel);
    m_graph->setGeometry(216, 289, 545, 180);
    // Edits made while a drag is on carry the gesture flag. On release the gesture is closed on
    // the key last edited, if any edit was ever made.
    m_graph->onDragging = [this](bool on) {
        m_sink->inGesture = on;
        if (!on && !m_sink->lastKey.empty())
            m_edits.endGesture(m_sink->lastKey);
    };

    // A click gives the graph focus so that its keys reach `graphKey`.
    m_graph->onClicked = [this] { m_graph->setFocus(Qt::MouseFocusReason); };
    m_graph->onKey = [this](QKeyEvent* e) { return graphKey(e); };

    // The readout exists only in developer mode; `updateReadout` returns at once while `m_coeff`
    // is null.
    if (developerMode) {
        m_coeff = new QPlainTextEdit(&panel);
        m_coeff->setObjectName("mmCoeff");
        m_coeff->setReadOnly(true);
        m_coeff->setGeometry(800, 100, 240, 160);
        m_coeff->setAccessibleName(tr("系数读数"));
    }
}

bool BandSection::sending() const
{
    return m_sink->sending;
}

BandSection::~BandSection()
{
    // The set is detached from agent and sink first, so nothing it reports while members are
    // destroyed reaches the agent being deleted or the freed sink.
    m_set.setObserver(nullptr);
    m_set.setSink(nullptr);
    // The band panels outlive the band set and the sink (the detail panel deletes its children
    // last): nothing they signal while they go may reach either.
    delete m_agent;
    m_agent = nullptr;
}

void BandSection::buildBandPanels()
{
    m_agent->buildPanels(&m_panel);
    // The refresh loop starts at band 1.
    for (int b = 1; b < kBandCount; ++b)
        m_agent->RefreshBand(b);
    m_agent->UpdateEnabling();
}

void BandSection::setChannelName(const QString& ch)
{
    m_channelName = ch;
    m_agent->setChannelName(ch);
    // The description is set here as well, rather than waiting for the next `repaint`.
    m_graph->setAccessibleName(tr("%1 均衡响应曲线图").arg(ch));
    m_graph->setAccessibleDescription(summaryText(bandSummary(m_set, m_set.CurrentBand())));
}

// Returns true when the key was used and false for any other key; the step keys act on the band
// selected at the moment of the key press.
bool BandSection::graphKey(QKeyEvent* e)
{
    const int b = m_set.CurrentBand();
    const bool shift = e->modifiers().testFlag(Qt::ShiftModifier);
    switch (e->key()) {
    case Qt::Key_Left: m_agent->frequencyKey(b, StepKey::Down); return true;
    case Qt::Key_Right: m_agent->frequencyKey(b, StepKey::Up); return true;
    case Qt::Key_Up:
        if (shift)
            m_agent->qKey(b, StepKey::Up);
        else
            m_agent->gainKey(b, StepKey::Up);
        return true;
    case Qt::Key_Down:
        if (shift)
            m_agent->qKey(b, StepKey::Down);
        else
            m_agent->gainKey(b, StepKey::Down);
        return true;
    // Changing the band only moves the set's selection, so a repaint is requested here to make the
    // graph, readout and description follow.
    case Qt::Key_PageDown:
        m_set.NextBand();
        requestRepaint();
        return true;
    case Qt::Key_PageUp:
        m_set.PreviousBand();
        requestRepaint();
        return true;
    default:
        return false;
    }
}

void BandSection::repaint()
{
    m_graph->update();
    updateReadout();
    // What a screen reader says of the graph follows the selected band.
    const QString summary = summaryText(bandSummary(m_set, m_set.CurrentBand()));
    // The description is written only when the text differs.
    if (m_graph->accessibleDescription() != summary)
        m_graph->setAccessibleDescription(summary);
}

void BandSection::requestRepaint()
{
    // Forwards to the owner; the call does nothing while `onRepaint` is unset.
    if (onRepaint)
        onRepaint();
}

void BandSection::updateReadout()
{
    if (!m_coeff)
        return;
    const int b = m_set.CurrentBand();
    // A band index outside `0..kBandCount-1`, for example a negative one, leaves the readout
    // unchanged.
    if (b < 0 || b >= kBandCount)
        return;
    const Coefficient& band = m_set.Band(b);
    // The text is rebuilt only when the band or its readout revision changes. The start values,
    // band -1 and an all-ones revision, make the first valid call always write.
    if (b == m_readoutBand && band.ReadoutRevision() == m_readoutShown)
        return;
    m_readoutBand = b;
    m_readoutShown = band.ReadoutRevision();
    QStringList lines;
    for (const std::string& l : band.ReadoutLines())
        lines << QString::fromStdString(l);
    m_coeff->setPlainText(lines.join('\n'));
}

} // namespace zax::graphs
