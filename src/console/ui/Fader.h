#pragma once
// A vertical console fader: positions in tenths of a dB from −720 ("Off") at the bottom to 120 at
// the top. It follows the mouse (a press on the track jumps the cap there), the wheel (one notch one
// tenth) and the keys: arrows one tenth, Page Up and Page Down to the next half decibel, Home and
// End do nothing. Moving the mouse over it gives it the keyboard focus; the cap looks "hot" while
// it has the focus. A value set from outside (accessibility, tests) takes the path of a drag.

#include <QAbstractSlider>
#include <QPixmap>
#include <QString>

namespace zax::console {

class Fader : public QAbstractSlider {
    Q_OBJECT

public:
    explicit Fader(QWidget* parent = nullptr);

    // A label drawn on the cap (the matrix faders show the output they mix).
    void setCapLabel(const QString& label);
    QString capLabel() const { return m_capLabel; }

    QSize sizeHint() const override { return {47, 217}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;

private:
    QRect capRect() const;
    QPixmap track() const;
    int valueAtY(int y) const;
    int trackTop() const;
    int trackBottom() const;

    QString m_capLabel;
    int m_grabOffset = 0; // where on the cap the mouse took it
    QRect m_capShown;     // where the cap was painted last
};

} // namespace zax::console
