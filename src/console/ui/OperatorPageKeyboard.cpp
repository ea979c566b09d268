// The operator page from the keyboard: its Tab stops, the F6 areas, and the panels that take the
// focus when opened from the keyboard and hide the controls they cover from Tab.

#include "console/ui/Fader.h"
#include "console/ui/LevelEdit.h"
#include "console/ui/MatrixPanel.h"
#include "console/ui/OperatorPage.h"
#include "widgets/Accessibility.h"
#include "widgets/TSpeedButtonNoFrame.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>
#include <optional>

namespace zax::console {

// Maps a tab entry to the control it stands for. Master entries read the page's master members,
// and every other entry reads a strip. A stop that the area has no control for gives nullptr:
// GainRange in Master, or PresetName on a strip.
QWidget* OperatorPage::tabStopWidget(const TabEntry& t) const
{
    if (t.area == FocusArea::Master) {
        switch (t.stop) {
        case TabStop::PresetName: return m_lblPresetName;
        case TabStop::Mute: return m_masterMute;
        case TabStop::Level: return m_masterLevel;
        case TabStop::Fader: return m_masterFader;
        default: return nullptr;
        }
    }
    // Only Inputs picks the input strip. Any other area that reaches this line reads the output
    // strip of that channel.
    const StripControls& s = t.area == FocusArea::Inputs ? input(t.channel) : output(t.channel);
    switch (t.stop) {
    case TabStop::GainRange: return s.gainLabel;
    case TabStop::Dsp: return s.dsp;
    case TabStop::Eq: return s.eq;
    case TabStop::Comp: return s.comp;
    case TabStop::Matrix: return s.matrix;
    case TabStop::Invert: return s.invert;
    case TabStop::Noise: return s.noise;
    case TabStop::Mute: return s.mute;
    case TabStop::Level: return s.level;
    case TabStop::Fader: return s.fader;
    case TabStop::Name: return s.name;
    case TabStop::PresetName: return nullptr;
    }
    return nullptr;
}

// Null when there is no detail service, or when it is not a QWidget.
QWidget* OperatorPage::detailWidget() const
{
    return dynamic_cast<QWidget*>(m_services.detail);
}

QWidget* OperatorPage::openPanel() const
{
    // When both panels are visible, the matrix counts as the open one.
    if (m_matrix && m_matrix->isVisible())
        return m_matrix;
    QWidget* detail = detailWidget();
    return detail && detail->isVisible() ? detail : nullptr;
}

bool OperatorPage::panelOpen() const
{
    return openPanel() != nullptr;
}

// Panels are checked before the tab order, so a control inside a panel always reports Panel. The
// detail panel matches itself, but the matrix matches only its descendants. The tab-order search
// ignores visibility.
std::optional<FocusArea> OperatorPage::areaOf(const QWidget* w) const
{
    if (!w)
        return std::nullopt;
    QWidget* detail = detailWidget();
    if ((m_matrix && m_matrix->isAncestorOf(w)) || (detail && (detail == w || detail->isAncestorOf(w))))
        return FocusArea::Panel;
    for (const TabEntry& t : tabOrder())
        if (tabStopWidget(t) == w)
            return t.area;
    return std::nullopt;
}

// Panel gives the first tab stop inside the open panel. Any other area gives its first entry in
// tab order that is visible, enabled and takes Tab focus, so controls set to NoFocus by
// updateCoveredControls are skipped.
QWidget* OperatorPage::areaEntry(FocusArea area) const
{
    if (area == FocusArea::Panel) {
        QWidget* panel = openPanel();
        return panel ? widgets::firstTabStopIn(panel) : nullptr;
    }
    for (const TabEntry& t : tabOrder()) {
        QWidget* w = tabStopWidget(t);
        if (t.area == area && w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

void OperatorPage::updateCoveredControls()
{
    QList<QRect> covers;
    // Only panels that are direct children of the page are used, because their geometry is then in
    // the same page coordinates as the rectangles mapped below.
    for (QWidget* panel : {static_cast<QWidget*>(m_matrix), detailWidget()})
        if (panel && panel->isVisible() && panel->parentWidget() == this)
            covers << panel->geometry();
    for (const TabEntry& t : tabOrder()) {
        QWidget* w = tabStopWidget(t);
        if (!w)
            continue;
        // The policy the control has while nothing covers it, kept from the first time.
        QVariant own = w->property("zaxTabPolicy");
        // The policy is saved before the first override, so uncovering can restore it later. If
        // this happened after setting NoFocus, NoFocus would be saved as the control's own policy.
        if (!own.isValid()) {
            own = static_cast<int>(w->focusPolicy());
            w->setProperty("zaxTabPolicy", own);
        }
        const QRect r(w->mapTo(this, QPoint(0, 0)), w->size());
        // Any overlap at all, even a single pixel, takes the control out of Tab.
        const bool covered = std::any_of(covers.begin(), covers.end(), [&](const QRect& c) { return c.intersects(r); });
        w->setFocusPolicy(covered ? Qt::NoFocus : static_cast<Qt::FocusPolicy>(own.toInt()));
    }
}

// Escape that no control of a panel took closes it; a panel that closes with the focus inside
// hands the focus back to the button that opened it.
bool OperatorPage::panelEvent(QWidget* panel, QEvent* e)
{
    // Escape carrying a modifier is not handled here. A plain Escape closes the channel panels and
    // is consumed.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
        closeChannelPanels();
        return true;
    }
    if (e->type() == QEvent::Hide) {
        QWidget* focused = QApplication::focusWidget();
        // Every panel other than the matrix hands the focus back to the DSP opener.
        TSpeedButtonNoFrame* opener = panel == m_matrix ? m_matrixOpener : m_dspOpener;
        if (focused && panel->isAncestorOf(focused) && opener && opener->isVisible())
            opener->setFocus(Qt::OtherFocusReason);
    }
    // Returns false, so the Hide event and all other events still reach the panel.
    return false;
}

StripControls& OperatorPage::strip(const StripRef& ref)
{
    auto& strips = ref.kind == StripKind::Input ? m_inputs : m_outputs;
    // Channels are 1-based, so channel 1 is element 0. at() throws std::out_of_range for channel 0
    // or for a channel past the array.
    return strips.at(static_cast<std::size_t>(ref.channel - 1));
}

} // namespace zax::console
