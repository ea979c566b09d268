#include "app/PageScrollArea.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollBar>

namespace zax::app {

PageScrollArea::PageScrollArea(QWidget* page, QWidget* parent) : QScrollArea(parent)
{
    setObjectName(page->objectName() + "Scroll");
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The page fills the window where it fits and keeps its minimum size where it does not.
    setWidgetResizable(true);
    setWidget(page);
    // The scroll area itself takes no focus: Tab goes through to the page's controls.
    setFocusPolicy(Qt::NoFocus);
    // Focus moves reach the window through the application: a control given the keyboard by a
    // shortcut or an assistive client never passes through this widget.
    qApp->installEventFilter(this);
}

void PageScrollArea::keepInView(QWidget* panel)
{
    m_panels.push_back(panel);
}

bool PageScrollArea::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::FocusIn: {
        // A control under the pointer (a fader takes the keyboard on hover) stays where it is.
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && static_cast<QFocusEvent*>(e)->reason() != Qt::MouseFocusReason && widget()
            && widget()->isAncestorOf(w))
            reveal(w);
        break;
    }
    case QEvent::Show:
    case QEvent::Move: {
        // Only the panels: every strip control moves when the strips are laid out.
        for (const QPointer<QWidget>& panel : m_panels)
            if (panel == watched && panel->isVisible())
                reveal(panel);
        break;
    }
    default:
        break;
    }
    return QScrollArea::eventFilter(watched, e);
}

void PageScrollArea::keyPressEvent(QKeyEvent* e)
{
    e->ignore();
}

void PageScrollArea::reveal(QWidget* w)
{
    // The whole control, not only an edit's cursor; no margin: a control already in full view does
    // not move, one partly out comes just in.
    const QRect r(w->mapTo(widget(), QPoint(0, 0)), w->size());
    auto show = [](QScrollBar* bar, int from, int to, int room) {
        if (to - bar->value() > room)
            bar->setValue(to - room);
        if (from < bar->value())
            bar->setValue(from); // one larger than the view shows its beginning
    };
    show(horizontalScrollBar(), r.left(), r.right() + 1, viewport()->width());
    show(verticalScrollBar(), r.top(), r.bottom() + 1, viewport()->height());
}

} // namespace zax::app
