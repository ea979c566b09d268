#pragma once
// A page that is wider or taller than the window scrolls beneath it. What takes the keyboard
// (Tab, a shortcut, an assistive client) is scrolled into view, and so is a panel that opens over
// the page; what the pointer already rests on is not moved, so hovering never scrolls.

#include <QPointer>
#include <QScrollArea>

#include <vector>

namespace zax::app {

class PageScrollArea : public QScrollArea {
    Q_OBJECT

public:
    PageScrollArea(QWidget* page, QWidget* parent = nullptr);

    // `panel` (a child of the page) is scrolled into view whenever it is shown or moved while shown.
    void keepInView(QWidget* panel);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Keys the page's controls leave alone (Home and End on a fader) go on to the window as they
    // always did; they never scroll the page behind the user's back.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void reveal(QWidget* w);

    std::vector<QPointer<QWidget>> m_panels;
};

} // namespace zax::app
