/*
 * Builds the band panels and binds their controls to the band slots of the FilterSet. BandField,
 * TypeList and BypassBox turn keys, focus, the wheel and clicks into signals, and RegisterBand
 * connects each signal to a PanelAgent handler bound to the slot number b. A handler reads the
 * field, redesigns the band's Coefficient, writes type, gain, Q and bypass into the parameter
 * image, tells the set through BandChanged and sends the band's command. In the other direction,
 * LoadFromImage and RefreshBand copy band values back into the controls, and UpdateEnabling
 * decides which controls accept input. The slot-indexed arrays are filled only by RegisterBand, so
 * slots without a panel stay null and the loops over slots skip them.
 */
#include "dsp/ui/BandPanels.h"

#include "widgets/Accessibility.h"

#include "protocol/NumberFormat.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace zax::dsp {
namespace {

const QColor kPanelColour{122, 170, 232};
constexpr int kRowLeft = 387;
constexpr int kRowTop = 32;
constexpr int kRowHeight = 29;

// Every field text the panels write goes through formatGeneral, so restored, stepped and loaded
// values all look alike.
QString general(double x) { return QString::fromStdString(formatGeneral(x)); }

// Caption of the row of parametric band b: "1" … "6" for slots 2 … 7, "7" for slot 10.
int rowNumber(int b) { return b == 10 ? 7 : b - 1; }

// The same slot set as the loop in buildPanels; LoadFromImage uses it to skip slots that never got
// controls.
bool hasPanel(int b) { return (b >= 1 && b <= 7) || b == 10 || b == 11; }

// Only these four keys step; any other key gives nothing and keyPressEvent hands it on to
// QLineEdit.
std::optional<StepKey> stepKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Up: return StepKey::Up;
    case Qt::Key_Down: return StepKey::Down;
    case Qt::Key_PageUp: return StepKey::PageUp;
    case Qt::Key_PageDown: return StepKey::PageDown;
    default: return std::nullopt;
    }
}

// The field has no frame and takes the button colour as its base, so it blends into the coloured
// panel.
void styleField(QLineEdit* e)
{
    e->setFrame(false);
    e->setAutoFillBackground(true);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    e->setPalette(p);
}

} // namespace

// ---- the controls ---------------------------------------------------------------------------

BandField::BandField(QWidget* parent) : QLineEdit(parent) { styleField(this); }

// Return, Enter and Escape end here without reaching QLineEdit, so its own handling of these keys
// is never run.
void BandField::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit entered();
        // Re-arms the select-all of the next click, so a click after committing selects the whole
        // value for retyping.
        m_selectOnClick = true;
        return;
    case Qt::Key_Escape: {
        // Read before emitting: the escaped handler restores the text with setText, which clears
        // the modified flag, so reading it afterwards would always give false.
        const bool typed = isModified();
        emit escaped();
        // With nothing typed to take back, Escape is also the panel's (it closes).
        if (!typed)
            e->ignore();
        // Ignoring the event lets it travel to the parent widget.
        return;
    }
    default:
        break;
    }
    // The step keys are consumed, so the cursor does not move in the text.
    if (const auto step = stepKeyOf(e->key())) {
        emit stepRequested(*step);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void BandField::mousePressEvent(QMouseEvent* e)
{
    // The base handler runs first and places the cursor; selectAll then replaces that with a full
    // selection, once per arming.
    QLineEdit::mousePressEvent(e);
    if (m_selectOnClick) {
        selectAll();
        m_selectOnClick = false;
    }
}

void BandField::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Tab or other keyboard focus selects the text at once; a mouse focus leaves the selecting to
    // mousePressEvent through m_selectOnClick.
    if (e->reason() != Qt::MouseFocusReason)
        selectAll();
    // Emitted on every focus entry; PanelAgent::focusEntered ignores it when the band is already
    // current.
    emit focusEntered();
}

void BandField::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Leaving a field commits it as Enter does; a pop-up (a context menu) is not leaving.
    if (e->reason() != Qt::PopupFocusReason) {
        // Commits through the same entered signal as Enter, so the value is applied when focus
        // moves on.
        emit entered();
        m_selectOnClick = true;
    }
}

void BandField::wheelEvent(QWheelEvent* e)
{
    // An unfocused field ignores the wheel, so the event passes to the parent and can scroll it.
    if (!hasFocus()) {
        e->ignore();
        return;
    }
    const int dy = e->angleDelta().y();
    // Only the sign matters: one notch and a fast spin both give one step; a purely horizontal
    // wheel (dy 0) steps nothing but is still accepted.
    if (dy != 0)
        wheelStep(dy > 0);
    e->accept();
}

TypeList::TypeList(QWidget* parent) : QComboBox(parent)
{
    // Up to 20 items are shown at once, enough for all twelve family names without scrolling.
    setMaxVisibleItems(20);
    // Strong focus lets the list take focus by both Tab and click, which is what makes
    // focusEntered select its band.
    setFocusPolicy(Qt::StrongFocus);
    // Named by its label, and a client's choice of an item is a user's choice.
    widgets::installAccessibleFactories();
}

// Accepting without calling QComboBox keeps the selection unchanged and stops the event from
// reaching the parent.
void TypeList::wheelEvent(QWheelEvent* e) { e->accept(); }

void TypeList::focusInEvent(QFocusEvent* e)
{
    QComboBox::focusInEvent(e);
    emit focusEntered();
}

void BypassBox::focusInEvent(QFocusEvent* e)
{
    QCheckBox::focusInEvent(e);
    emit focusEntered();
}

// ---- the agent ------------------------------------------------------------------------------

PanelAgent::PanelAgent(FilterSet& set, QObject* parent) : QObject(parent), BandSet(set) {}

namespace {
// The type lists' items, the device's own names: an item's data is the name, its text the name
// as shown.
constexpr const char* kParametricTypes[] = {
    QT_TRANSLATE_NOOP("zax::dsp::PanelAgent", "PARAMETRIC"),
    QT_TRANSLATE_NOOP("zax::dsp::PanelAgent", "LOW_SHELF"),
    QT_TRANSLATE_NOOP("zax::dsp::PanelAgent", "HIGH_SHELF"),
    QT_TRANSLATE_NOOP("zax::dsp::PanelAgent", "BAND_PASS"),
    QT_TRANSLATE_NOOP("zax::dsp::PanelAgent", "NOTCH"),
};
// Translation context matches PanelAgent::tr, so addTypes finds the translated text; the item data
// keeps the untranslated name.
constexpr const char* kPassFamilies[] = {
    QT_TRANSLATE_NOOP("zax::dsp::PanelAgent", "6dB_BANSEN"),
    QT_TRANSLATE_NOOP("zax::dsp::PanelAgent", "12dB_BESSEL"),
    QT_TRANSLATE_NOOP("zax::dsp::PanelAgent", "12dB_BUTTERWORTH"),
    QT_TRANSLATE_NOOP("zax::dsp::PanelAgent", "12dB_LINKWITZ-RILEY"),
    QT_TRANSLATE_NOOP("zax::dsp::PanelAgent", "18dB_BESSEL"),
    QT_TRANSLATE_NOOP("zax::dsp::PanelAgent", "18dB_BUTTERWORTH"),
    QT_TRANSLATE_NOOP("zax::dsp::PanelAgent", "24dB_BESSEL"),
    QT_TRANSLATE_NOOP("zax::dsp::PanelAgent", "24dB_BUTTERWORTH"),
    QT_TRANSLATE_NOOP("zax::dsp::PanelAgent", "24dB_LINKWITZ-RILEY"),
    QT_TRANSLATE_NOOP("zax::dsp::PanelAgent", "48dB_BESSEL"),
    QT_TRANSLATE_NOOP("zax::dsp::PanelAgent", "48dB_BUTTERWORTH"),
    QT_TRANSLATE_NOOP("zax::dsp::PanelAgent", "48dB_LINKWITZ-RILEY"),
};

// The array reference keeps N, so one template serves both tables of different lengths.
template <std::size_t N>
void addTypes(QComboBox* list, const char* const (&names)[N])
{
    for (const char* name : names)
        list->addItem(PanelAgent::tr(name), QString::fromLatin1(name));
}
} // namespace

// Example: item data "12dB_BESSEL" in the high-pass list compares as "12dB_BESSEL_HIGH";
// parametric items compare unchanged.
std::string PanelAgent::typeSuffix(int b)
{
    if (b == kHighPassBand)
        return "_HIGH";
    if (b == kLowPassBand)
        return "_LOW";
    return {};
}

void PanelAgent::buildPanels(QWidget* parent)
{
    // A null container means the outer parent, which the column headings use; the panel captions
    // pass their panel.
    auto label = [parent](QWidget* in, const QString& text, int x, int y) {
        auto* l = new QLabel(text, in ? in : parent);
        l->move(x, y);
        return l;
    };
    // Headings sit 16 pixels above the first row: 32 − 16 = 16.
    const int headingY = kRowTop - 16;
    label(nullptr, tr("BAND"), kRowLeft - 6, headingY);
    label(nullptr, tr("FREQ"), kRowLeft + 40, headingY);
    label(nullptr, tr("Q"), kRowLeft + 104, headingY);
    label(nullptr, tr("GAIN"), kRowLeft + 152, headingY);
    label(nullptr, tr("TYPE"), kRowLeft + 224, headingY);
    label(nullptr, tr("BYPASS"), kRowLeft + 326, headingY);

    // Slots 8 and 9 get no panel and keep null entries in every array.
    for (int b : {1, 2, 3, 4, 5, 6, 7, 10, 11}) {
        // Slot 10 is the seventh parametric band, shown as panelBand9.
        const int n = b == 10 ? 9 : b == 11 ? 10 : b;
        auto* panel = new QFrame(parent);
        panel->setObjectName(QStringLiteral("panelBand%1").arg(n));
        panel->setAutoFillBackground(true);
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, kPanelColour);
        panel->setPalette(pal);
        auto* freq = new BandField(panel);
        auto* q = new BandField(panel);
        auto* gain = new BandField(panel);
        auto* type = new TypeList(panel);
        auto* bypass = new BypassBox(panel);
        freq->setObjectName(QStringLiteral("edtFreq%1").arg(n));
        q->setObjectName(QStringLiteral("edtQ%1").arg(n));
        gain->setObjectName(QStringLiteral("edtGain%1").arg(n));
        type->setObjectName(QStringLiteral("cbType%1").arg(n));
        bypass->setObjectName(QStringLiteral("cbBypass%1").arg(n));
        // Both pass panels stack in one column: the high-pass panel spans y 32 to 101 (height 69)
        // and the low-pass panel starts at 101.
        if (b == kHighPassBand || b == kLowPassBand) {
            const bool high = b == kHighPassBand;
            panel->setGeometry(128, high ? 32 : 101, 249, high ? 69 : 68);
            // The family names are long ("48dB_LINKWITZ-RILEY"): the list takes the panel's
            // width under its caption, so that the one chosen is always read whole.
            label(panel, high ? tr("HIGH PASS FREQ") : tr("LOW PASS FREQ"), 8, 6);
            label(panel, high ? tr("HIGH PASS TYPE") : tr("LOW PASS TYPE"), 8, 26);
            freq->setGeometry(118, 4, 65, 17);
            addTypes(type, kPassFamilies);
            type->setGeometry(8, 42, std::max(215, type->sizeHint().width()), 21);
            bypass->setGeometry(229, 44, 16, 16);
            // Q and gain fields exist but stay hidden here; they are still registered, so refresh
            // and enabling code still writes to them.
            q->hide();
            gain->hide();
        } else {
            // Rows follow on from y 32 by 29 pixels: slot 2 at 32, slot 7 at 32 + 29·5 = 177, and
            // slot 10 at 206, directly below slot 7.
            const int top = b == 10 ? 206 : kRowTop + kRowHeight * (b - 2);
            panel->setGeometry(kRowLeft, top, 374, kRowHeight);
            label(panel, QString::number(rowNumber(b)), 16, 7);
            freq->setGeometry(32, 6, 65, 17);
            q->setGeometry(104, 6, 41, 17);
            gain->setGeometry(152, 6, 65, 17);
            addTypes(type, kParametricTypes);
            // Width is at least 105 but grows to the list's size hint, so a longer translated name
            // still fits.
            type->setGeometry(224, 4, std::max(105, type->sizeHint().width()), 21);
            bypass->setGeometry(346, 6, 16, 16);
        }
        RegisterBand(b, panel, freq, q, gain, type, bypass);
    }
    // Run after all slots are registered, since it reads every array entry of a slot that has a
    // panel.
    setAccessibleNames();
}

void PanelAgent::RegisterBand(int b, QFrame* panel, BandField* freq, BandField* q, BandField* gain, TypeList* type,
                              BypassBox* bypass)
{
    // Using at() makes a slot outside the arrays throw std::out_of_range instead of writing past
    // them.
    const auto i = static_cast<std::size_t>(b);
    BandPanels.at(i) = panel;
    FreqEdits.at(i) = freq;
    QEdits.at(i) = q;
    GainEdits.at(i) = gain;
    TypeLists.at(i) = type;
    BypassChecks.at(i) = bypass;
    panel->setProperty("Tag", b);
    freq->setProperty("Tag", 101);
    q->setProperty("Tag", 102);
    gain->setProperty("Tag", 103);

    // activated fires only on a user's choice, so RefreshBand's setCurrentIndex does not call
    // typeChanged back.
    connect(type, &QComboBox::activated, this, [this, b](int) { typeChanged(b); });
    connect(bypass, &QAbstractButton::clicked, this, [this, b] { bypassClicked(b); });
    connect(freq, &BandField::entered, this, [this, b] { frequencyEntered(b); });
    connect(q, &BandField::entered, this, [this, b] { qEntered(b); });
    connect(gain, &BandField::entered, this, [this, b] { gainEntered(b); });
    // Escape restores the band's current value, dropping the typed text; the value comes from the
    // band, not from any earlier text.
    connect(freq, &BandField::escaped, this, [this, b] { FreqEdits[static_cast<std::size_t>(b)]->setText(general(BandSet.Band(b).Freq())); });
    connect(q, &BandField::escaped, this, [this, b] { QEdits[static_cast<std::size_t>(b)]->setText(general(BandSet.Band(b).Q())); });
    connect(gain, &BandField::escaped, this, [this, b] { GainEdits[static_cast<std::size_t>(b)]->setText(general(BandSet.Band(b).Gain())); });
    connect(freq, &BandField::stepRequested, this, [this, b](StepKey k) { frequencyKey(b, k); });
    connect(q, &BandField::stepRequested, this, [this, b](StepKey k) { qKey(b, k); });
    connect(gain, &BandField::stepRequested, this, [this, b](StepKey k) { gainKey(b, k); });
    // Focus entering any control of a row, including the hidden-capable fields, selects the row's
    // band.
    for (BandField* f : {freq, q, gain})
        connect(f, &BandField::focusEntered, this, [this, b] { focusEntered(b); });
    connect(type, &TypeList::focusEntered, this, [this, b] { focusEntered(b); });
    connect(bypass, &BypassBox::focusEntered, this, [this, b] { focusEntered(b); });
}

void PanelAgent::setChannelName(const QString& name)
{
    // Names are rebuilt at once, so assistive tools read the new channel in every control.
    m_channelName = name;
    setAccessibleNames();
}

void PanelAgent::setAccessibleNames()
{
    const QString& ch = m_channelName;
    // Each band gets one caption: the pass name or the row number from rowNumber, prefixed with
    // the channel name when it is not empty; each control's name is that caption with the
    // control's word after it.
    for (int b = 1; b < kBandCount; ++b) {
        const auto i = static_cast<std::size_t>(b);
        if (!BandPanels[i])
            continue;
        QString band;
        if (b == kHighPassBand)
            band = ch.isEmpty() ? tr("高通") : tr("%1 高通").arg(ch);
        else if (b == kLowPassBand)
            band = ch.isEmpty() ? tr("低通") : tr("%1 低通").arg(ch);
        else
            band = ch.isEmpty() ? tr("频段 %1").arg(rowNumber(b)) : tr("%1 频段 %2").arg(ch).arg(rowNumber(b));
        BandPanels[i]->setAccessibleName(band);
        FreqEdits[i]->setAccessibleName(tr("%1 频率").arg(band));
        QEdits[i]->setAccessibleName(tr("%1 Q 值").arg(band));
        GainEdits[i]->setAccessibleName(tr("%1 增益").arg(band));
        TypeLists[i]->setAccessibleName(tr("%1 类型").arg(band));
        TypeLists[i]->setAccessibleDescription(tr("%1 类型").arg(band));
        BypassChecks[i]->setAccessibleName(tr("%1 旁通").arg(band));
    }
}

void PanelAgent::RefreshBand(int b)
{
    // The range is checked before indexing, since observers may report any slot, including those
    // without panels.
    if (b < 0 || b >= kBandCount || !BandPanels[static_cast<std::size_t>(b)])
        return;
    const auto i = static_cast<std::size_t>(b);
    const Coefficient& band = BandSet.Band(b);
    FreqEdits[i]->setText(general(band.Freq()));
    QEdits[i]->setText(general(band.Q()));
    GainEdits[i]->setText(general(band.Gain()));
    // setChecked does not emit clicked, so a refresh never runs bypassClicked.
    BypassChecks[i]->setChecked(BandSet.IsBypassed(b));
    const std::string suffix = typeSuffix(b);
    // When no item plus suffix equals the band's type name, the list keeps its previous selection.
    for (int k = 0; k < TypeLists[i]->count(); ++k) {
        if (TypeLists[i]->itemData(k).toString().toStdString() + suffix == band.TypeName()) {
            TypeLists[i]->setCurrentIndex(k);
            break;
        }
    }
}

void PanelAgent::UpdateEnabling()
{
    for (int b = 1; b < kBandCount; ++b) {
        const auto i = static_cast<std::size_t>(b);
        if (!BandPanels[i])
            continue;
        const bool on = BandSet.IsBandAvailable(b);
        BandPanels[i]->setEnabled(on);
        FreqEdits[i]->setEnabled(on);
        QEdits[i]->setEnabled(on);
        // A gain field stays disabled for a type without a gain, as the type change left it.
        GainEdits[i]->setEnabled(on && typeHasGain(BandSet.Band(b).TypeName()));
    }
}

void PanelAgent::HighlightBand(int b, bool on)
{
    if (b < 0 || b >= kBandCount || !BandPanels[static_cast<std::size_t>(b)])
        return;
    QFrame* panel = BandPanels[static_cast<std::size_t>(b)];
    if (on) {
        // A raised one-pixel box marks the highlighted band; switching off removes the frame
        // entirely.
        panel->setFrameStyle(QFrame::Box | QFrame::Raised);
        panel->setLineWidth(1);
        panel->setMidLineWidth(1);
    } else {
        panel->setFrameStyle(QFrame::NoFrame);
    }
    // The state is also kept as a dynamic property on the panel.
    panel->setProperty("highlighted", on);
}

void PanelAgent::LoadFromImage(const ConfigMap& image)
{
    const int tag = BandSet.shownChannel();
    // Tags 101 upward name outputs and 1 upward inputs: tag 103 is output channel 3, tag 3 input
    // channel 3.
    const bool output = tag >= 101 && tag <= 100 + kMaxChannels;
    const bool input = tag >= 1 && tag <= kMaxChannels;
    const int channel = output ? tag - 100 : tag;
    for (int b = 1; b < kBandCount; ++b) {
        if (!hasPanel(b))
            continue;
        if (input || output) {
            // Band records are counted from 0, so slot b reads record b − 1.
            const BandRecord r = output ? image.output(channel).band(b - 1) : image.input(channel).band(b - 1);
            // Stored integers are scaled: frequency by 0.01, gain by 0.1, Q by 0.01; a record of
            // 100000, −35, 141 designs 1000 Hz, −3.5 dB, Q 1.41.
            BandSet.Band(b).Design(Coefficient::TypeNameOfCode(r.type), r.frequency * 0.01, r.gain * 0.1, r.q * 0.01);
            BandSet.SetBypass(b, r.bypass != 0);
        }
        // Refreshed even when no channel is shown, so the panels show the bands as they are.
        RefreshBand(b);
    }
    // Compressor values come only from output records; an input sets just its EQ switch.
    if (output) {
        const auto rec = image.output(channel);
        BandSet.CompSlope = rec.compRatio() * 0.01;
        BandSet.CompThresholdDb = rec.compThreshold() * 0.1;
        BandSet.CompAttackMs = rec.compAttack() * 0.1;
        BandSet.CompReleaseMs = rec.compRelease() * 0.1;
        BandSet.CompGainDb = rec.compGain() * 0.1;
        BandSet.EqEnabled = rec.eq() ? 1 : 0;
        BandSet.CompEnabled = rec.comp() ? 1 : 0;
    } else if (input) {
        BandSet.EqEnabled = image.input(channel).eq() ? 1 : 0;
    }
    // Last, because loading can change both a band's availability and its type, which decide the
    // enabling.
    UpdateEnabling();
}

void PanelAgent::StoreBandInImage(int b)
{
    // Nothing is written without an image or with no input or output channel shown.
    ConfigMap* image = BandSet.image();
    const int tag = BandSet.shownChannel();
    const bool output = tag >= 101 && tag <= 100 + kMaxChannels;
    if (!image || !(output || (tag >= 1 && tag <= kMaxChannels)) || b < 1 || b >= kBandCount)
        return;
    const int channel = output ? tag - 100 : tag;
    const BandRecord encoded = encodeBand(BandSet.Band(b), BandSet.IsBypassed(b));
    // The existing record is read first so the frequency it holds is kept; only type, gain, Q and
    // bypass are replaced.
    BandRecord r = output ? image->output(channel).band(b - 1) : image->input(channel).band(b - 1);
    // The frequency reaches the image with the band's command.
    r.type = encoded.type;
    r.gain = encoded.gain;
    r.q = encoded.q;
    r.bypass = encoded.bypass;
    if (output)
        image->output(channel).setBand(b - 1, r);
    else
        image->input(channel).setBand(b - 1, r);
}

void PanelAgent::repaintGraphs()
{
    // No callback set means the repaint request is dropped.
    if (onRepaint)
        onRepaint();
}

// ---- gestures -------------------------------------------------------------------------------

void PanelAgent::focusEntered(int b)
{
    // Moving focus inside the current band's row causes no reselection or change notification.
    if (b == BandSet.CurrentBand())
        return;
    BandSet.SelectBand(b);
    BandSet.BandChanged(b);
}

void PanelAgent::typeChanged(int b)
{
    const auto i = static_cast<std::size_t>(b);
    const std::string name = TypeLists[i]->currentData().toString().toStdString() + typeSuffix(b);
    Coefficient& band = BandSet.Band(b);
    // Picking the current type again does nothing: no redesign, image write or command.
    if (name == band.TypeName())
        return; // the same item picked again
    // The first design keeps frequency, gain and Q with the new type.
    band.Design(name, band.Freq(), band.Gain(), band.Q());
    if (typeHasGain(name)) {
        GainEdits[i]->setText(general(band.Gain()));
        GainEdits[i]->setEnabled(true);
    } else {
        GainEdits[i]->setText("0");
        GainEdits[i]->setEnabled(false);
        // A type without gain is designed again with 0 dB, so a gain left over from the former
        // type does not remain in the band.
        band.Design(name, band.Freq(), 0.0, band.Q());
    }
    UpdateEnabling();
    // The image is written before the notification and the command, so both see the band as
    // stored.
    StoreBandInImage(b);
    BandSet.BandChanged(b);
    BandSet.SendBandParameters(b);
}

void PanelAgent::bypassClicked(int b)
{
    const bool before = BandSet.IsBypassed(b);
    const bool now = BypassChecks[static_cast<std::size_t>(b)]->isChecked();
    BandSet.SetBypass(b, now);
    UpdateEnabling();
    StoreBandInImage(b);
    BandSet.BandChanged(b);
    // BandChanged always runs, but the bypass command is sent only when the state actually
    // changed.
    if (now != before)
        BandSet.SendBandBypass(b);
}

void PanelAgent::designAndSend(int b, double freq, double gain, double q, bool send)
{
    Coefficient& band = BandSet.Band(b);
    // The band's own type is kept; only frequency, gain and Q change.
    band.Design(band.TypeName(), freq, gain, q);
    StoreBandInImage(b);
    BandSet.BandChanged(b);
    if (send)
        BandSet.SendBandParameters(b);
}

void PanelAgent::frequencyEntered(int b)
{
    BandField* field = FreqEdits[static_cast<std::size_t>(b)];
    const Coefficient& band = BandSet.Band(b);
    const double previous = band.Freq();
    // zax::frequencyEntered gets the parsed text (possibly empty) and the previous frequency and
    // returns the value to use.
    const double v = zax::frequencyEntered(fieldNumber(field->text().toStdString()), previous);
    field->setText(general(v));
    field->selectAll();
    // The command is sent only when the value moved by more than 0.00001, so committing an
    // unchanged field just redraws.
    designAndSend(b, v, band.Gain(), band.Q(), std::fabs(v - previous) > 0.00001);
    field->selectAll();
}

void PanelAgent::qEntered(int b)
{
    BandField* field = QEdits[static_cast<std::size_t>(b)];
    const Coefficient& band = BandSet.Band(b);
    const double previous = band.Q();
    const double v = zax::qEntered(fieldNumber(field->text().toStdString()), previous);
    field->setText(general(v));
    designAndSend(b, band.Freq(), band.Gain(), v, std::fabs(v - previous) > 0.00001);
    field->selectAll();
}

void PanelAgent::gainEntered(int b)
{
    BandField* field = GainEdits[static_cast<std::size_t>(b)];
    const Coefficient& band = BandSet.Band(b);
    // A gainless type resets the field to 0 and leaves the band untouched.
    if (!typeHasGain(band.TypeName())) {
        field->setText("0");
        field->selectAll();
        return;
    }
    const double previous = band.Gain();
    // Text that is not a number keeps the previous gain, which then counts as unchanged and sends
    // nothing.
    const double v = fieldNumber(field->text().toStdString()).value_or(previous);
    designAndSend(b, band.Freq(), v, band.Q(), std::fabs(v - previous) > 0.00001);
    // Shows the gain the band holds after the design, not the typed text.
    field->setText(general(band.Gain()));
    field->selectAll();
}

std::optional<double> PanelAgent::stepNumber(BandField* field)
{
    const auto v = fieldNumber(field->text().toStdString());
    // The message is shown only when a handler is set; the empty result is returned either way.
    if (!v && onConversionError)
        onConversionError(tr("“%1”不是有效的浮点数。").arg(field->text()));
    return v;
}

void PanelAgent::frequencyKey(int b, StepKey key)
{
    // Checked here because the graph's key receiver also calls this with any slot.
    if (b < 1 || b >= kBandCount || !FreqEdits[static_cast<std::size_t>(b)])
        return;
    BandField* field = FreqEdits[static_cast<std::size_t>(b)];
    const auto v = stepNumber(field);
    if (!v)
        return;
    const double target = frequencyKeyTarget(*v, key);
    field->setText(general(target));
    const Coefficient& band = BandSet.Band(b);
    // A step always sends, even when the target equals the current value.
    designAndSend(b, target, band.Gain(), band.Q(), true);
    field->selectAll();
}

void PanelAgent::qKey(int b, StepKey key)
{
    if (b < 1 || b >= kBandCount || !QEdits[static_cast<std::size_t>(b)])
        return;
    BandField* field = QEdits[static_cast<std::size_t>(b)];
    const auto v = stepNumber(field);
    if (!v)
        return;
    const double target = qKeyTarget(*v, key);
    field->setText(general(target));
    const Coefficient& band = BandSet.Band(b);
    designAndSend(b, band.Freq(), band.Gain(), target, true);
    field->selectAll();
}

void PanelAgent::gainKey(int b, StepKey key)
{
    if (b < 1 || b >= kBandCount || !GainEdits[static_cast<std::size_t>(b)])
        return;
    BandField* field = GainEdits[static_cast<std::size_t>(b)];
    // A band without gain keeps 0 dB, also when the graph's keys ask for a step.
    if (!typeHasGain(BandSet.Band(b).TypeName()))
        return;
    const auto v = stepNumber(field);
    if (!v)
        return;
    const Coefficient& band = BandSet.Band(b);
    designAndSend(b, band.Freq(), gainKeyTarget(*v, key), band.Q(), true);
    // The field is rewritten from the band after the design, so it shows the band's value rather
    // than the computed target.
    field->setText(general(band.Gain()));
    field->selectAll();
}

} // namespace zax::dsp
