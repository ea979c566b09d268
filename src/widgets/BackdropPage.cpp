/*
 * Paints a page's background from a cached gradient pixmap that is sized to the page, and paints
 * plates as a translucent fill. The constructor also registers the accessibility factories and
 * sets a light grey text colour for the page's children.
 */
#include "widgets/BackdropPage.h"

#include "widgets/Accessibility.h"
#include "widgets/Artwork.h"

#include <QPainter>

namespace zax::widgets {

BackdropPage::BackdropPage(const char* name, QWidget* parent) : QWidget(parent)
{
    // The fields and lists of every page have the console's interfaces from their first query.
    installAccessibleFactories();
    setObjectName(name);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(192, 192, 192));
    setPalette(pal);
}

void BackdropPage::resizeEvent(QResizeEvent* e)
{
    // Rebuilt on each resize so the gradient spans the new height; paintEvent also rebuilds it if
    // a paint arrives before any resize.
    m_body = bodyPicture(size());
    QWidget::resizeEvent(e);
}

void BackdropPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_body.size() != size())
        m_body = bodyPicture(size());
    p.drawPixmap(0, 0, m_body);
}

TintPlate::TintPlate(const char* name, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
}

void TintPlate::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(44, 57, 74, 200));
}

} // namespace zax::widgets
