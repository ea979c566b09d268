#include "widgets/TSpeedButtonNoFrame.h"

#include "widgets/Accessibility.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace zax::widgets {

TSpeedButtonNoFrame::TSpeedButtonNoFrame(QWidget* parent) : QAbstractButton(parent)
{
    // Tab reaches the button; a click does not give it the focus (the focus it takes away stays
    // with nobody, as before the keyboard could reach it).
    setFocusPolicy(Qt::TabFocus);
    installAccessibleFactories();
}

void TSpeedButtonNoFrame::setGroupIndex(int g)
{
    m_groupIndex = g;
    setCheckable(g != 0);
}

void TSpeedButtonNoFrame::setGlyph(const QPixmap& glyph)
{
    m_glyph = glyph;
    m_glyphHasCaption = false;
    update();
}

void TSpeedButtonNoFrame::setCaptionedGlyph(const QPixmap& glyph, const QString& caption)
{
    setGlyph(glyph);
    m_glyphHasCaption = true;
    setText(caption);
}

QSize TSpeedButtonNoFrame::sizeHint() const
{
    if (m_glyph.isNull())
        return {45, 45};
    const QSizeF s = m_glyph.deviceIndependentSize();
    return {qRound(s.width() / 2), qRound(s.height())};
}

void TSpeedButtonNoFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_onPaint) {
        m_onPaint(p);
        if (hasFocus())
            paintFocusMark(p, rect());
        return;
    }
    if (!m_glyph.isNull()) {
        const qreal dpr = m_glyph.devicePixelRatio();
        const QSizeF size = m_glyph.deviceIndependentSize();
        // No frame, focus rectangle or hover effect; a disabled button draws like an up one.
        if (isDown() || isChecked()) {
            const qreal half = size.width() / 2;
            p.drawPixmap(QRectF(0, 0, half, size.height()), m_glyph,
                         QRectF(half * dpr, 0, half * dpr, size.height() * dpr));
        } else {
            const qreal w = std::min<qreal>(width(), size.width());
            const qreal h = std::min<qreal>(height(), size.height());
            p.drawPixmap(QRectF(0, 0, w, h), m_glyph, QRectF(0, 0, w * dpr, h * dpr));
        }
    }
    // Painted a second time, in another font and at another pixel ratio, the caption looked doubled.
    if (!text().isEmpty() && !(m_glyphHasCaption && !m_glyph.isNull())) {
        p.setFont(font());
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    if (hasFocus())
        paintFocusMark(p, rect());
}

void TSpeedButtonNoFrame::pressStarted(Qt::MouseButton which)
{
    emit mouseDown(this, which);
    if (m_groupIndex != 0 && which == Qt::LeftButton)
        latchDown();
}

void TSpeedButtonNoFrame::takeFocusFromWindow()
{
    // A button reached by the keyboard keeps the focus: the edit it came from has already ended.
    if (QWidget* focused = window()->focusWidget(); focused && focused != this)
        focused->clearFocus();
}

void TSpeedButtonNoFrame::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
        && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!e->isAutoRepeat())
            performClick();
        e->accept();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void TSpeedButtonNoFrame::keyReleaseEvent(QKeyEvent* e)
{
    // The click happened on the press; the base would click again on the release of Space.
    if (e->key() == Qt::Key_Space) {
        e->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(e);
}

void TSpeedButtonNoFrame::performClick()
{
    // A mouse reaches neither a disabled nor a hidden button; a client must not either (the
    // monitor button, for one, is hidden while the device has no monitor).
    if (!isEnabled() || !isVisible())
        return;
    pressStarted(Qt::LeftButton);
    takeFocusFromWindow();
    click();
}

void TSpeedButtonNoFrame::mousePressEvent(QMouseEvent* e)
{
    pressStarted(e->button());
    QAbstractButton::mousePressEvent(e);
}

void TSpeedButtonNoFrame::nextCheckState()
{
    if (m_groupIndex == 0)
        QAbstractButton::nextCheckState();
    else
        latchDown();
}

void TSpeedButtonNoFrame::latchDown()
{
    setChecked(true);
    if (!parentWidget())
        return;
    for (auto* other : parentWidget()->findChildren<TSpeedButtonNoFrame*>(Qt::FindDirectChildrenOnly)) {
        if (other != this && other->m_groupIndex == m_groupIndex)
            other->setChecked(false);
    }
}

void TSpeedButtonNoFrame::mouseReleaseEvent(QMouseEvent* e)
{
    // A release over a pressed button is a click: end the edit in progress first.
    if (e->button() == Qt::LeftButton && isDown() && hitButton(e->position().toPoint()))
        takeFocusFromWindow();
    QAbstractButton::mouseReleaseEvent(e);
}

} // namespace zax::widgets
