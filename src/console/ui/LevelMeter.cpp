/*
 * Paints a strip header's level meter and keeps its accessible description in step with the
 * levels. setLevels stores new values and repaints, and the bars themselves come from meterRects.
 */
#include "console/ui/LevelMeter.h"

#include "console/MeterBars.h"

#include <QPainter>

namespace zax::console {

namespace {
QColor colourOf(MeterColour c)
{
    switch (c) {
    case MeterColour::Background:
        return {70, 92, 121};
    case MeterColour::Green:
        return {0, 255, 0};
    case MeterColour::Yellow:
        return {255, 255, 0};
    case MeterColour::Red:
        return {255, 0, 0};
    }
    // A colour value outside the switch gives an invalid QColor.
    return {};
}
} // namespace

LevelMeter::LevelMeter(QWidget* parent) : QWidget(parent), m_meter(kIdleMeter), m_reduction(kNoReduction)
{
    // Opaque painting is declared because paintEvent fills the whole rectangle first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LevelMeter::setLevels(int meter, int reduction)
{
    // Unchanged levels cost no repaint and no description update.
    if (meter == m_meter && reduction == m_reduction)
        return;
    m_meter = meter;
    m_reduction = reduction;
    // A meter on a page nobody sees tells no one; it describes its levels when it is shown.
    if (isVisible())
        describeLevels();
    update();
}

void LevelMeter::describeLevels()
{
    const QString text = m_reduction > kNoReduction ? tr("电平 %1，增益衰减 %2").arg(m_meter).arg(m_reduction)
                                                    : tr("电平 %1").arg(m_meter);
    // The description is set only when its text changes.
    if (accessibleDescription() != text)
        setAccessibleDescription(text);
}

void LevelMeter::showEvent(QShowEvent* e)
{
    // Catches up on levels that were set while the meter was hidden.
    describeLevels();
    QWidget::showEvent(e);
}

void LevelMeter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(70, 92, 121));
    for (const MeterRect& r : meterRects(width(), height(), m_meter, m_reduction)) {
        // Empty or inverted rectangles from meterRects are skipped.
        if (r.right > r.left && r.bottom > r.top)
            p.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), colourOf(r.colour));
    }
}

} // namespace zax::console
