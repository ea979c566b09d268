/*
 * Builds the `pnlComp` frame with five compressor fields, the auto-time box and the compressor
 * graph, and routes every change through `compFieldKey`. A change can come from a typed key,
 * leaving a field, a graph drag, a device change or a reset. `compFieldKey` asks `compKeyTarget`
 * for the new stored value against the image's current value. It then rewrites the field and sends
 * an edit only when the value differs. It also mirrors ratio, threshold and gain into the band set
 * so the graph redraws. Stored values come from `m_model.live` for the output shown; on an input
 * every handler returns early.
 */
#include "graphs/ui/CompressorSection.h"

#include "dsp/FilterSet.h"
#include "graphs/ui/CompressorGraph.h"
#include "graphs/ui/ResponseGraph.h"
#include "protocol/NumberFormat.h"
#include "protocol/ValueCodec.h"
#include "widgets/WheelRouting.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <optional>

namespace zax::graphs {

namespace {

const QColor kCompColour{231, 221, 130};
const QColor kGrey{128, 128, 128};

// Formats a number for a field using `formatGeneral`.
QString general(double x) { return QString::fromStdString(formatGeneral(x)); }

void colourFrame(QWidget* w, const QColor& c)
{
    // Auto-fill is needed for the palette's Window colour to paint the frame.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

std::optional<CompKey> compKeyOf(int key)
{
    // Return and Enter both commit. Keys not listed give nullopt, so the line edit handles them as
    // usual.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return CompKey::Enter;
    case Qt::Key_Up: return CompKey::Up;
    case Qt::Key_Down: return CompKey::Down;
    case Qt::Key_PageUp: return CompKey::PageUp;
    case Qt::Key_PageDown: return CompKey::PageDown;
    default: return std::nullopt;
    }
}

// Gives the name written to the debug log when `compKeyTarget` fails for that field.
const char* compLogName(CompField f)
{
    switch (f) {
    case CompField::Ratio: return "TForm1::edtCompRatioKeyDown";
    case CompField::Threshold: return "TForm1::edtCompThresholdKeyDown";
    case CompField::Attack: return "TForm1::edtCompAttackTimeKeyDown";
    case CompField::Release: return "TForm1::edtCompReleaseTimeKeyDown";
    case CompField::Gain: return "TForm1::edtCompGainKeyDown";
    }
    return "";
}

// A compressor field: the first click selects the whole text; Enter, the arrows and the page
// keys go to the panel, leaving the field commits as Enter does, Escape restores.
class CompEdit : public QLineEdit, public widgets::WheelStepped {
public:
    CompEdit(QWidget* parent, std::function<void(CompKey)> onKey, std::function<void()> onEscape)
        : QLineEdit(parent), m_onKey(std::move(onKey)), m_onEscape(std::move(onEscape))
    {
        setFrame(false);
    }
    // A wheel step acts like the Up or Down key.
    void wheelStep(bool up) override { m_onKey(up ? CompKey::Up : CompKey::Down); }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape) {
            // `isModified` is read before `m_onEscape`, because the restore rewrites the text with
            // `setText`, which clears the modified flag.
            const bool typed = isModified();
            m_onEscape();
            // With nothing typed to take back, Escape is also the panel's (it closes).
            if (!typed)
                e->ignore();
            return;
        }
        if (const auto k = compKeyOf(e->key())) {
            m_onKey(*k);
            // After Enter the next click selects the whole text again.
            if (*k == CompKey::Enter)
                m_selectOnClick = true;
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        QLineEdit::mousePressEvent(e);
        // The text is selected after the base handler has placed the cursor; otherwise the click
        // would undo the selection.
        if (m_selectOnClick) {
            selectAll();
            m_selectOnClick = false;
        }
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QLineEdit::focusOutEvent(e);
        // Losing focus to a popup, such as the context menu, does not commit, and neither does
        // leaving a disabled field.
        if (e->reason() != Qt::PopupFocusReason && isEnabled()) {
            m_onKey(CompKey::Enter);
            m_selectOnClick = true;
        }
    }

private:
    std::function<void(CompKey)> m_onKey;
    std::function<void()> m_onEscape;
    bool m_selectOnClick = true;
};

} // namespace

CompressorSection::CompressorSection(QWidget& panel, FilterSet& set, ResponseGraph& responseGraph, const DeviceModel& model,
                                     link::ParameterEdits& edits, link::DebugLog& log, const console::ChannelDetail& detail)
    : m_set(set), m_model(model), m_edits(edits), m_log(log), m_detail(detail)
{
    m_pnlComp = new QFrame(&panel);
    m_pnlComp->setObjectName("pnlComp");
    m_pnlComp->setGeometry(128, 176, 249, 105);
    colourFrame(m_pnlComp, kGrey);

    // The caption is right-aligned in the 100-pixel column left of the field; a unit label is
    // added at x 208 only when one is given.
    auto row = [this](const QString& caption, const QString& unit, int y) {
        auto* l = new QLabel(caption, m_pnlComp);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setGeometry(0, y, 100, 15);
        if (!unit.isEmpty()) {
            auto* u = new QLabel(unit, m_pnlComp);
            u->setGeometry(208, y, 30, 15);
        }
    };
    auto field = [this](CompField f, const char* name, int y) {
        // Each field sends its keys to `compFieldKey` and its Escape to `restoreComp`, bound to
        // its own `CompField`.
        auto* e = new CompEdit(m_pnlComp, [this, f](CompKey k) { compFieldKey(f, k); }, [this, f] { restoreComp(f); });
        e->setObjectName(name);
        e->setGeometry(104, y, 101, 15);
        return e;
    };
    row(tr("RATIO"), {}, 5);
    m_ratio = field(CompField::Ratio, "edtCompRatio", 5);
    row(tr("THRESHOLD"), tr("dB"), 21);
    m_threshold = field(CompField::Threshold, "edtCompThreshold", 21);
    row(tr("GAIN"), tr("dB"), 37);
    m_compGain = field(CompField::Gain, "edtCompGain", 37);
    m_autoTime = new QCheckBox(tr("AUTO TIME"), m_pnlComp);
    m_autoTime->setObjectName("cbCompAutoTime");
    m_autoTime->setGeometry(104, 51, 120, 17);
    connect(m_autoTime, &QCheckBox::clicked, this, [this] { autoTimeClicked(); });
    row(tr("ATTACK TIME"), tr("ms"), 69);
    m_attack = field(CompField::Attack, "edtCompAttackTime", 69);
    row(tr("RELEASE TIME"), tr("ms"), 85);
    m_release = field(CompField::Release, "edtCompReleaseTime", 85);

    // The scale callback holds the response graph by reference, so that graph must outlive this
    // section's compressor graph.
    m_graph = new CompressorGraph(m_set, [&responseGraph] { return responseGraph.scales().DbScale; }, &panel);
    m_graph->setGeometry(8, 289, 201, 180);
    m_graph->hide();
    // A handle move goes through the same commit path as typing. Because the graph is dragging by
    // then, the edit is sent as part of a gesture.
    m_graph->onHandleMoved = [this](CompField f, const QString& text) {
        compEdit(f)->setText(text);
        compFieldKey(f, CompKey::Enter);
    };
    m_graph->onReleased = [this] {
        // All three handle keys are closed on release, whichever handle was moved.
        for (CompField f : {CompField::Gain, CompField::Threshold, CompField::Ratio})
            m_edits.endGesture(compKey(f));
    };
}

void CompressorSection::setChannelName(const QString& ch)
{
    m_graph->setAccessibleName(tr("%1 压缩曲线图").arg(ch));
    m_ratio->setAccessibleName(tr("%1 压缩比").arg(ch));
    m_threshold->setAccessibleName(tr("%1 压缩阈值").arg(ch));
    m_compGain->setAccessibleName(tr("%1 压缩增益").arg(ch));
    m_attack->setAccessibleName(tr("%1 压缩启动时间").arg(ch));
    m_release->setAccessibleName(tr("%1 压缩释放时间").arg(ch));
    m_autoTime->setAccessibleName(tr("%1 压缩自动时间").arg(ch));
}

std::string CompressorSection::compKey(CompField f) const
{
    const char* name = "";
    switch (f) {
    case CompField::Ratio: name = "comp.ratio"; break;
    case CompField::Threshold: name = "comp.threshold"; break;
    case CompField::Attack: name = "comp.attack_time"; break;
    case CompField::Release: name = "comp.release_time"; break;
    case CompField::Gain: name = "comp.gain"; break;
    }
    // The parameter names are turned into channel-specific keys by the channel shown.
    return shown().key(name);
}

QLineEdit* CompressorSection::compEdit(CompField f) const
{
    switch (f) {
    case CompField::Ratio: return m_ratio;
    case CompField::Threshold: return m_threshold;
    case CompField::Attack: return m_attack;
    case CompField::Release: return m_release;
    case CompField::Gain: return m_compGain;
    }
    // This fallback is reached only by a value outside the five fields.
    return m_ratio;
}

CompStored CompressorSection::storedComp() const
{
    const DetailChannel ch = shown();
    // An input has no stored compressor values, so the defaults of `CompStored` are returned.
    if (!ch.output())
        return {};
    const auto r = m_model.live.output(ch.number());
    return {r.compRatio(), r.compThreshold(), r.compAttack(), r.compRelease(), r.compGain()};
}

int CompressorSection::storedValue(CompField f) const
{
    return storedOf(storedComp(), f);
}

void CompressorSection::loadChannel()
{
    const DetailChannel ch = shown();
    if (ch.output()) {
        const bool compressor = m_model.info.hasCompressor();
        const auto rec = m_model.live.output(ch.number());
        m_graph->setVisible(compressor);
        // Threshold and gain are stored in tenths of a dB, so a stored -100 shows as "-10".
        const CompStored c = clampAll(storedComp());
        m_ratio->setText(QString::fromStdString(compFieldText(CompField::Ratio, c.ratio)));
        m_threshold->setText(general(c.threshold * 0.1));
        m_compGain->setText(general(c.gain * 0.1));
        m_autoTime->setChecked(rec.autoComp());
        showAutoTimes(rec.autoComp(), c);
        m_pnlComp->setEnabled(compressor);
        // The frame is enabled and coloured only when the device has a compressor; otherwise it
        // stays grey and disabled.
        colourFrame(m_pnlComp, compressor ? kCompColour : kGrey);
    } else {
        // An input has no compressor: the greyed fields show the start values, never those of an
        // output shown before.
        m_graph->hide();
        m_pnlComp->setEnabled(false);
        colourFrame(m_pnlComp, kGrey);
        const CompStored start;
        for (CompField f : {CompField::Ratio, CompField::Threshold, CompField::Gain})
            compEdit(f)->setText(QString::fromStdString(compFieldText(f, storedOf(start, f))));
        m_autoTime->setChecked(true);
        showAutoTimes(true, start);
    }
}

void CompressorSection::showAutoTimes(bool automatic, const CompStored& c)
{
    m_attack->setEnabled(!automatic);
    m_release->setEnabled(!automatic);
    if (automatic) {
        // With automatic times the attack and release fields show fixed texts and are disabled.
        m_attack->setText(QString::fromLatin1(kAutoAttackText.data(), static_cast<int>(kAutoAttackText.size())));
        m_release->setText(QString::fromLatin1(kAutoReleaseText.data(), static_cast<int>(kAutoReleaseText.size())));
    } else {
        // Times are stored in tenths of a millisecond, so 640 shows as "64".
        m_attack->setText(general(c.attack / 10.0));
        m_release->setText(general(c.release / 10.0));
    }
}

void CompressorSection::showDeviceValue(CompField f)
{
    showStoredComp(f);
    // The commit compares the result against the image, so usually no edit is sent, but the band
    // set's mirror and the graph catch up.
    compFieldKey(f, CompKey::Enter);
}

void CompressorSection::showDeviceAutoTime()
{
    const DetailChannel ch = shown();
    if (!ch.output())
        return;
    m_autoTime->setChecked(m_model.live.output(ch.number()).autoComp());
    // `autoTimeClicked` sends nothing, because the box now matches the image.
    autoTimeClicked();
}

void CompressorSection::resetFields()
{
    // Each start text is committed in turn; an edit is sent only for fields whose image value
    // differs.
    const std::pair<CompField, const char*> defaults[] = {
        {CompField::Ratio, "1"}, {CompField::Threshold, "-10"}, {CompField::Attack, "64"},
        {CompField::Release, "1000"}, {CompField::Gain, "0"}};
    for (const auto& [f, text] : defaults) {
        compEdit(f)->setText(text);
        compFieldKey(f, CompKey::Enter);
    }
}

void CompressorSection::autoTimeClicked()
{
    const DetailChannel ch = shown();
    if (!ch.shown() || !ch.output())
        return;
    const CompStored c = clampAll(storedComp());
    const bool ticked = m_autoTime->isChecked();
    showAutoTimes(ticked, c);
    const bool stored = m_model.live.output(ch.number()).autoComp();
    // No edit is sent when the box already matches the image, for example after
    // `showDeviceAutoTime`.
    if (ticked == stored)
        return;
    m_edits.edit(ch.key("auto_comp"), formatSwitch(ticked));
}

void CompressorSection::restoreComp(CompField f)
{
    if (!shown().output())
        return;
    compEdit(f)->setText(QString::fromStdString(compFieldText(f, storedValue(f))));
}

void CompressorSection::showStoredComp(CompField f)
{
    if (!shown().output())
        return;
    const int v = storedValue(f);
    // The ratio uses its field text; the other fields show the tenths value in full precision, so
    // the following commit keeps it unchanged.
    compEdit(f)->setText(f == CompField::Ratio ? QString::fromStdString(compFieldText(f, v)) : general(v / 10.0));
}

void CompressorSection::compFieldKey(CompField f, CompKey k)
{
    const DetailChannel ch = shown();
    if (!ch.shown() || !ch.output())
        return;
    QLineEdit* edit = compEdit(f);
    // `before` is the image's value; the result is compared with it to decide whether to send.
    const int before = storedValue(f);
    const CompKeyResult r = compKeyTarget(f, edit->text().toStdString(), k, before);
    if (r.kind == CompKeyResult::Kind::Ignored)
        return;
    if (r.kind == CompKeyResult::Kind::Failed) {
        // On failure the key handler's name is logged, and the field and image stay as they were.
        m_log.line(compLogName(f));
        return;
    }
    edit->setText(QString::fromStdString(compFieldText(f, r.stored)));
    edit->selectAll();
    if (r.stored != before) {
        // The wire text gets "dB" for threshold and gain, "ms" for attack and release, and nothing
        // for ratio.
        const char* unit = f == CompField::Threshold || f == CompField::Gain ? "dB"
                           : f == CompField::Ratio                           ? ""
                                                                             : "ms";
        // While the graph is dragging, the edit is marked as part of the gesture that `onReleased`
        // ends.
        m_edits.edit(compKey(f), compWireText(f, r.stored) + unit, m_graph->dragging());
    }
    switch (f) {
    // The ratio is stored in hundredths, so 200 becomes slope 2.0; threshold and gain are in
    // tenths. Attack and release return here without redrawing the graph.
    case CompField::Ratio: m_set.CompSlope = r.stored * 0.01; break;
    case CompField::Threshold: m_set.CompThresholdDb = r.stored * 0.1; break;
    case CompField::Gain: m_set.CompGainDb = r.stored * 0.1; break;
    default: return;
    }
    m_graph->update();
}

} // namespace zax::graphs
