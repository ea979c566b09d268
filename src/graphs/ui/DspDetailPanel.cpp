/*
 * Shows and edits the DSP settings of one channel at a time, chosen by a tag: 1 to kMaxChannels
 * for inputs, 101 to 100 plus kMaxChannels for outputs, and 0 while closed. openChannel loads
 * every control from the live image and lays the panel over that side's strips. refreshAll reloads
 * the whole panel, and changesPublished redraws only the fields that changed. Slider moves, typed
 * values and switch clicks become edits through the shared ParameterEdits, and a slider position
 * that already matches the image sends nothing. The band section, file actions and compressor
 * section are built in tab order and share the band set and the response graph.
 */
#include "graphs/ui/DspDetailPanel.h"

#include "console/ChannelPanels.h"
#include "console/StripLayout.h"
#include "dsp/ui/BandPanels.h"
#include "graphs/ui/BandSection.h"
#include "graphs/ui/CompressorGraph.h"
#include "graphs/ui/CompressorSection.h"
#include "graphs/ui/EqFileActions.h"
#include "graphs/ui/ResponseGraph.h"
#include "protocol/NumberFormat.h"
#include "protocol/ValueReadback.h"
#include "protocol/ValueCodec.h"
#include "widgets/Accessibility.h"
#include "widgets/StripArt.h"
#include "widgets/TSpeedButtonNoFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace zax::graphs {

using dsp::BandField;
using widgets::TSpeedButtonNoFrame;

namespace {

const QColor kPanelColour{232, 232, 232};
const QColor kCaptionColour{28, 28, 28};
// Sixteen strips wide, so that it covers a full block of strips exactly and not the master beside it.
constexpr int kPanelWidth = console::kMaxStrips * console::kStripWidth;
// Height of the panel; placeOverStrips makes it taller when the parent page reaches further down.
constexpr int kPanelHeight = 477;
// Vertical position of the panel on its parent page, kept the same for every channel.
constexpr int kPanelTop = 168;

// trunc(x × scale) of a typed decimal, settled first so that 1.5 × 10 or 2.3 × 10 do not lose a
// unit to binary noise, and kept inside int.
int truncScaled(double x, double scale)
{
    // Worked case: 2.3 × 10 is held in binary just under 23 and would truncate to 22, but rounding
    // to six places gives 23.0 first. A real fraction such as 2.35 × 10 = 23.5 still truncates to
    // 23.
    const double settled = std::round(x * scale * 1e6) / 1e6;
    // The clamp keeps the cast to int defined for huge typed values; the slider then clamps the
    // result to its own range.
    return static_cast<int>(std::clamp(std::trunc(settled), -2.0e9, 2.0e9));
}

// The scale picture behind the gain slider: a tick every dB, longer every 6 dB.
QPixmap gainScale(int topDb, int bottomDb)
{
    QPixmap pm(47, 218);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(90, 90, 90));
    // The tick area runs from y 10 to y 208 inside the 218-pixel picture, which leaves a margin at
    // the top and the bottom.
    const double top = 10, bottom = 208;
    for (int db = bottomDb; db <= topDb; ++db) {
        // Linear map from bottomDb at y 208 up to topDb at y 10. For the input scale, 24 to -30,
        // that is 198 px over 54 dB, so 0 dB sits at 208 − 30 × 198 / 54 = 98.
        const double y = bottom - (db - bottomDb) * (bottom - top) / (topDb - bottomDb);
        // In C++ the remainder keeps its sign, and -30 % 6 is 0, so long ticks fall evenly on -30,
        // -24 … 0 … 24.
        const int len = db % 6 == 0 ? 8 : 4;
        // Each tick is drawn twice, once from the left edge and once from the right edge (x 46),
        // so the scale frames the slider placed over it.
        p.drawLine(QPointF(0, y), QPointF(len, y));
        p.drawLine(QPointF(46 - len, y), QPointF(46, y));
    }
    return pm;
}

} // namespace

DspDetailPanel::DspDetailPanel(DetailServices services, QWidget* parent) : QWidget(parent), m_services(services)
{
    widgets::installAccessibleFactories(); // before its fields are first asked for
    setObjectName("pnlDspDetail");
    setProperty("Tag", 0);
    // The QPointer becomes null once the panel is destroyed, so a link change reported later calls
    // nothing.
    if (m_services.linker)
        m_services.linker->watch([panel = QPointer<DspDetailPanel>(this)] {
            if (panel)
                panel->showLinks();
        });
    resize(kPanelWidth, kPanelHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kPanelColour);
    // Dark captions: the page's light ones vanish on this pale panel and its coloured plates.
    palette.setColor(QPalette::WindowText, kCaptionColour);
    setPalette(palette);

    // The parts are built in the order of the tab chain: gain and delay, the graph's keys, the
    // compressor fields, the band panels.
    buildGainAndDelay();
    // Created after the gain and delay widgets, so its fields follow them in the tab chain. Its
    // repaint requests go through repaintGraphs, which also redraws the compressor graph once that
    // exists.
    m_bands = std::make_unique<BandSection>(*this, services.edits, services.developerMode);
    m_bands->onRepaint = [this] { repaintGraphs(); };
    buildSwitches();
    // Both the file actions and the compressor section take the response graph, which exists only
    // once the band section is built.
    m_eqFiles = std::make_unique<EqFileActions>(*this, *m_bands->graph(), services.model, services.edits, *this);
    m_comp = std::make_unique<CompressorSection>(*this, m_bands->bandSet(), *m_bands->graph(), services.model,
                                                 services.edits, services.log, *this);
    // The band panels come last, so they follow the compressor fields in the tab order.
    m_bands->buildBandPanels();
    // From here on, every published change reaches changesPublished, even while the panel is
    // closed.
    services.edits.feed().subscribe(this);
    // Starts hidden with tag 0 until a strip opens a channel.
    hide();
}

DspDetailPanel::~DspDetailPanel()
{
    // A field being edited commits now, while everything it needs is still here.
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();
    // Members such as m_bands are destroyed before QWidget's destructor deletes the child widgets.
    // Cutting the children's connections to this panel first keeps a late child signal from
    // reaching a lambda that uses those members.
    for (QObject* child : children())
        child->disconnect(this);
}

FilterSet& DspDetailPanel::bandSet()
{
    return m_bands->bandSet();
}

dsp::PanelAgent& DspDetailPanel::agent()
{
    return m_bands->agent();
}

ResponseGraph* DspDetailPanel::responseGraph() const
{
    return m_bands->graph();
}

CompressorGraph* DspDetailPanel::compressorGraph() const
{
    return m_comp->graph();
}

void DspDetailPanel::buildGainAndDelay()
{
    m_title = new QLabel(this);
    m_title->setObjectName("lblDSPInfo");
    m_title->setTextFormat(Qt::PlainText);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setGeometry(9, 1, 280, 16);
    // Stays hidden until showLinks finds a link group for the channel shown.
    m_linkInfo = new QLabel(this);
    m_linkInfo->setObjectName("lblDSPLinks");
    m_linkInfo->setTextFormat(Qt::PlainText);
    m_linkInfo->setGeometry(290, 1, 470, 16);
    m_linkInfo->hide();

    // The captions are Qt children of the panel, so they need no member and go with it.
    auto caption = [this](const QString& text, int x, int y) {
        auto* l = new QLabel(text, this);
        l->move(x, y);
    };
    caption(tr("GAIN"), 14, 22);
    caption(tr("DELAY(ms)"), 62, 22);

    // bold is captured by reference; this is sound because the lambda is only called in this
    // function, while bold is still alive.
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
    // Both scale pictures sit in the same place, and loadChannel shows one of them: -30 to +24 dB
    // for inputs, -30 to +12 dB for outputs, matching the slider ranges.
    m_inputScale->setPixmap(gainScale(24, -30));
    m_outputScale = new QLabel(this);
    m_outputScale->setObjectName("img_output_gain_trackbar");
    m_outputScale->setGeometry(9, 63, 47, 218);
    m_outputScale->setPixmap(gainScale(12, -30));
    m_outputScale->hide();

    m_gainSlider = new QSlider(Qt::Vertical, this);
    m_gainSlider->setObjectName("dsp_gain_trackbar");
    m_gainSlider->setGeometry(9, 64, 48, 217);
    // Gain is held in tenths of a dB: -300..240 is -30.0 to +24.0 dB, one step per 0.1 dB.
    // loadChannel lowers the top to 120 for outputs.
    m_gainSlider->setRange(-300, 240);
    m_gainSlider->setSingleStep(1);
    m_gainSlider->setPageStep(1);
    m_delaySlider = new QSlider(Qt::Vertical, this);
    m_delaySlider->setObjectName("dsp_delay_trackbar");
    m_delaySlider->setGeometry(65, 64, 48, 217);
    // Delay is held in thousandths of a millisecond: 0..320000 is 0 to 320 ms, and Page Up or Page
    // Down moves 1000, which is one millisecond.
    m_delaySlider->setRange(0, 320000);
    m_delaySlider->setSingleStep(1);
    m_delaySlider->setPageStep(1000);

    // The same handlers serve drags, key steps, typed entries and image loads. Each one rewrites
    // the field, and sends only when the position differs from the image.
    connect(m_gainSlider, &QSlider::valueChanged, this, [this](int p) { gainSliderChanged(p); });
    connect(m_delaySlider, &QSlider::valueChanged, this, [this](int p) { delaySliderChanged(p); });
    // Edits made during a drag were sent marked as in progress (isSliderDown), and releasing the
    // slider ends that gesture under the same key.
    connect(m_gainSlider, &QSlider::sliderReleased, this, [this] { m_services.edits.endGesture(shown().key("inside_volume")); });
    connect(m_delaySlider, &QSlider::sliderReleased, this, [this] { m_services.edits.endGesture(shown().key("delay")); });
    connect(gainEdit, &BandField::entered, this, [this] { gainEntered(); });
    connect(delayEdit, &BandField::entered, this, [this] { delayEntered(); });
    // Escape throws away the typed text and rewrites the field from the slider's position.
    connect(gainEdit, &BandField::escaped, this, [this] { gainSliderChanged(m_gainSlider->value()); });
    connect(delayEdit, &BandField::escaped, this, [this] { delaySliderChanged(m_delaySlider->value()); });
    // Steps are sent to the slider as real key presses, so its own single and page steps apply.
    // The resulting valueChanged does the rest, and the text is selected so the next typing
    // replaces it.
    auto stepSlider = [](QSlider* slider, QLineEdit* edit, StepKey k) {
        const int key = k == StepKey::Up ? Qt::Key_Up : k == StepKey::Down ? Qt::Key_Down : k == StepKey::PageUp ? Qt::Key_PageUp : Qt::Key_PageDown;
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &e);
        edit->selectAll();
    };
    connect(gainEdit, &BandField::stepRequested, this, [this, stepSlider](StepKey k) { stepSlider(m_gainSlider, m_gainEdit, k); });
    connect(delayEdit, &BandField::stepRequested, this, [this, stepSlider](StepKey k) { stepSlider(m_delaySlider, m_delayEdit, k); });
}

void DspDetailPanel::buildSwitches()
{
    // All switches share the row at y 260 and the size 39 by 18; only CLOSE and RESET are not
    // checkable.
    auto button = [this](const char* name, const QString& text, const QColor& lit, int x, bool checkable) {
        auto* b = new TSpeedButtonNoFrame(this);
        b->setObjectName(name);
        b->setCaptionedGlyph(widgets::stripButtonGlyph(text, lit), text);
        b->setCheckable(checkable);
        b->setGeometry(x, 260, 39, 18);
        return b;
    };
    m_btnComp = button("btnDspComp", tr("COMP"), widgets::kCompLit, 381, true);
    m_btnPhantom = button("btnPhanton", tr("+48V"), widgets::kMuteLit, 453, true);
    m_btnClose = button("SpeedButtonNoFrame1", tr("CLOSE"), widgets::kDspLit, 600, false);
    m_btnEq = button("btnDspEq", tr("EQ"), widgets::kEqLit, 662, true);
    m_btnReset = button("btnDspResetEQ", tr("RESET"), widgets::kDspLit, 706, false);
    // clicked carries the new checked state, so each handler receives the state the user has just
    // set.
    connect(m_btnComp, &QAbstractButton::clicked, this, [this](bool d) { compClicked(d); });
    connect(m_btnPhantom, &QAbstractButton::clicked, this, [this](bool d) { phantomClicked(d); });
    connect(m_btnEq, &QAbstractButton::clicked, this, [this](bool d) { eqClicked(d); });
    connect(m_btnReset, &QAbstractButton::clicked, this, [this] { resetClicked(); });
    // closePanel runs first, so onClosed sees a panel that is already hidden and has tag 0.
    connect(m_btnClose, &QAbstractButton::clicked, this, [this] {
        closePanel();
        if (onClosed)
            onClosed();
    });
}

QString DspDetailPanel::channelName() const
{
    // Inputs go by their letter here as on their strips and buttons.
    return shown().output() ? tr("输出 %1").arg(shown().number())
                            : tr("输入 %1").arg(QChar(console::inputLetter(shown().number())));
}

void DspDetailPanel::showLinks()
{
    const bool out = shown().output();
    const changes::ChannelRef self{out ? ChannelSide::Output : ChannelSide::Input, shown().number()};
    // No tag, no linker, or a channel that belongs to no group all clear the line and hide it.
    const changes::LinkGroup* g = m_tag && m_services.linker ? m_services.linker->groups().groupOf(self) : nullptr;
    if (!g) {
        m_linkInfo->clear();
        m_linkInfo->hide();
        return;
    }
    QStringList names, fields;
    // The shown channel is left out, so the line names only the other members of its group.
    for (int ch : g->channels)
        if (ch != self.channel)
            names << (out ? tr("输出 %1").arg(ch) : tr("输入 %1").arg(QChar(console::inputLetter(ch))));
    // Fields are listed in kLinkFields order, and only those inside the group's scope.
    for (changes::LinkField f : changes::kLinkFields) {
        if (!g->scope.has(f))
            continue;
        switch (f) {
        case changes::LinkField::Fader: fields << tr("推子"); break;
        case changes::LinkField::Mute: fields << tr("静音"); break;
        case changes::LinkField::Polarity: fields << tr("反相"); break;
        case changes::LinkField::GainRange: fields << tr("增益范围"); break;
        case changes::LinkField::Delay: fields << tr("延时"); break;
        case changes::LinkField::Equaliser: fields << tr("均衡器"); break;
        case changes::LinkField::Compressor: fields << tr("压缩器"); break;
        case changes::LinkField::Routes: fields << tr("矩阵路由"); break;
        }
    }
    m_linkInfo->setText(tr("跟随的通道：%1（%2）").arg(names.join(tr("、")), fields.join(tr("、"))));
    m_linkInfo->setAccessibleName(tr("%1 的链接").arg(channelName()));
    m_linkInfo->show();
}

// Rebuilt on every load, because each name carries the channel shown.
void DspDetailPanel::setAccessibleNames()
{
    const QString ch = channelName();
    m_bands->setChannelName(ch);
    setAccessibleName(tr("%1 DSP 设置").arg(ch));
    m_gainEdit->setAccessibleName(tr("%1 内部增益").arg(ch));
    m_gainSlider->setAccessibleName(tr("%1 内部增益推子").arg(ch));
    m_delayEdit->setAccessibleName(tr("%1 延时").arg(ch));
    m_delaySlider->setAccessibleName(tr("%1 延时推子").arg(ch));
    m_comp->setChannelName(ch);
    m_btnComp->setAccessibleName(tr("%1 DSP 压缩器").arg(ch));
    m_btnPhantom->setAccessibleName(tr("%1 幻象电源").arg(ch));
    m_btnClose->setAccessibleName(tr("关闭 DSP 设置"));
    m_btnEq->setAccessibleName(tr("%1 DSP 均衡器").arg(ch));
    m_btnReset->setAccessibleName(tr("%1 复位均衡器").arg(ch));
}

// ---- opening and closing --------------------------------------------------------------------

void DspDetailPanel::openChannel(int tag)
{
    // Tags outside both ranges, 0 included, are ignored and leave the panel as it was; 100 is
    // refused, while 101 is the first output tag.
    const bool valid = (tag >= 1 && tag <= kMaxChannels) || (tag >= 101 && tag <= 100 + kMaxChannels);
    if (!valid)
        return;
    // Moving to another channel closes an auto-equaliser dialog still open for the old one;
    // reopening the same tag leaves that dialog alone.
    if (tag != m_tag)
        m_eqFiles->channelLeft();
    // Stored before anything below reads shown().
    m_tag = tag;
    setProperty("Tag", tag);
    // The band set learns the channel before loadChannel makes the agent read its bands.
    bandSet().setShownChannel(tag);
    // The compressor and phantom flags come from the hardware table; a configuration that came
    // without one drops the link (the flags are read all the same). Opening consults it, once: the
    // refreshes of the open panel would only say it again.
    m_services.actions.checkHardwareTable();
    {
        // The refreshing token lives only for this block, so it covers the load but not the
        // placement and repaint after it.
        const auto refreshing = m_services.edits.refreshing();
        loadChannel();
    }
    // Placement needs the new tag, because it picks input or output strips through shown().
    placeOverStrips();
    show();
    raise();
    repaintGraphs();
}

void DspDetailPanel::stripsLaidOut(console::StripSpan inputs, console::StripSpan outputs)
{
    m_inputStrips = inputs;
    m_outputStrips = outputs;
    // The spans are kept even while the panel is closed, and the next openChannel places it with
    // them.
    if (m_tag != 0)
        placeOverStrips();
}

void DspDetailPanel::placeOverStrips()
{
    const bool out = shown().output();
    const int pageWidth = parentWidget() ? parentWidget()->width() : width();
    // Down to the page's foot: the strips beneath end there, and none of them peeks out below.
    const int pageHeight = parentWidget() ? parentWidget()->height() : kPanelTop + kPanelHeight;
    // The left edge comes from the strips of the shown side. The height reaches the page's foot:
    // on a page 800 high it is max(477, 800 − 168) = 632, and with no parent it stays 477.
    setGeometry(console::detailPanelLeft(out, out ? m_outputStrips : m_inputStrips, width(), pageWidth), kPanelTop,
                kPanelWidth, std::max(kPanelHeight, pageHeight - kPanelTop));
}

void DspDetailPanel::closePanel()
{
    // Any auto-equaliser dialog for this channel is closed before the tag becomes 0.
    m_eqFiles->channelLeft();
    hide();
    m_tag = 0;
    setProperty("Tag", 0);
    bandSet().setShownChannel(0);
}

void DspDetailPanel::refreshAll()
{
    // A closed panel has no channel to reload.
    if (m_tag == 0)
        return;
    const auto refreshing = m_services.edits.refreshing();
    loadChannel();
    repaintGraphs();
}

void DspDetailPanel::loadChannel()
{
    const DeviceModel& m = m_services.model;
    const bool out = shown().output();
    const int n = shown().number();
    setAccessibleNames();
    showLinks();
    m_inputScale->setVisible(!out);
    m_outputScale->setVisible(out);
    bool eq = false;
    if (out) {
        const auto rec = m.live.output(n);
        m_gainSlider->setRange(-300, 120);
        m_title->setText(tr("Output Channel %1 DSP Setup").arg(n));
        m_gainSlider->setValue(rec.insideVolume());
        m_delaySlider->setValue(rec.delay());
        m_btnPhantom->hide();
        const bool compressor = m.info.hasCompressor();
        // With a compressor, the response graph shrinks to x 216 through 761 and leaves the left
        // part to the compressor section; without one, it spans 8 through 761.
        responseGraph()->setGeometry(compressor ? 216 : 8, 289, compressor ? 545 : 753, 180);
        m_btnComp->setChecked(rec.comp());
        m_btnComp->setEnabled(compressor);
        eq = rec.eq();
    } else {
        const auto rec = m.live.input(n);
        // The range is widened before setValue: after an output (top 120), an input value of 200
        // (+20.0 dB) set first would be clamped to 120.
        m_gainSlider->setRange(-300, 240);
        // Inputs go by their letter here as on their strips and buttons.
        m_title->setText(tr("Input Channel %1 DSP Setup").arg(QChar(console::inputLetter(n))));
        m_gainSlider->setValue(rec.insideVolume());
        m_delaySlider->setValue(rec.delay());
        // The phantom switch appears only when the device reports phantom power, and its state is
        // read only in that case.
        m_btnPhantom->setVisible(m.info.hasPhantom());
        if (m.info.hasPhantom())
            m_btnPhantom->setChecked(rec.phantom());
        responseGraph()->setGeometry(8, 289, 753, 180);
        // An input has no compressor: the switch is off, never the state of an output shown before.
        m_btnComp->setChecked(false);
        m_btnComp->setEnabled(false);
        eq = rec.eq();
    }
    m_comp->loadChannel();
    m_btnEq->setChecked(eq);
    // The slider handlers show the values; they send nothing, the positions being the image's.
    gainSliderChanged(m_gainSlider->value());
    delaySliderChanged(m_delaySlider->value());
    // The band agent reads this channel's bands from the whole image. For inputs, the band set's
    // compressor flag is then forced off, after that load.
    agent().LoadFromImage(m.live);
    if (!out)
        bandSet().CompEnabled = 0;
}

// ---- device-side changes --------------------------------------------------------------------

void DspDetailPanel::changesPublished(std::span<const link::Change> changes)
{
    if (m_tag == 0)
        return;
    const ChannelSide side = shown().output() ? ChannelSide::Output : ChannelSide::Input;
    std::vector<std::size_t> shownFields; // each field once per publication
    for (const link::Change& c : changes) {
        // Skips keys that name no image field, changes on the other side, and changes to other
        // channels.
        const auto f = fieldOfKey(c.key);
        if (!f || f->side != side || f->channel != shown().number())
            continue;
        // Deduplicated by field offset: a field changed twice in one publication is shown once,
        // from the image's current value.
        if (std::find(shownFields.begin(), shownFields.end(), f->offset) != shownFields.end())
            continue;
        shownFields.push_back(f->offset);
        showField(*f);
    }
}

void DspDetailPanel::showField(const ImageField& f)
{
    // The refreshing token is held across the whole switch, around the slider and button updates.
    const auto refreshing = m_services.edits.refreshing();
    const DeviceModel& m = m_services.model;
    const bool out = shown().output();
    const int n = shown().number();
    switch (f.id) {
    case FieldId::Band:
        // The band set's own command: it shows that band as it designed it.
        if (m_bands->sending())
            break;
        agent().LoadFromImage(m.live);
        repaintGraphs();
        break;
    case FieldId::Eq:
        // EqEnabled follows the button, so the response graph draws with or without the equaliser.
        m_btnEq->setChecked(out ? m.live.output(n).eq() : m.live.input(n).eq());
        bandSet().EqEnabled = m_btnEq->isChecked() ? 1 : 0;
        repaintGraphs();
        break;
    case FieldId::Comp:
        // A compressor change matters only for outputs, and a phantom change only for inputs; the
        // other side ignores it.
        if (out) {
            m_btnComp->setChecked(m.live.output(n).comp());
            bandSet().CompEnabled = m_btnComp->isChecked() ? 1 : 0;
            repaintGraphs();
        }
        break;
    case FieldId::Phantom:
        if (!out)
            m_btnPhantom->setChecked(m.live.input(n).phantom());
        break;
    case FieldId::InsideVolume:
        // setValue fires gainSliderChanged, which rewrites the field and sends nothing, because
        // the position now equals the image.
        m_gainSlider->setValue(out ? m.live.output(n).insideVolume() : m.live.input(n).insideVolume());
        break;
    case FieldId::Delay:
        m_delaySlider->setValue(out ? m.live.output(n).delay() : m.live.input(n).delay());
        break;
    case FieldId::CompRatio: m_comp->showDeviceValue(CompField::Ratio); break;
    case FieldId::CompThreshold: m_comp->showDeviceValue(CompField::Threshold); break;
    case FieldId::CompAttack: m_comp->showDeviceValue(CompField::Attack); break;
    case FieldId::CompRelease: m_comp->showDeviceValue(CompField::Release); break;
    case FieldId::CompGain: m_comp->showDeviceValue(CompField::Gain); break;
    case FieldId::AutoComp: m_comp->showDeviceAutoTime(); break;
    default:
        break;
    }
}

// ---- gain and delay -------------------------------------------------------------------------

void DspDetailPanel::gainSliderChanged(int p)
{
    // p is in tenths of a dB, so -65 stands for -6.5 dB.
    const std::string text = formatFixed1(p / 10.0);
    m_gainEdit->setText(QString::fromStdString(text));
    // The field is rewritten even while closed; only sending needs a channel.
    if (m_tag == 0)
        return;
    const int n = shown().number();
    const int stored = shown().output() ? m_services.model.live.output(n).insideVolume() : m_services.model.live.input(n).insideVolume();
    // A position equal to the image sends nothing, so loads and device-side updates do not echo
    // back as edits.
    if (p == stored)
        return;
    // isSliderDown marks edits made during a drag as parts of one gesture, which sliderReleased
    // ends. A key step or a typed value is a single edit.
    m_services.edits.edit(shown().key("inside_volume"), text + "dB", m_gainSlider->isSliderDown());
}

void DspDetailPanel::delaySliderChanged(int p)
{
    // p is in thousandths of a millisecond, so 1500 stands for 1.5 ms.
    const std::string text = formatGeneral(p / 1000.0);
    m_delayEdit->setText(QString::fromStdString(text));
    if (m_tag == 0)
        return;
    const int n = shown().number();
    const int stored = shown().output() ? m_services.model.live.output(n).delay() : m_services.model.live.input(n).delay();
    if (p == stored)
        return;
    m_services.edits.edit(shown().key("delay"), text + "ms", m_delaySlider->isSliderDown());
}

void DspDetailPanel::refused(const QString& text)
{
    // Without a message hook nobody is told; the caller has still logged the refusal.
    if (m_services.showMessage)
        m_services.showMessage(tr("“%1”不是数字，未发送任何内容。").arg(text.trimmed()));
}

void DspDetailPanel::gainEntered()
{
    const auto v = fieldNumber(m_gainEdit->text().toStdString());
    if (!v) {
        // The field shows what the device holds again, and the user hears why.
        m_services.log.line("TForm1::dsp_gain_editKeyDown");
        refused(m_gainEdit->text());
        gainSliderChanged(m_gainSlider->value());
        return;
    }
    const int before = m_gainSlider->value();
    // A typed 2.3 becomes 23 tenths. A value past the range is clamped by the slider, e.g. 99 →
    // 990 → 240 for an input, and the field then shows the limit.
    m_gainSlider->setValue(truncScaled(*v, 10.0));
    // An unchanged position emits no valueChanged, so the handler is called here to rewrite the
    // typed text in the field's own format.
    if (m_gainSlider->value() == before)
        gainSliderChanged(before);
    // Selected so that the next typed value replaces it.
    m_gainEdit->selectAll();
}

void DspDetailPanel::delayEntered()
{
    const auto v = fieldNumber(m_delayEdit->text().toStdString());
    if (!v) {
        m_services.log.line("TForm1::dsp_delay_editKeyDown");
        refused(m_delayEdit->text());
        delaySliderChanged(m_delaySlider->value());
        return;
    }
    const int before = m_delaySlider->value();
    // A typed 1.5 becomes 1500 thousandths of a millisecond; 2.0004 gives 2000.4, which truncates
    // to 2000.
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
    // The new state is sent first, then the band set is updated, so the graph redraws without
    // waiting for the change to come back.
    m_services.edits.edit(shown().key("eq"), formatSwitch(down));
    bandSet().EqEnabled = down ? 1 : 0;
    repaintGraphs();
}

void DspDetailPanel::compClicked(bool down)
{
    // Only outputs have a compressor; for inputs the button is also disabled.
    if (m_tag == 0 || !shown().output())
        return;
    m_services.edits.edit(shown().key("comp"), formatSwitch(down));
    bandSet().CompEnabled = down ? 1 : 0;
    repaintGraphs();
}

void DspDetailPanel::phantomClicked(bool down)
{
    // Phantom power exists only on inputs, and it touches neither the band set nor the graphs.
    if (m_tag == 0 || shown().output())
        return;
    m_services.edits.edit(shown().key("phantom"), formatSwitch(down));
}

void DspDetailPanel::resetClicked()
{
    // One reset is one step to undo.
    const auto group = m_services.edits.group(link::Origin::User, tr("复位 %1").arg(channelName()).toStdString());
    // The group lives until the function returns, so the band reset and the compressor reset below
    // are undone together.
    bandSet().ResetEq();
    m_comp->resetFields();
    repaintGraphs();
}

// ---- drawing --------------------------------------------------------------------------------

void DspDetailPanel::repaintGraphs()
{
    // The band section redraws its own response graph and panels.
    m_bands->repaint();
    // Until the compressor section is built there is only the response graph.
    if (m_comp)
        m_comp->graph()->update();
}

} // namespace zax::graphs
