#include "console/ui/Fader.h"

#include "console/LevelText.h"
#include "console/ui/LevelEdit.h"
#include "widgets/Accessibility.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QWheelEvent>

namespace zax::console {

namespace {
constexpr int kCapHeight = 43;
constexpr int kCapWidth = 23;
constexpr int kMargin = 4;

// A fader as a client sees it: a slider whose value is its position in tenths of a dB and, as
// text, the level it shows ("-12.0 dB", "Off"). A value set from outside moves the fader as a drag
// does, and what moves it sends.
class FaderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit FaderAccessible(Fader* f) : QAccessibleWidget(f, QAccessible::Slider) {}

    Fader* fader() const { return static_cast<Fader*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            const int p = fader()->value();
            return p <= kFaderMin ? LevelEdit::levelShown(p) : Fader::tr("%1 dB").arg(LevelEdit::levelShown(p));
        }
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return fader()->value(); }
    void setCurrentValue(const QVariant& value) override
    {
        if (fader()->isEnabled())
            fader()->setValue(clampFader(value.toInt()));
    }
    QVariant maximumValue() const override { return fader()->maximum(); }
    QVariant minimumValue() const override { return fader()->minimum(); }
    QVariant minimumStepSize() const override { return fader()->singleStep(); }
};

QAccessibleInterface* faderFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(Fader::staticMetaObject.className()))
        return new FaderAccessible(static_cast<Fader*>(object));
    return nullptr;
}
} // namespace

Fader::Fader(QWidget* parent) : QAbstractSlider(parent)
{
    setOrientation(Qt::Vertical);
    setRange(kFaderMin, kFaderMax);
    setSingleStep(1);
    setPageStep(5);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    static const bool factoryInstalled = [] {
        widgets::installAccessibleFactories();
        QAccessible::installFactory(&faderFactory);
        return true;
    }();
    (void)factoryInstalled;
    // A new value repaints where the cap was and where it is now.
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        const QRect cap = capRect();
        update(m_capShown.isNull() ? rect() : m_capShown.united(cap).adjusted(-1, -1, 1, 1));
        m_capShown = cap;
    });
}

void Fader::setCapLabel(const QString& label)
{
    m_capLabel = label;
    update();
}

int Fader::trackTop() const
{
    return kMargin + kCapHeight / 2;
}

int Fader::trackBottom() const
{
    return height() - kMargin - kCapHeight / 2;
}

QRect Fader::capRect() const
{
    const int span = std::max(1, trackBottom() - trackTop());
    const double f = double(value() - minimum()) / std::max(1, maximum() - minimum());
    const int cy = trackBottom() - int(f * span + 0.5);
    return {(width() - kCapWidth) / 2, cy - kCapHeight / 2, kCapWidth, kCapHeight};
}

int Fader::valueAtY(int y) const
{
    const int span = std::max(1, trackBottom() - trackTop());
    const double f = double(trackBottom() - y) / span;
    return std::clamp(minimum() + int(f * (maximum() - minimum()) + (f >= 0 ? 0.5 : -0.5)), minimum(), maximum());
}

// The slot and its ticks never move: drawn once for every fader of a size and pixel ratio, so a
// value change repaints the cap over a copy.
QPixmap Fader::track() const
{
    const qreal dpr = devicePixelRatioF();
    const QString key = QStringLiteral("zax-fader-track-%1x%2@%3").arg(width()).arg(height()).arg(dpr);
    QPixmap track;
    if (QPixmapCache::find(key, &track))
        return track;
    track = QPixmap(size() * dpr);
    track.setDevicePixelRatio(dpr);
    track.fill(Qt::transparent);
    QPainter p(&track);
    p.setRenderHint(QPainter::Antialiasing);
    const int cx = width() / 2;
    // the slot, with a tick every 6 dB and a stronger one at 0 dB
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 14, 20));
    p.drawRoundedRect(QRectF(cx - 2.5, trackTop() - 2, 5, trackBottom() - trackTop() + 4), 2.5, 2.5);
    const int span = trackBottom() - trackTop();
    for (int db = -72; db <= 12; db += 6) {
        const double f = double(db * 10 - minimum()) / (maximum() - minimum());
        const double y = trackBottom() - f * span;
        p.setPen(QPen(db == 0 ? QColor(0, 200, 200) : QColor(110, 130, 150), 1));
        p.drawLine(QPointF(cx - 12, y), QPointF(cx - 6, y));
        p.drawLine(QPointF(cx + 6, y), QPointF(cx + 12, y));
    }
    p.end();
    QPixmapCache::insert(key, track);
    return track;
}

void Fader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, track());
    p.setRenderHint(QPainter::Antialiasing);
    // the cap: grey, brighter while it has the focus
    const QRect cap = capRect();
    QLinearGradient g(cap.topLeft(), cap.bottomLeft());
    const bool hot = hasFocus();
    g.setColorAt(0, hot ? QColor(235, 240, 245) : QColor(200, 205, 212));
    g.setColorAt(0.5, hot ? QColor(170, 185, 200) : QColor(120, 128, 138));
    g.setColorAt(1, hot ? QColor(225, 232, 240) : QColor(185, 190, 198));
    p.setPen(QPen(QColor(20, 24, 30), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(cap).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    if (hot)
        widgets::paintFocusMark(p, rect());
    p.setPen(QPen(hot ? QColor(0, 255, 255) : QColor(30, 30, 30), 2));
    p.drawLine(QPointF(cap.left() + 3, cap.center().y() + 0.5), QPointF(cap.right() - 2, cap.center().y() + 0.5));
    if (!m_capLabel.isEmpty()) {
        QFont f = font();
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(20, 24, 30));
        p.drawText(cap.adjusted(0, 2, 0, -kCapHeight / 2 - 2), Qt::AlignCenter, m_capLabel);
    }
}

void Fader::resizeEvent(QResizeEvent* e)
{
    QAbstractSlider::resizeEvent(e);
    m_capShown = capRect();
}

void Fader::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageUp:
        setValue(pageUpTarget(value()));
        break;
    case Qt::Key_PageDown:
        setValue(pageDownTarget(value()));
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        break; // the ends of the range are one slip of a key away: these keys do nothing
    case Qt::Key_Up:
    case Qt::Key_Right:
        setValue(value() + 1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Left:
        setValue(value() - 1);
        break;
    default:
        QAbstractSlider::keyPressEvent(e);
        return;
    }
    e->accept();
}

void Fader::wheelEvent(QWheelEvent* e)
{
    const int notches = e->angleDelta().y() / 120;
    if (notches != 0)
        setValue(value() + notches);
    e->accept();
}

void Fader::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore(); // the page's pop-up menu
        return;
    }
    const int y = qRound(e->position().y());
    const QRect cap = capRect();
    // On the cap the fader moves with the mouse from where it was taken; elsewhere the cap jumps.
    m_grabOffset = cap.contains(e->position().toPoint()) ? y - cap.center().y() : 0;
    setSliderDown(true);
    setValue(valueAtY(y - m_grabOffset));
    e->accept();
}

void Fader::mouseMoveEvent(QMouseEvent* e)
{
    if (!isSliderDown())
        return;
    setValue(valueAtY(qRound(e->position().y()) - m_grabOffset));
    e->accept();
}

void Fader::mouseReleaseEvent(QMouseEvent* e)
{
    if (isSliderDown()) {
        setSliderDown(false);
        e->accept();
    }
}

void Fader::enterEvent(QEnterEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    QAbstractSlider::enterEvent(e);
}

} // namespace zax::console
