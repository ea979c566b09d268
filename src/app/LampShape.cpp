/*
 * Paints the lamp as an antialiased ellipse; setting an unchanged colour schedules no repaint.
 */
#include "app/LampShape.h"

#include <QPainter>

namespace zax::app {

LampShape::LampShape(const QColor& colour, QWidget* parent) : QWidget(parent), m_colour(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LampShape::setBrushColor(const QColor& c)
{
    if (c == m_colour)
        return;
    m_colour = c;
    update();
}

void LampShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(10, 10, 10), 1));
    p.setBrush(m_colour);
    // Inset by half a pixel so that the one-pixel pen lies wholly inside the widget.
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace zax::app
