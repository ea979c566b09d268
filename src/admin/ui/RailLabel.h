#pragma once
// A voltage label of the monitor page: it shows a rail's reading, and a click (or Space or Enter
// while it has the focus, or the press action of assistive technology) charts that rail.
// Assistive technology reads it as a button named for its rail, with the reading as its
// description and the checked state while its rail is the one charted.

#include <QLabel>

namespace zax::admin {

class RailLabel : public QLabel {
    Q_OBJECT

public:
    RailLabel(int row, QWidget* parent);

    int row() const { return m_row; }
    bool charted() const { return m_charted; }
    void setCharted(bool on) { m_charted = on; }
    // Shows a reading; assistive technology hears it as the description.
    void setReading(const QString& text);

    // What a click does.
    void click() { emit clicked(m_row); }

signals:
    void clicked(int row);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int m_row = 0;
    bool m_charted = false;
};

} // namespace zax::admin
