#include "console/ui/ChannelThumbnail.h"

#include "dsp/Curves.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace zax::console {

namespace {
// The bytes of a channel record that decide its curve: the equaliser switch and the band slots.
std::vector<std::uint8_t> curveKey(const ConfigMap& image, ChannelSide side, int channel)
{
    const bool in = side == ChannelSide::Input;
    const std::size_t base = in ? inputRecordOffset(channel) : outputRecordOffset(channel);
    const std::size_t bands = base + (in ? in::bands : out::bands);
    std::vector<std::uint8_t> key(image.bytes.begin() + static_cast<std::ptrdiff_t>(bands),
                                  image.bytes.begin() + static_cast<std::ptrdiff_t>(bands + kBandSlots * kBandRecordSize));
    key.push_back(image.bytes[base + (in ? in::eq : out::eq)]);
    return key;
}
} // namespace

ChannelThumbnail::ChannelThumbnail(const ConfigMap& image, ThumbnailCurves& curves, ChannelSide side, int channel,
                                   QWidget* parent)
    : QWidget(parent), m_image(image), m_curves(curves), m_side(side), m_channel(channel)
{
    setFixedSize(40, 40);
}

void ChannelThumbnail::render()
{
    const qreal dpr = devicePixelRatioF();
    m_picture = QPixmap(size() * dpr);
    m_picture.setDevicePixelRatio(dpr);
    m_picture.fill(Qt::transparent);
    QPainter p(&m_picture);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal W = width(), H = height();
    // A disc that covers the box but for its corners.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(38, 38, 56));
    p.drawPie(QRectF(-7, -7, 53, 53), 0, 360 * 16);
    // The line through the 1001 grid points, +18 dB at y 3 and −18 dB at y 39 of a 40 × 40 box.
    // A device pixel holds some 25 of them: each pixel column keeps its lowest and highest point
    // in their order, so the drawing is the same, narrow notches included, at a fraction of the
    // stroking work.
    const Curve curve = m_curves.ThumbnailCurve(m_image, m_side, m_channel);
    const int columns = std::max(1, int(W * dpr));
    QPolygonF line;
    line.reserve(2 * columns + 2);
    std::size_t i = 0;
    for (int c = 0; c < columns && i < curve.size(); ++c) {
        const std::size_t end = std::min(curve.size(), (static_cast<std::size_t>(c) + 1) * curve.size() / columns);
        std::size_t lo = i, hi = i;
        for (std::size_t j = i; j < end; ++j) {
            if (curve[j] < curve[lo])
                lo = j;
            if (curve[j] > curve[hi])
                hi = j;
        }
        for (const std::size_t j : {std::min(lo, hi), std::max(lo, hi)}) {
            const QPointF pt(j * W * 0.001, (21 - std::max(curve[j], -18.0)) * H * 0.025);
            if (line.isEmpty() || line.back() != pt)
                line << pt;
        }
        i = std::max(end, i + 1);
    }
    const std::size_t last = curve.size() - 1;
    line << QPointF(last * W * 0.001, (21 - std::max(curve[last], -18.0)) * H * 0.025);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(175, 205, 255), 2));
    p.drawPolyline(line);
}

void ChannelThumbnail::paintEvent(QPaintEvent*)
{
    // Drawn again only when the equaliser of the channel changed.
    std::vector<std::uint8_t> key = curveKey(m_image, m_side, m_channel);
    if (key != m_key || m_picture.isNull() || m_picture.devicePixelRatio() != devicePixelRatioF()) {
        m_key = std::move(key);
        render();
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

} // namespace zax::console
