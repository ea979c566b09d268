#pragma once
// A small round status lamp of the header bar: an ellipse filled with its brush colour. A lamp is
// lit while it is shown and unlit while hidden; assistive technology reads that state from the
// lamp's accessible description ("lit" / "unlit"), which a hidden lamp still reports.

#include <QColor>
#include <QWidget>

namespace zax::widgets {

class LampShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool lit READ lit)

public:
    LampShape(const QColor& colour, QWidget* parent);

    QColor brushColor() const { return m_colour; }
    void setBrushColor(const QColor& c);

    // Shown, whether or not its parent is: the header hides an unlit lamp.
    bool lit() const { return !isHidden(); }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_colour;
};

} // namespace zax::widgets
