// The operator page's layout, its refresh from the image and what the link reports to it.

#include "console/ChannelNaming.h"
#include "console/GainRange.h"
#include "console/LevelText.h"
#include "console/MeterBars.h"
#include "console/ui/ChannelThumbnail.h"
#include "console/ui/Fader.h"
#include "console/ui/LevelEdit.h"
#include "console/ui/LevelMeter.h"
#include "console/ui/MatrixPanel.h"
#include "console/ui/OperatorPage.h"
#include "platform/TextCodec.h"
#include "widgets/Artwork.h"
#include "widgets/StripArt.h"
#include "widgets/TSpeedButtonNoFrame.h"

#include <QMenu>
#include <QPaintEvent>
#include <QPainter>

#include <cstdlib>

namespace zax::console {

namespace {
// Tops (page coordinates) and left offsets within a strip of the strip controls.
struct Place {
    int left, top;
};
constexpr Place kDsp{4, 139}, kEq{4, 175}, kComp{4, 208}, kMatrix{4, 241}, kThumb{4, 263}, kInvert{4, 307},
    kNoise{4, 339}, kMute{4, 371}, kLevel{4, 404}, kFader{0, 423}, kName{4, 627};
constexpr int kFaderHeight = 217;
constexpr int kHeaderHeight = 116;

// A label that takes the focus lays its text out as a document: only a new name is worth it.
void showName(QLabel* label, const QString& name)
{
    if (label->text() == name)
        return;
    label->setText(name);
    label->adjustSize();
}

// setText repaints and tells assistive technology even when the text is the same; what is typed
// in the edit gives way all the same.
void setTextIfChanged(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text || edit->isModified())
        edit->setText(text);
}

void setTextIfChanged(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}
} // namespace

void OperatorPage::layOutStrips()
{
    // The page is never narrower than the row: where the window is, the page scrolls beneath it.
    // It takes the width it is given, so a wider window centres the row again.
    setMinimumWidth(rowWidth(m_inputCount, m_outputCount));
    m_geometry = console::layOutStripsOnPage(m_inputCount, m_outputCount, width());
    for (const StripKind kind : {StripKind::Input, StripKind::Output}) {
        const bool in = kind == StripKind::Input;
        const int n = countOf(kind);
        for (int k = 1; k <= kMaxStrips; ++k) {
            StripControls& s = strip({kind, k});
            const int x = in ? m_geometry.inputLeft(k) : m_geometry.outputLeft(k);
            const bool visible = k <= n;
            auto place = [&](QWidget* w, Place p) {
                if (!w)
                    return;
                w->move(x + p.left, p.top);
                w->setVisible(visible);
            };
            place(s.dsp, kDsp);
            place(s.eq, kEq);
            place(s.comp, kComp);
            place(s.matrix, kMatrix);
            place(s.thumb, kThumb);
            place(s.invert, kInvert);
            place(s.noise, kNoise);
            place(s.mute, kMute);
            s.level->setGeometry(x + kLevel.left, kLevel.top, 38, 13);
            s.level->setVisible(visible);
            s.fader->setGeometry(x + kFader.left, kFader.top, 47, kFaderHeight);
            s.fader->setVisible(visible);
            s.name->adjustSize();
            place(s.name, kName);
            s.header->move(x, 0);
            s.header->setVisible(visible);
            if (s.comp)
                s.comp->setEnabled(m_compressors);
        }
    }
    const int xm = m_geometry.masterLeft;
    m_lblMaster->adjustSize();
    m_lblMaster->move(xm + 48, 102);
    m_masterMute->move(xm + 52, 371);
    m_masterLevel->setGeometry(xm + 53, 404, 38, 13);
    m_masterFader->setGeometry(xm + 47, 422, 47, kFaderHeight);
    m_masterName->adjustSize();
    m_masterName->move(xm + 49, 627);
    m_lblPresetName->move(xm + 53, 16);
    m_edtPreset->move(xm + 51, 44);
    if (m_matrix->output() != 0) {
        m_matrix->showOutput(m_matrix->output(), m_inputCount);
        placeMatrixPanel();
    }
    if (m_services.detail)
        m_services.detail->stripsLaidOut(m_geometry.inputs(), m_geometry.outputs());
    // Drawn again when the page is painted next: a start-up lays the page out several times.
    m_background = QPixmap();
    showLinks();
    updateCoveredControls();
    update();
}

void OperatorPage::resizeEvent(QResizeEvent* e)
{
    // Past the backdrop's own picture: this page paints a picture of its own.
    QWidget::resizeEvent(e); // NOLINT(bugprone-parent-virtual-call)
    layOutStrips();
}

void OperatorPage::paintEvent(QPaintEvent* e)
{
    if (m_background.isNull() || m_background.deviceIndependentSize().toSize() != size())
        rebuildBackground();
    QPainter p(this);
    const qreal dpr = m_background.devicePixelRatio();
    // Rectangle by rectangle: the bounding rectangle of a few strips far apart is most of the page.
    for (const QRect& r : e->region())
        p.drawPixmap(r, m_background, QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
}

void OperatorPage::rebuildBackground()
{
    const qreal dpr = devicePixelRatioF();
    m_background = QPixmap(size().expandedTo(QSize(1, 1)) * dpr);
    m_background.setDevicePixelRatio(dpr);
    QPainter p(&m_background);
    p.drawPixmap(0, 0, widgets::bodyPicture(size()));
    for (int k = 1; k <= m_inputCount; ++k) {
        widgets::paintHeaderTemplate(p, QRect(m_geometry.inputLeft(k), 0, 48, kHeaderHeight));
        widgets::paintStripTemplate(p, QRect(m_geometry.inputLeft(k), kHeaderHeight, 48, height() - kHeaderHeight), false);
    }
    for (int k = 1; k <= m_outputCount; ++k) {
        widgets::paintHeaderTemplate(p, QRect(m_geometry.outputLeft(k), 0, 48, kHeaderHeight));
        widgets::paintStripTemplate(p, QRect(m_geometry.outputLeft(k), kHeaderHeight, 48, height() - kHeaderHeight), true);
    }
    // The master section: the preset display above, the master strip in its right half.
    widgets::paintHeaderTemplate(p, QRect(m_geometry.masterLeft, 0, 96, kHeaderHeight));
    widgets::paintStripTemplate(p, QRect(m_geometry.masterLeft + 48, kHeaderHeight, 48, height() - kHeaderHeight), true);
}

// ---- refresh from the image ---------------------------------------------------------------------

void OperatorPage::refreshStrip(StripControls& s)
{
    const DeviceModel& m = m_services.model;
    const bool in = s.ref.kind == StripKind::Input;
    const int k = s.ref.channel;
    const bool global = m.config.useGlobalName();
    if (in) {
        const auto r = m.live.input(k);
        setTextIfChanged(s.gainLabel, gainShown(s.ref.kind, r.gain()));
        s.eq->setChecked(r.eq());
        s.invert->setChecked(r.invert());
        s.noise->setChecked(r.noise());
        s.mute->setChecked(r.mute());
        s.fader->setValue(r.volume());
        showName(s.name, platform::fromDevice(nameLabel(s.ref, r.name(), m.config.globalInputName(k), global)));
    } else {
        const auto r = m.live.output(k);
        setTextIfChanged(s.gainLabel, gainShown(s.ref.kind, r.gain()));
        s.eq->setChecked(r.eq());
        s.comp->setChecked(r.comp());
        s.invert->setChecked(r.invert());
        s.mute->setChecked(r.mute());
        s.fader->setValue(r.volume());
        showName(s.name, platform::fromDevice(nameLabel(s.ref, r.name(), m.config.globalOutputName(k), global)));
    }
    // The change handler rewrites the edit whenever the position moves; a refresh to the same
    // position must show it too.
    setTextIfChanged(s.level, LevelEdit::levelShown(s.fader->value()));
    s.thumb->refresh();
}


void OperatorPage::refreshAllStrips()
{
    const auto refreshing = m_services.edits.refreshing();
    const DeviceModel& m = m_services.model;
    showName(m_lblPresetName, platform::fromDevice(m.config.presetName(m.currentPreset())));
    for (int k = 1; k <= m_inputCount; ++k)
        refreshStrip(strip({StripKind::Input, k}));
    for (int k = 1; k <= m_outputCount; ++k)
        refreshStrip(strip({StripKind::Output, k}));
    m_masterFader->setValue(m.live.masterVolume());
    setTextIfChanged(m_masterLevel, LevelEdit::levelShown(m_masterFader->value()));
    m_masterMute->setChecked(m.live.masterMute());
    m_matrix->reload();
    if (m_services.detail && m_services.detail->shownChannel() != 0)
        m_services.detail->refreshAll();
}

void OperatorPage::refreshField(const ImageField& f)
{
    const auto refreshing = m_services.edits.refreshing();
    const DeviceModel& m = m_services.model;
    if (f.id == FieldId::MasterMute) {
        m_masterMute->setChecked(m.live.masterMute());
        return;
    }
    if (f.id == FieldId::MasterVolume) {
        m_masterFader->setValue(m.live.masterVolume());
        return;
    }
    const bool in = f.side == ChannelSide::Input;
    StripControls& s = strip({in ? StripKind::Input : StripKind::Output, f.channel});
    switch (f.id) {
    case FieldId::Eq:
        s.eq->setChecked(in ? m.live.input(f.channel).eq() : m.live.output(f.channel).eq());
        s.thumb->refresh();
        break;
    case FieldId::Comp:
        if (s.comp)
            s.comp->setChecked(m.live.output(f.channel).comp());
        break;
    case FieldId::Invert:
        s.invert->setChecked(in ? m.live.input(f.channel).invert() : m.live.output(f.channel).invert());
        break;
    case FieldId::Noise:
        if (s.noise)
            s.noise->setChecked(m.live.input(f.channel).noise());
        break;
    case FieldId::Mute:
        s.mute->setChecked(in ? m.live.input(f.channel).mute() : m.live.output(f.channel).mute());
        break;
    case FieldId::Volume:
        s.fader->setValue(in ? m.live.input(f.channel).volume() : m.live.output(f.channel).volume());
        break;
    case FieldId::Gain:
        setTextIfChanged(s.gainLabel, gainShown(s.ref.kind, in ? m.live.input(f.channel).gain() : m.live.output(f.channel).gain()));
        break;
    case FieldId::Band:
        s.thumb->refresh();
        break;
    case FieldId::Name:
        showName(s.name, platform::fromDevice(nameLabel(
            s.ref, in ? m.live.input(f.channel).name() : m.live.output(f.channel).name(),
            in ? m.config.globalInputName(f.channel) : m.config.globalOutputName(f.channel), m.config.useGlobalName())));
        break;
    case FieldId::RouteVolume:
    case FieldId::RouteMute:
        if (m_matrix->output() == f.channel)
            m_matrix->reload();
        break;
    default:
        break; // the DSP detail panel's fields
    }
}

void OperatorPage::setMeterLevels(int index, int meter, int reduction)
{
    if (index < 0 || index >= 2 * kMaxStrips)
        return;
    StripControls& s = index < kMaxStrips ? m_inputs[static_cast<std::size_t>(index)]
                                          : m_outputs[static_cast<std::size_t>(index - kMaxStrips)];
    s.meter->setLevels(meter, reduction);
}

// ---- the link's events ----------------------------------------------------------------------------

void OperatorPage::connecting(const link::DeviceData&, std::uint16_t)
{
    closeChannelPanels();
}

void OperatorPage::disconnected()
{
    m_inputCount = kMaxStrips;
    m_outputCount = kMaxStrips;
    layOutStrips();
}

void OperatorPage::metersChanged(const std::array<MeterPair, 32>& meters)
{
    for (int i = 0; i < 2 * kMaxStrips; ++i)
        setMeterLevels(i, meters[static_cast<std::size_t>(i)].level, meters[static_cast<std::size_t>(i)].comp);
}

void OperatorPage::changesPublished(std::span<const link::Change> changes)
{
    // The controls only mark what they show as changed; the window paints them all at once when
    // the batch is done (turning updates off and on would repaint the whole page instead).
    m_router.route(changes);
}

void OperatorPage::stateReplaced(const link::StateReplaced&)
{
    refreshAllStrips();
}

void OperatorPage::configurationKeyChanged(const std::string& key)
{
    const auto refreshing = m_services.edits.refreshing();
    const DeviceModel& m = m_services.model;
    // The channel names shared by all presets, and the switch that shows them instead of the
    // preset's own.
    if (key == "config.use_global_name") {
        for (const StripKind kind : {StripKind::Input, StripKind::Output})
            for (int k = 1; k <= kMaxStrips; ++k)
                refreshField({kind == StripKind::Input ? ChannelSide::Input : ChannelSide::Output, k, FieldId::Name});
        return;
    }
    for (const StripKind kind : {StripKind::Input, StripKind::Output}) {
        const std::string side = kind == StripKind::Input ? "config.input<" : "config.output<";
        if (key.starts_with(side) && key.ends_with(">.name")) {
            const int k = std::atoi(key.c_str() + side.size());
            if (k >= 1 && k <= kMaxStrips)
                refreshField({kind == StripKind::Input ? ChannelSide::Input : ChannelSide::Output, k, FieldId::Name});
            return;
        }
    }
    if (key == "config.preset_name<" + std::to_string(m.currentPreset()) + ">")
        showName(m_lblPresetName, platform::fromDevice(m.config.presetName(m.currentPreset())));
}

void OperatorPage::configurationReceived()
{
    const DeviceInfoBlock& info = m_services.model.info;
    if (info.hasHardwareTable()) {
        m_inputCount = clampChannelCount(info.inputCount());
        m_outputCount = clampChannelCount(info.outputCount());
        m_compressors = info.hasCompressor();
        for (const StripKind kind : {StripKind::Input, StripKind::Output}) {
            QMenu* menu = kind == StripKind::Input ? m_inputGainMenu : m_outputGainMenu;
            const std::uint32_t mask = kind == StripKind::Input ? info.inputGainSet() : info.outputGainSet();
            for (QAction* a : menu->actions())
                a->setVisible(mask & (1u << a->data().toUInt()));
        }
    }
    layOutStrips();
    refreshAllStrips();
}

void OperatorPage::currentPresetChanged(int preset)
{
    m_edtPreset->setText(QString::number(preset));
    showName(m_lblPresetName, platform::fromDevice(m_services.model.config.presetName(preset)));
}

void OperatorPage::synchronisationComplete()
{
    currentPresetChanged(m_services.model.currentPreset());
    refreshAllStrips();
}

void OperatorPage::liveImageReplaced()
{
    closeChannelPanels();
}

} // namespace zax::console
