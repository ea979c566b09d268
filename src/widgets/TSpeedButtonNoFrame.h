#pragma once
// The flat image button of the whole window: it draws nothing but a part of its glyph picture and
// its caption. The glyph holds the button's images side by side (two for header buttons, four for
// strip buttons); a button that is down shows the right half of the glyph. A mouse click takes the
// keyboard focus away from the window before it acts, so an edit in progress ends (its exit
// handler runs) before the button's action. The keyboard reaches it with Tab (never with a click,
// which must not keep the focus); Space or Enter on it then takes the path of a left click, and a
// frame shows which button has the focus. Assistive technology and test clients press it through
// its accessible press action, which takes the same steps as a left click.

#include <QAbstractButton>
#include <QPixmap>

#include <functional>

namespace zax::widgets {

class TSpeedButtonNoFrame : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(int Channel READ channel WRITE setChannel)
    Q_PROPERTY(int Tag READ tag WRITE setTag)
    Q_PROPERTY(int GroupIndex READ groupIndex WRITE setGroupIndex)

public:
    explicit TSpeedButtonNoFrame(QWidget* parent = nullptr);

    // Stored with the button for the handlers shared by several buttons; no behaviour attached.
    int channel() const { return m_channel; }
    void setChannel(int c) { m_channel = c; }
    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }
    // Buttons of one parent with the same non-zero group index latch: a left press puts one down
    // and releases the others, and a press on the button that is down leaves it down.
    int groupIndex() const { return m_groupIndex; }
    void setGroupIndex(int g);
    // Puts a grouped button down and releases the others of its group.
    void latchDown();

    // A left click without a mouse (the accessible press action, Space or Enter): the press, the
    // end of the edit in progress and the click, in the order a mouse press and release over the
    // button take them. A button that has the focus keeps it: the edit in progress ended when the
    // focus came to it. A button that is disabled or not shown cannot be clicked and ignores it.
    void performClick();

    void setGlyph(const QPixmap& glyph);
    // A glyph that carries the caption itself: `caption` is the button's text (what assistive
    // technology reads) and is not painted over the glyph a second time.
    void setCaptionedGlyph(const QPixmap& glyph, const QString& caption);
    const QPixmap& glyph() const { return m_glyph; }

    // When set, it paints the button instead of the glyph and caption.
    void setOnPaint(std::function<void(QPainter&)> f) { m_onPaint = std::move(f); }

    QSize sizeHint() const override;

signals:
    // Every mouse press, left or right, before the button reacts to it.
    void mouseDown(zax::widgets::TSpeedButtonNoFrame* button, Qt::MouseButton which);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void nextCheckState() override;

private:
    // What every press does before the button reacts: it says so, and a left press latches.
    void pressStarted(Qt::MouseButton which);
    // Ends the edit in progress (its exit handler runs) before the click acts.
    void takeFocusFromWindow();

    QPixmap m_glyph;
    bool m_glyphHasCaption = false;
    std::function<void(QPainter&)> m_onPaint;
    int m_channel = 0;
    int m_tag = 0;
    int m_groupIndex = 0;
};

} // namespace zax::widgets
