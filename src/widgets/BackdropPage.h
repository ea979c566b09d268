#pragma once
// A page below the header bar: the body picture across the page, with tinted plates behind the
// groups of controls (the framing bevels). Pages of their own derive from it.

#include <QFrame>
#include <QPixmap>
#include <QWidget>

namespace zax::widgets {

class BackdropPage : public QWidget {
public:
    BackdropPage(const char* name, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QPixmap m_body;
};

// A translucent plate in the page colour, RGB(44, 57, 74) at alpha 200, behind a group of controls.
class TintPlate : public QFrame {
public:
    TintPlate(const char* name, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace zax::widgets
