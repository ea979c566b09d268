#include "graphs/ui/DspDetailPanel.h"

#include "dsp/ui/BandPanels.h"
#include "exchange/EqFit.h"
#include "graphs/ui/CompressorGraph.h"
#include "graphs/ui/ResponseGraph.h"
#include "platform/AtomicFile.h"
#include "protocol/NumberFormat.h"
#include "protocol/ValueCodec.h"
#include "widgets/StripArt.h"
#include "widgets/TSpeedButtonNoFrame.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSlider>

#include <cmath>
#include <functional>

namespace zax::graphs {

using dsp::BandField;
using widgets::TSpeedButtonNoFrame;

namespace {

const QColor kPanelColour{232, 232, 232};
const QColor kCompColour{231, 221, 130};
const QColor kGrey{128, 128, 128};
constexpr int kPanelWidth = 773;
constexpr int kPanelHeight = 477;
constexpr int kPanelTop = 168;

// trunc(x × scale) of a typed decimal, settled first so that 1.5 × 10 or 2.3 × 10 do not lose a
// unit to binary noise, and kept inside int.
int truncScaled(double x, double scale)
{
    const double settled = std::round(x * scale * 1e6) / 1e6;
    return static_cast<int>(std::clamp(std::trunc(settled), -2.0e9, 2.0e9));
}

QString general(double x) { return QString::fromStdString(formatGeneral(x)); }

void colourPanel(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

// The scale picture behind the gain slider: a tick every dB, longer every 6 dB.
QPixmap gainScale(int topDb, int bottomDb)
{
    QPixmap pm(47, 218);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(90, 90, 90));
    const double top = 10, bottom = 208;
    for (int db = bottomDb; db <= topDb; ++db) {
        const double y = bottom - (db - bottomDb) * (bottom - top) / (topDb - bottomDb);
        const int len = db % 6 == 0 ? 8 : 4;
        p.drawLine(QPointF(0, y), QPointF(len, y));
        p.drawLine(QPointF(46 - len, y), QPointF(46, y));
    }
    return pm;
}

std::optional<CompKey> compKeyOf(int key)
{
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
class CompEdit : public QLineEdit {
public:
    CompEdit(QWidget* parent, std::function<void(CompKey)> onKey, std::function<void()> onEscape)
        : QLineEdit(parent), m_onKey(std::move(onKey)), m_onEscape(std::move(onEscape))
    {
        setFrame(false);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape) {
            m_onEscape();
            return;
        }
        if (const auto k = compKeyOf(e->key())) {
            m_onKey(*k);
            if (*k == CompKey::Enter)
                m_selectOnClick = true;
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        QLineEdit::mousePressEvent(e);
        if (m_selectOnClick) {
            selectAll();
            m_selectOnClick = false;
        }
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QLineEdit::focusOutEvent(e);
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

// The graph's key receiver (`edt4Tab`): the arrows act on the current band's fields, Shift with
// Up and Down on its Q; every key is consumed.
class KeyReceiver : public QLineEdit {
public:
    KeyReceiver(QWidget* parent, dsp::PanelAgent& agent) : QLineEdit(parent), m_agent(agent) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const int b = m_agent.BandSet.CurrentBand();
        const bool shift = e->modifiers().testFlag(Qt::ShiftModifier);
        switch (e->key()) {
        case Qt::Key_Left: m_agent.frequencyKey(b, StepKey::Down); break;
        case Qt::Key_Right: m_agent.frequencyKey(b, StepKey::Up); break;
        case Qt::Key_Up:
            if (shift)
                m_agent.qKey(b, StepKey::Up);
            else
                m_agent.gainKey(b, StepKey::Up);
            break;
        case Qt::Key_Down:
            if (shift)
                m_agent.qKey(b, StepKey::Down);
            else
                m_agent.gainKey(b, StepKey::Down);
            break;
        default:
            break;
        }
        e->accept();
    }

private:
    dsp::PanelAgent& m_agent;
};

// The band commands reach the device through the edit path, which writes the image as the
// device will and sends; during a marker drag they belong to one gesture.
class DspDetailPanel::EditSink : public BandCommandSink {
public:
    explicit EditSink(link::ParameterEdits& edits) : m_edits(edits) {}

    void queuedSend(const std::string& message) override
    {
        static constexpr std::string_view kParameter = "|parameter|";
        const auto at = message.find(kParameter);
        if (at == std::string::npos)
            return;
        std::string_view body(message);
        body.remove_prefix(at + kParameter.size());
        if (!body.empty() && body.back() == ']')
            body.remove_suffix(1);
        const auto eq = body.find('=');
        if (eq == std::string_view::npos)
            return;
        lastKey = std::string(body.substr(0, eq));
        m_edits.edit(lastKey, body.substr(eq + 1), inGesture);
        if (onSent)
            onSent();
    }

    std::function<void()> onSent;
    bool inGesture = false;
    std::string lastKey;

private:
    link::ParameterEdits& m_edits;
};

DspDetailPanel::DspDetailPanel(DetailServices services, QWidget* parent)
    : QWidget(parent), m_services(services), m_sink(std::make_unique<EditSink>(services.edits))
{
    setObjectName("pnlDspDetail");
    setProperty("Tag", 0);
    resize(kPanelWidth, kPanelHeight);
    colourPanel(this, kPanelColour);
    m_agent = new dsp::PanelAgent(m_set, this);
    m_set.setObserver(m_agent);
    m_set.setSink(m_sink.get());
    m_sink->onSent = [this] { notifyEdited(FieldId::Band); };
    // With no channel shown the start-up designs reach neither image nor device.
    m_set.startUp();
    m_agent->onRepaint = [this] { repaintGraphs(); };
    m_agent->onConversionError = [this](const QString& message) {
        auto* box = new QMessageBox(QMessageBox::Critical, QApplication::applicationName(), message, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    };
    buildControls();
    buildCompressor();
    m_agent->buildPanels(this);
    for (int b = 1; b < kBandCount; ++b)
        m_agent->RefreshBand(b);
    m_agent->UpdateEnabling();
    hide();
}

DspDetailPanel::~DspDetailPanel()
{
    // A field being edited commits now, while everything it needs is still here.
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();
    m_set.setObserver(nullptr);
    m_set.setSink(nullptr);
    // The child widgets outlive the band set and the sink (QWidget deletes them last): nothing
    // they signal while they go may reach either.
    delete m_agent;
    m_agent = nullptr;
    for (QObject* child : children())
        child->disconnect(this);
}

void DspDetailPanel::buildControls()
{
    m_title = new QLabel(this);
    m_title->setObjectName("lblDSPInfo");
    m_title->setTextFormat(Qt::PlainText);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setGeometry(9, 1, 360, 16);

    auto caption = [this](const QString& text, int x, int y) {
        auto* l = new QLabel(text, this);
        l->move(x, y);
    };
    caption(tr("GAIN"), 14, 22);
    caption(tr("DELAY(ms)"), 62, 22);

    auto numberEdit = [this, &bold](const char* name, int x, int w) {
        auto* e = new BandField(this);
        e->setObjectName(name);
        e->setGeometry(x, 41, w, 13);
        e->setFont(bold);
        e->setStyleSheet("QLineEdit { background: rgb(44,57,74); color: aqua; border: none; }");
        return e;
    };
    auto* gainEdit = numberEdit("dsp_gain_edit", 14, 38);
    auto* delayEdit = numberEdit("dsp_delay_edit", 62, 54);
    m_gainEdit = gainEdit;
    m_delayEdit = delayEdit;

    m_inputScale = new QLabel(this);
    m_inputScale->setObjectName("img_input_gain_trackbar");
    m_inputScale->setGeometry(9, 63, 47, 218);
    m_inputScale->setPixmap(gainScale(24, -30));
    m_outputScale = new QLabel(this);
    m_outputScale->setObjectName("img_output_gain_trackbar");
    m_outputScale->setGeometry(9, 63, 47, 218);
    m_outputScale->setPixmap(gainScale(12, -30));
    m_outputScale->hide();

    m_gainSlider = new QSlider(Qt::Vertical, this);
    m_gainSlider->setObjectName("dsp_gain_trackbar");
    m_gainSlider->setGeometry(9, 64, 48, 217);
    m_gainSlider->setRange(-300, 240);
    m_gainSlider->setSingleStep(1);
    m_gainSlider->setPageStep(1);
    m_delaySlider = new QSlider(Qt::Vertical, this);
    m_delaySlider->setObjectName("dsp_delay_trackbar");
    m_delaySlider->setGeometry(65, 64, 48, 217);
    m_delaySlider->setRange(0, 320000);
    m_delaySlider->setSingleStep(1);
    m_delaySlider->setPageStep(1000);

    connect(m_gainSlider, &QSlider::valueChanged, this, [this](int p) { gainSliderChanged(p); });
    connect(m_delaySlider, &QSlider::valueChanged, this, [this](int p) { delaySliderChanged(p); });
    connect(m_gainSlider, &QSlider::sliderReleased, this, [this] { m_services.edits.endGesture(key("inside_volume")); });
    connect(m_delaySlider, &QSlider::sliderReleased, this, [this] { m_services.edits.endGesture(key("delay")); });
    connect(gainEdit, &BandField::entered, this, [this] { gainEntered(); });
    connect(delayEdit, &BandField::entered, this, [this] { delayEntered(); });
    connect(gainEdit, &BandField::escaped, this, [this] { gainSliderChanged(m_gainSlider->value()); });
    connect(delayEdit, &BandField::escaped, this, [this] { delaySliderChanged(m_delaySlider->value()); });
    auto stepSlider = [](QSlider* slider, QLineEdit* edit, StepKey k) {
        const int key = k == StepKey::Up ? Qt::Key_Up : k == StepKey::Down ? Qt::Key_Down : k == StepKey::PageUp ? Qt::Key_PageUp : Qt::Key_PageDown;
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &e);
        edit->selectAll();
    };
    connect(gainEdit, &BandField::stepRequested, this, [this, stepSlider](StepKey k) { stepSlider(m_gainSlider, m_gainEdit, k); });
    connect(delayEdit, &BandField::stepRequested, this, [this, stepSlider](StepKey k) { stepSlider(m_delaySlider, m_delayEdit, k); });

    m_graph = new ResponseGraph(m_set, m_order, this);
    m_graph->setGeometry(216, 289, 545, 180);
    m_graph->onDragging = [this](bool on) {
        m_sink->inGesture = on;
        if (!on && !m_sink->lastKey.empty())
            m_services.edits.endGesture(m_sink->lastKey);
    };
    m_graph->onWheelUnused = [](bool up) {
        // The band field with the focus takes the wheel as its arrow keys.
        if (auto* field = qobject_cast<BandField*>(QApplication::focusWidget()); field && field->property("Tag").toInt() > 100) {
            field->wheelStep(up);
            return true;
        }
        return false;
    };

    auto button = [this](const char* name, const QString& text, const QColor& lit, int x, bool checkable) {
        auto* b = new TSpeedButtonNoFrame(this);
        b->setObjectName(name);
        b->setGlyph(widgets::stripButtonGlyph(text, lit));
        b->setText(text);
        b->setCheckable(checkable);
        b->setGeometry(x, 260, 39, 18);
        return b;
    };
    m_btnComp = button("btnDspComp", tr("COMP"), widgets::kCompLit, 381, true);
    m_btnPhantom = button("btnPhanton", tr("+48V"), widgets::kMuteLit, 453, true);
    m_btnClose = button("SpeedButtonNoFrame1", tr("CLOSE"), widgets::kDspLit, 600, false);
    m_btnEq = button("btnDspEq", tr("EQ"), widgets::kEqLit, 662, true);
    m_btnReset = button("btnDspResetEQ", tr("RESET"), widgets::kDspLit, 706, false);
    connect(m_btnComp, &QAbstractButton::clicked, this, [this](bool d) { compClicked(d); });
    connect(m_btnPhantom, &QAbstractButton::clicked, this, [this](bool d) { phantomClicked(d); });
    connect(m_btnEq, &QAbstractButton::clicked, this, [this](bool d) { eqClicked(d); });
    connect(m_btnReset, &QAbstractButton::clicked, this, [this] { resetClicked(); });
    auto* importAction = new QAction(tr("Import EQ…"), this);
    importAction->setObjectName("aImportEq");
    importAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    importAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(importAction, &QAction::triggered, this, &DspDetailPanel::importEq);
    auto* exportAction = new QAction(tr("Export EQ…"), this);
    exportAction->setObjectName("aExportEq");
    exportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    exportAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(exportAction, &QAction::triggered, this, &DspDetailPanel::exportEq);
    addAction(importAction);
    addAction(exportAction);
    m_graph->addAction(importAction);
    m_graph->addAction(exportAction);
    m_graph->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_btnClose, &QAbstractButton::clicked, this, [this] {
        closePanel();
        if (onClosed)
            onClosed();
    });

    // The graph's key receiver and its two neighbours in the tab order sit outside the visible
    // part of the panel.
    m_edit3 = new QLineEdit(this);
    m_edit3->setObjectName("Edit3");
    m_edit3->setGeometry(784, 40, 20, 17);
    m_keys = new KeyReceiver(this, *m_agent);
    m_keys->setObjectName("edt4Tab");
    m_keys->setGeometry(784, 60, 20, 17);
    m_edit2 = new QLineEdit(this);
    m_edit2->setObjectName("Edit2");
    m_edit2->setGeometry(784, 80, 20, 17);
    setTabOrder(m_edit3, m_keys);
    setTabOrder(m_keys, m_edit2);
    m_edit2->installEventFilter(this);
    m_edit3->installEventFilter(this);
    m_graph->onClicked = [this] { m_keys->setFocus(Qt::MouseFocusReason); };

    if (m_services.developerMode) {
        m_coeff = new QPlainTextEdit(this);
        m_coeff->setObjectName("mmCoeff");
        m_coeff->setReadOnly(true);
        m_coeff->setGeometry(800, 100, 240, 160);
        m_coeff->setAccessibleName("Coefficient readout");
    }
}

void DspDetailPanel::buildCompressor()
{
    m_pnlComp = new QFrame(this);
    m_pnlComp->setObjectName("pnlComp");
    m_pnlComp->setGeometry(128, 176, 249, 105);
    colourPanel(m_pnlComp, kGrey);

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
        auto* e = new CompEdit(m_pnlComp, [this, f](CompKey k) { compFieldKey(f, k); }, [this, f] { showStoredComp(f); });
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

    m_compGraph = new CompressorGraph(m_set, [this] { return m_graph->scales().DbScale; }, this);
    m_compGraph->setGeometry(8, 289, 201, 180);
    m_compGraph->hide();
    m_compGraph->onHandleMoved = [this](CompField f, const QString& text) {
        compEdit(f)->setText(text);
        compFieldKey(f, CompKey::Enter);
    };
    m_compGraph->onReleased = [this] {
        for (CompField f : {CompField::Gain, CompField::Threshold, CompField::Ratio})
            m_services.edits.endGesture(compKey(f));
    };
}

void DspDetailPanel::setAccessibleNames()
{
    const bool out = isOutput();
    const QString ch = out ? QStringLiteral("Output %1").arg(channel())
                           : QStringLiteral("Input %1").arg(QChar('A' + channel() - 1));
    m_agent->setChannelName(ch);
    setAccessibleName(ch + " DSP settings");
    m_gainEdit->setAccessibleName(ch + " internal gain");
    m_gainSlider->setAccessibleName(ch + " internal gain slider");
    m_delayEdit->setAccessibleName(ch + " delay");
    m_delaySlider->setAccessibleName(ch + " delay slider");
    m_graph->setAccessibleName(ch + " equaliser response graph");
    m_keys->setAccessibleName(ch + " equaliser graph keys");
    m_keys->setAccessibleDescription("Left and Right move the selected band's frequency, Up and Down its gain, "
                                     "Shift with Up and Down its Q; Tab selects the next band");
    m_edit2->setAccessibleName(ch + " next band");
    m_edit3->setAccessibleName(ch + " previous band");
    m_compGraph->setAccessibleName(ch + " compressor graph");
    m_ratio->setAccessibleName(ch + " compressor ratio");
    m_threshold->setAccessibleName(ch + " compressor threshold");
    m_compGain->setAccessibleName(ch + " compressor gain");
    m_attack->setAccessibleName(ch + " compressor attack time");
    m_release->setAccessibleName(ch + " compressor release time");
    m_autoTime->setAccessibleName(ch + " compressor automatic time");
    m_btnComp->setAccessibleName(ch + " DSP compressor");
    m_btnPhantom->setAccessibleName(ch + " phantom power");
    m_btnClose->setAccessibleName("Close DSP settings");
    m_btnEq->setAccessibleName(ch + " DSP equaliser");
    m_btnReset->setAccessibleName(ch + " reset equaliser");
}

std::string DspDetailPanel::key(const char* field) const
{
    return std::string(isOutput() ? "output<" : "input<") + std::to_string(channel()) + ">." + field;
}

std::string DspDetailPanel::compKey(CompField f) const
{
    const char* name = "";
    switch (f) {
    case CompField::Ratio: name = "comp.ratio"; break;
    case CompField::Threshold: name = "comp.threshold"; break;
    case CompField::Attack: name = "comp.attack_time"; break;
    case CompField::Release: name = "comp.release_time"; break;
    case CompField::Gain: name = "comp.gain"; break;
    }
    return key(name);
}

QLineEdit* DspDetailPanel::compEdit(CompField f) const
{
    switch (f) {
    case CompField::Ratio: return m_ratio;
    case CompField::Threshold: return m_threshold;
    case CompField::Attack: return m_attack;
    case CompField::Release: return m_release;
    case CompField::Gain: return m_compGain;
    }
    return m_ratio;
}

CompStored DspDetailPanel::storedComp() const
{
    if (!isOutput())
        return {};
    const auto r = m_services.model.live.output(channel());
    return {r.compRatio(), r.compThreshold(), r.compAttack(), r.compRelease(), r.compGain()};
}

int DspDetailPanel::storedValue(CompField f) const
{
    const CompStored c = storedComp();
    switch (f) {
    case CompField::Ratio: return c.ratio;
    case CompField::Threshold: return c.threshold;
    case CompField::Attack: return c.attack;
    case CompField::Release: return c.release;
    case CompField::Gain: return c.gain;
    }
    return 0;
}

// ---- opening and closing --------------------------------------------------------------------

void DspDetailPanel::openChannel(int tag)
{
    const bool valid = (tag >= 1 && tag <= kMaxChannels) || (tag >= 101 && tag <= 100 + kMaxChannels);
    if (!valid)
        return;
    m_tag = tag;
    setProperty("Tag", tag);
    m_set.setShownChannel(tag);
    {
        const auto refreshing = m_services.edits.refreshing();
        loadChannel();
    }
    if (QWidget* p = parentWidget())
        move(isOutput() ? std::max(0, p->width() - width()) : 0, kPanelTop);
    show();
    raise();
    repaintGraphs();
}

void DspDetailPanel::closePanel()
{
    hide();
    m_tag = 0;
    setProperty("Tag", 0);
    m_set.setShownChannel(0);
}

void DspDetailPanel::refreshAll()
{
    if (m_tag == 0)
        return;
    const auto refreshing = m_services.edits.refreshing();
    loadChannel();
    repaintGraphs();
}

void DspDetailPanel::loadChannel()
{
    const DeviceModel& m = m_services.model;
    const bool out = isOutput();
    const int n = channel();
    setAccessibleNames();
    m_inputScale->setVisible(!out);
    m_outputScale->setVisible(out);
    bool eq = false;
    if (out) {
        const auto rec = m.live.output(n);
        m_gainSlider->setRange(-300, 120);
        m_title->setText(tr("Output Channel ") + QString::number(n) + tr(" DSP Setup"));
        m_gainSlider->setValue(rec.insideVolume());
        m_delaySlider->setValue(rec.delay());
        m_btnPhantom->hide();
        const bool compressor = m.info.hasCompressor();
        m_graph->setGeometry(compressor ? 216 : 8, 289, compressor ? 545 : 753, 180);
        m_compGraph->setVisible(compressor);
        const CompStored c = clampAll(storedComp());
        m_btnComp->setChecked(rec.comp());
        m_ratio->setText(QString::fromStdString(compFieldText(CompField::Ratio, c.ratio)));
        m_threshold->setText(general(c.threshold * 0.1));
        m_compGain->setText(general(c.gain * 0.1));
        m_autoTime->setChecked(rec.autoComp());
        showAutoTimes(rec.autoComp(), c);
        m_pnlComp->setEnabled(compressor);
        m_btnComp->setEnabled(compressor);
        colourPanel(m_pnlComp, compressor ? kCompColour : kGrey);
        eq = rec.eq();
    } else {
        const auto rec = m.live.input(n);
        m_gainSlider->setRange(-300, 240);
        m_title->setText(tr("Input Channel ") + QString::number(n) + tr(" DSP Setup"));
        m_gainSlider->setValue(rec.insideVolume());
        m_delaySlider->setValue(rec.delay());
        m_btnPhantom->setVisible(m.info.hasPhantom());
        if (m.info.hasPhantom())
            m_btnPhantom->setChecked(rec.phantom());
        m_graph->setGeometry(8, 289, 753, 180);
        m_compGraph->hide();
        m_pnlComp->setEnabled(false);
        m_btnComp->setEnabled(false);
        colourPanel(m_pnlComp, kGrey);
        m_autoTime->setChecked(true);
        showAutoTimes(true, {});
        eq = rec.eq();
    }
    m_btnEq->setChecked(eq);
    // The slider handlers show the values; they send nothing, the positions being the image's.
    gainSliderChanged(m_gainSlider->value());
    delaySliderChanged(m_delaySlider->value());
    m_agent->LoadFromImage(m.live);
    if (!out)
        m_set.CompEnabled = 0;
}

void DspDetailPanel::showAutoTimes(bool automatic, const CompStored& c)
{
    m_attack->setEnabled(!automatic);
    m_release->setEnabled(!automatic);
    if (automatic) {
        m_attack->setText(QString::fromLatin1(kAutoAttackText.data(), static_cast<int>(kAutoAttackText.size())));
        m_release->setText(QString::fromLatin1(kAutoReleaseText.data(), static_cast<int>(kAutoReleaseText.size())));
    } else {
        m_attack->setText(general(c.attack / 10.0));
        m_release->setText(general(c.release / 10.0));
    }
}

// ---- device-side changes --------------------------------------------------------------------

void DspDetailPanel::notifyEdited(FieldId id)
{
    if (!onFieldEdited || m_tag == 0)
        return;
    // The page shows the field on the strip and hands it back here: this panel shows it already.
    m_notifying = true;
    onFieldEdited({isOutput() ? ChannelSide::Output : ChannelSide::Input, channel(), id});
    m_notifying = false;
}

void DspDetailPanel::fieldChanged(const ImageField& f)
{
    if (m_tag == 0 || m_notifying)
        return;
    const auto refreshing = m_services.edits.refreshing();
    const DeviceModel& m = m_services.model;
    const bool out = isOutput();
    switch (f.id) {
    case FieldId::Band:
        m_agent->LoadFromImage(m.live);
        repaintGraphs();
        break;
    case FieldId::Eq:
        m_btnEq->setChecked(out ? m.live.output(channel()).eq() : m.live.input(channel()).eq());
        m_set.EqEnabled = m_btnEq->isChecked() ? 1 : 0;
        repaintGraphs();
        break;
    case FieldId::Comp:
        if (out) {
            m_btnComp->setChecked(m.live.output(channel()).comp());
            m_set.CompEnabled = m_btnComp->isChecked() ? 1 : 0;
            repaintGraphs();
        }
        break;
    case FieldId::Phantom:
        if (!out)
            m_btnPhantom->setChecked(m.live.input(channel()).phantom());
        break;
    case FieldId::InsideVolume:
        m_gainSlider->setValue(out ? m.live.output(channel()).insideVolume() : m.live.input(channel()).insideVolume());
        break;
    case FieldId::Delay:
        m_delaySlider->setValue(out ? m.live.output(channel()).delay() : m.live.input(channel()).delay());
        break;
    case FieldId::CompRatio: showStoredComp(CompField::Ratio); compFieldKey(CompField::Ratio, CompKey::Enter); break;
    case FieldId::CompThreshold: showStoredComp(CompField::Threshold); compFieldKey(CompField::Threshold, CompKey::Enter); break;
    case FieldId::CompAttack: showStoredComp(CompField::Attack); compFieldKey(CompField::Attack, CompKey::Enter); break;
    case FieldId::CompRelease: showStoredComp(CompField::Release); compFieldKey(CompField::Release, CompKey::Enter); break;
    case FieldId::CompGain: showStoredComp(CompField::Gain); compFieldKey(CompField::Gain, CompKey::Enter); break;
    case FieldId::AutoComp:
        if (out) {
            m_autoTime->setChecked(m.live.output(channel()).autoComp());
            autoTimeClicked();
        }
        break;
    default:
        break;
    }
}

// ---- gain and delay -------------------------------------------------------------------------

void DspDetailPanel::gainSliderChanged(int p)
{
    const std::string text = formatFixed1(p / 10.0);
    m_gainEdit->setText(QString::fromStdString(text));
    if (m_tag == 0)
        return;
    const int stored = isOutput() ? m_services.model.live.output(channel()).insideVolume()
                                  : m_services.model.live.input(channel()).insideVolume();
    if (p == stored)
        return;
    m_services.edits.edit(key("inside_volume"), text + "dB", m_gainSlider->isSliderDown());
}

void DspDetailPanel::delaySliderChanged(int p)
{
    const std::string text = formatGeneral(p / 1000.0);
    m_delayEdit->setText(QString::fromStdString(text));
    if (m_tag == 0)
        return;
    const int stored = isOutput() ? m_services.model.live.output(channel()).delay()
                                  : m_services.model.live.input(channel()).delay();
    if (p == stored)
        return;
    m_services.edits.edit(key("delay"), text + "ms", m_delaySlider->isSliderDown());
}

void DspDetailPanel::gainEntered()
{
    const auto v = fieldNumber(m_gainEdit->text().toStdString());
    if (!v) {
        m_services.log.line("TForm1::dsp_gain_editKeyDown");
        return;
    }
    const int before = m_gainSlider->value();
    m_gainSlider->setValue(truncScaled(*v, 10.0));
    if (m_gainSlider->value() == before)
        gainSliderChanged(before);
    m_gainEdit->selectAll();
}

void DspDetailPanel::delayEntered()
{
    const auto v = fieldNumber(m_delayEdit->text().toStdString());
    if (!v) {
        m_services.log.line("TForm1::dsp_delay_editKeyDown");
        return;
    }
    const int before = m_delaySlider->value();
    m_delaySlider->setValue(truncScaled(*v, 1000.0));
    if (m_delaySlider->value() == before)
        delaySliderChanged(before);
    m_delayEdit->selectAll();
}

// ---- switches and reset ---------------------------------------------------------------------

void DspDetailPanel::eqClicked(bool down)
{
    if (m_tag == 0)
        return;
    m_services.edits.edit(key("eq"), formatSwitch(down));
    notifyEdited(FieldId::Eq);
    m_set.EqEnabled = down ? 1 : 0;
    repaintGraphs();
}

void DspDetailPanel::compClicked(bool down)
{
    if (m_tag == 0 || !isOutput())
        return;
    m_services.edits.edit(key("comp"), formatSwitch(down));
    notifyEdited(FieldId::Comp);
    m_set.CompEnabled = down ? 1 : 0;
    repaintGraphs();
}

void DspDetailPanel::phantomClicked(bool down)
{
    if (m_tag == 0 || isOutput())
        return;
    m_services.edits.edit(key("phantom"), formatSwitch(down));
}

// ---- equaliser files ------------------------------------------------------------------------

namespace {

exchange::ChannelRef channelRefOfTag(int tag)
{
    return tag > 100 ? exchange::ChannelRef{true, tag - 100} : exchange::ChannelRef{false, tag};
}

QString changeKindText(exchange::FilterChange::Kind k)
{
    using K = exchange::FilterChange::Kind;
    switch (k) {
    case K::Kept:
        return DspDetailPanel::tr("kept");
    case K::Quantised:
        return DspDetailPanel::tr("rounded");
    case K::Retyped:
        return DspDetailPanel::tr("re-typed");
    case K::Merged:
        return DspDetailPanel::tr("merged");
    case K::Dropped:
        return DspDetailPanel::tr("dropped");
    case K::Empty:
        return DspDetailPanel::tr("empty");
    }
    return {};
}

} // namespace

void DspDetailPanel::importEq()
{
    if (m_tag == 0)
        return;
    auto message = [this](const QString& text) {
        if (showEqMessage)
            showEqMessage(text);
        else
            QMessageBox::warning(this, tr("Import EQ"), text);
    };
    std::optional<std::pair<QString, EqFileFormat>> chosen;
    if (chooseEqFile) {
        chosen = chooseEqFile(false);
    } else {
        const QString path = QFileDialog::getOpenFileName(this, tr("Import EQ"), QString(), tr("Equaliser files (*.txt);;All files (*)"));
        if (!path.isEmpty())
            chosen = std::make_pair(path, EqFileFormat::Generic);
    }
    if (!chosen)
        return;
    QFile file(chosen->first);
    if (!file.open(QIODevice::ReadOnly)) {
        message(tr("Cannot read %1: %2").arg(chosen->first, file.errorString()));
        return;
    }
    if (file.size() > (1 << 20)) {
        message(tr("%1 is larger than 1 MiB: not an equaliser file.").arg(chosen->first));
        return;
    }
    const QByteArray bytes = file.readAll();
    const exchange::EqFile eq = exchange::parseEqText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!eq.ok()) {
        QStringList lines;
        for (const exchange::ParseProblem& p : eq.problems)
            lines << tr("line %1: %2").arg(p.line).arg(QString::fromStdString(p.reason));
        message(tr("%1 cannot be read; nothing was changed.\n\n%2").arg(QFileInfo(chosen->first).fileName(), lines.join('\n')));
        return;
    }
    const exchange::FilterBlock* block = eq.block({});
    if (!block) {
        QStringList names;
        for (const exchange::FilterBlock& b : eq.blocks)
            names << (b.channels.empty() ? tr("(before any Channel: line)") : QString::fromStdString(b.channels));
        std::optional<QString> name;
        if (chooseEqBlock) {
            name = chooseEqBlock(names);
        } else {
            bool ok = false;
            const QString picked = QInputDialog::getItem(this, tr("Import EQ"), tr("Channel block of the file:"), names, 0, false, &ok);
            if (ok)
                name = picked;
        }
        if (!name)
            return;
        const auto at = names.indexOf(*name);
        if (at < 0)
            return;
        block = &eq.blocks[static_cast<std::size_t>(at)];
    }
    const exchange::EqFit fit = exchange::fitBlock(*block, channelRefOfTag(m_tag));
    const exchange::FitReport& r = fit.report;
    QString report = tr("Deviation from the file's response, 20 Hz to 20 kHz: max %1 dB at %2 Hz, rms %3 dB.")
                         .arg(r.maxDeviationDb, 0, 'f', 2)
                         .arg(r.worstFrequencyHz, 0, 'f', 0)
                         .arg(r.rmsDeviationDb, 0, 'f', 2);
    if (r.gainBefore)
        report += "\n" + tr("Preamp %1 dB becomes the DSP gain %2 dB.").arg(*r.gainBefore).arg(*r.gainAfter, 0, 'f', 1);
    for (const exchange::FilterChange& c : r.changes)
        report += "\n" + tr("line %1, %2: %3 → %4")
                             .arg(c.line)
                             .arg(changeKindText(c.kind), QString::fromStdString(c.before), QString::fromStdString(c.after));
    const bool go = confirmEqImport
                        ? confirmEqImport(report)
                        : QMessageBox::question(this, tr("Import EQ"), report + "\n\n" + tr("Send these bands to the device?"),
                                                QMessageBox::Ok | QMessageBox::Cancel)
                              == QMessageBox::Ok;
    if (!go)
        return;
    for (const std::string& c : fit.commands()) {
        const auto eqSign = c.find('=');
        m_services.edits.edit(c.substr(0, eqSign), c.substr(eqSign + 1));
    }
    refreshAll();
    notifyEdited(FieldId::Band);
    notifyEdited(FieldId::Eq);
}

void DspDetailPanel::exportEq()
{
    if (m_tag == 0)
        return;
    std::optional<std::pair<QString, EqFileFormat>> chosen;
    if (chooseEqFile) {
        chosen = chooseEqFile(true);
    } else {
        const QString generic = tr("Measurement program filter export (*.txt)");
        const QString config = tr("Equaliser configuration text (*.txt)");
        QString selected = generic;
        const QString path =
            QFileDialog::getSaveFileName(this, tr("Export EQ"), QString(), generic + ";;" + config, &selected);
        if (!path.isEmpty())
            chosen = std::make_pair(path, selected == config ? EqFileFormat::Configuration : EqFileFormat::Generic);
    }
    if (!chosen)
        return;
    std::vector<std::string> unexpressed;
    std::optional<double> preamp;
    const auto filters = exchange::exportChannel(m_services.model.live, channelRefOfTag(m_tag), unexpressed, preamp);
    const bool config = chosen->second == EqFileFormat::Configuration;
    const std::string text = exchange::writeEqText(filters, config ? preamp : std::nullopt,
                                                   config ? exchange::EqFormat::Configuration : exchange::EqFormat::Generic);
    const link::FileResult written = platform::writeFileAtomically(
        chosen->first, ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    QString note;
    if (!written.ok())
        note = tr("Cannot write %1: %2").arg(chosen->first, QString::fromStdString(written.detail));
    else if (!unexpressed.empty()) {
        QStringList bands;
        for (const std::string& u : unexpressed)
            bands << QString::fromStdString(u);
        note = tr("Written. These bands have no equivalent in the file format and were written as empty filters:\n%1")
                   .arg(bands.join('\n'));
    }
    if (note.isEmpty())
        return;
    if (showEqMessage)
        showEqMessage(note);
    else
        QMessageBox::warning(this, tr("Export EQ"), note);
}

void DspDetailPanel::resetClicked()
{
    m_set.ResetEq();
    const std::pair<CompField, const char*> defaults[] = {
        {CompField::Ratio, "1"}, {CompField::Threshold, "-10"}, {CompField::Attack, "64"},
        {CompField::Release, "1000"}, {CompField::Gain, "0"}};
    for (const auto& [f, text] : defaults) {
        compEdit(f)->setText(text);
        compFieldKey(f, CompKey::Enter);
    }
    repaintGraphs();
}

void DspDetailPanel::autoTimeClicked()
{
    if (m_tag == 0 || !isOutput())
        return;
    const CompStored c = clampAll(storedComp());
    const bool ticked = m_autoTime->isChecked();
    showAutoTimes(ticked, c);
    const bool stored = m_services.model.live.output(channel()).autoComp();
    if (ticked == stored)
        return;
    m_services.edits.edit(key("auto_comp"), formatSwitch(ticked));
}

// ---- compressor fields ----------------------------------------------------------------------

void DspDetailPanel::showStoredComp(CompField f)
{
    if (!isOutput())
        return;
    const int v = storedValue(f);
    compEdit(f)->setText(f == CompField::Ratio ? QString::fromStdString(compFieldText(f, v)) : general(v / 10.0));
}

void DspDetailPanel::compFieldKey(CompField f, CompKey k)
{
    if (m_tag == 0 || !isOutput())
        return;
    QLineEdit* edit = compEdit(f);
    const int before = storedValue(f);
    const CompKeyResult r = compKeyTarget(f, edit->text().toStdString(), k);
    if (r.kind == CompKeyResult::Kind::Ignored)
        return;
    if (r.kind == CompKeyResult::Kind::Failed) {
        m_services.log.line(compLogName(f));
        return;
    }
    edit->setText(QString::fromStdString(compFieldText(f, r.stored)));
    edit->selectAll();
    if (r.stored != before) {
        const char* unit = f == CompField::Threshold || f == CompField::Gain ? "dB"
                           : f == CompField::Ratio                           ? ""
                                                                             : "ms";
        m_services.edits.edit(compKey(f), compWireText(f, r.stored) + unit, m_compGraph->dragging());
    }
    switch (f) {
    case CompField::Ratio: m_set.CompSlope = r.stored * 0.01; break;
    case CompField::Threshold: m_set.CompThresholdDb = r.stored * 0.1; break;
    case CompField::Gain: m_set.CompGainDb = r.stored * 0.1; break;
    default: return;
    }
    m_compGraph->update();
}

// ---- drawing --------------------------------------------------------------------------------

void DspDetailPanel::repaintGraphs()
{
    m_graph->update();
    m_compGraph->update();
    updateReadout();
}

void DspDetailPanel::updateReadout()
{
    if (!m_coeff)
        return;
    const int b = m_set.CurrentBand();
    if (b < 0 || b >= kBandCount)
        return;
    const Coefficient& band = m_set.Band(b);
    if (b == m_readoutBand && band.ReadoutRevision() == m_readoutShown)
        return;
    m_readoutBand = b;
    m_readoutShown = band.ReadoutRevision();
    QStringList lines;
    for (const std::string& l : band.ReadoutLines())
        lines << QString::fromStdString(l);
    m_coeff->setPlainText(lines.join('\n'));
}

bool DspDetailPanel::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && (watched == m_edit2 || watched == m_edit3)) {
        m_keys->setFocus(Qt::OtherFocusReason);
        if (watched == m_edit2)
            m_set.NextBand();
        else
            m_set.PreviousBand();
        repaintGraphs();
        return false;
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace zax::graphs
