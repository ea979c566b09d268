#include "widgets/LampShape.h"

#include "widgets/Accessibility.h"

#include <QAccessible>
#include <QPainter>

namespace zax::widgets {

LampShape::LampShape(const QColor& colour, QWidget* parent) : QWidget(parent), m_colour(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    installAccessibleFactories();
}

void LampShape::setBrushColor(const QColor& c)
{
    if (c == m_colour)
        return;
    m_colour = c;
    update();
}

bool LampShape::event(QEvent* e)
{
    // Shown or hidden by the header (not merely with its parent): the lamp went on or off. A
    // client that follows the lamp hears of it as a change of its checked state and description.
    if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent state(this, changed);
        QAccessible::updateAccessibility(&state);
        QAccessibleEvent description(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&description);
    }
    return QWidget::event(e);
}

void LampShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(10, 10, 10), 1));
    p.setBrush(m_colour);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace zax::widgets
