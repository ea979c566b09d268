#include "console/ui/ChannelThumbnail.h"

#include "dsp/Curves.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zax::console {

ChannelThumbnail::ChannelThumbnail(const ConfigMap& image, ThumbnailCurves& curves, ChannelSide side, int channel,
                                   QWidget* parent)
    : QWidget(parent), m_image(image), m_curves(curves), m_side(side), m_channel(channel)
{
    setFixedSize(40, 40);
}

void ChannelThumbnail::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal W = width(), H = height();
    // A disc that covers the box but for its corners.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(38, 38, 56));
    p.drawPie(QRectF(-7, -7, 53, 53), 0, 360 * 16);
    const Curve& curve = m_curves.ThumbnailCurve(m_image, m_side, m_channel);
    QPainterPath path;
    for (std::size_t i = 0; i < curve.size(); ++i) {
        const QPointF pt(i * W * 0.001, (21 - std::max(curve[i], -18.0)) * H * 0.025);
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(175, 205, 255), 2));
    p.drawPath(path);
}

} // namespace zax::console
