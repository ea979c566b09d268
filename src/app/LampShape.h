#pragma once
// A small round status lamp of the header bar: an ellipse filled with its brush colour.

#include <QColor>
#include <QWidget>

namespace zax::app {

class LampShape : public QWidget {
public:
    LampShape(const QColor& colour, QWidget* parent);

    QColor brushColor() const { return m_colour; }
    void setBrushColor(const QColor& c);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_colour;
};

} // namespace zax::app
