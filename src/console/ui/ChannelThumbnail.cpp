#include "console/ui/ChannelThumbnail.h"

#include "dsp/Curves.h"

#include <QPainter>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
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

// The dark disc behind every curve: one picture for all thumbnails of a size and pixel ratio.
QPixmap disc(QSize size, qreal dpr)
{
    const QString key = QStringLiteral("zax-thumbnail-disc-%1x%2@%3").arg(size.width()).arg(size.height()).arg(dpr);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = QPixmap(size * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // A disc that covers the box but for its corners.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(38, 38, 56));
    p.drawPie(QRectF(-7, -7, 53, 53), 0, 360 * 16);
    p.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

// Leaves out the points of a line that lie within `tolerance` of the line through their
// neighbours kept (Douglas-Peucker): a smooth stretch of the curve becomes a few segments, a peak
// or a notch keeps its tip. The pen then strokes a tenth of the joins for the same picture.
QPolygonF simplified(const QPolygonF& line, qreal tolerance)
{
    if (line.size() < 3)
        return line;
    std::vector<bool> keep(static_cast<std::size_t>(line.size()), false);
    keep.front() = keep.back() = true;
    std::vector<std::pair<qsizetype, qsizetype>> spans{{0, line.size() - 1}};
    while (!spans.empty()) {
        const auto [a, b] = spans.back();
        spans.pop_back();
        const QPointF d = line[b] - line[a];
        const qreal length = std::hypot(d.x(), d.y());
        qreal worst = -1;
        qsizetype at = -1;
        for (qsizetype i = a + 1; i < b; ++i) {
            const QPointF v = line[i] - line[a];
            const qreal off = length > 0 ? std::abs(d.x() * v.y() - d.y() * v.x()) / length : std::hypot(v.x(), v.y());
            if (off > worst) {
                worst = off;
                at = i;
            }
        }
        if (at >= 0 && worst > tolerance) {
            keep[static_cast<std::size_t>(at)] = true;
            spans.push_back({a, at});
            spans.push_back({at, b});
        }
    }
    QPolygonF out;
    for (qsizetype i = 0; i < line.size(); ++i)
        if (keep[static_cast<std::size_t>(i)])
            out << line[i];
    return out;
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
    m_picture = disc(size(), dpr);
    QPainter p(&m_picture);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal W = width(), H = height();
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
    // A tenth of a device pixel off the full line is a difference no one sees.
    p.drawPolyline(simplified(line, 0.1 / dpr));
}

void ChannelThumbnail::refresh()
{
    std::vector<std::uint8_t> key = curveKey(m_image, m_side, m_channel);
    if (key == m_asked && !m_picture.isNull())
        return;
    m_asked = std::move(key);
    update();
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
