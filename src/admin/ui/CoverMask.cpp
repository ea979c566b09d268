/*
 * Keeps a pressable cover over the console page while it is locked. The constructor parents the
 * cover to the page's parent, watches the page through an event filter and starts hidden.
 * setLocked records the state, disables or enables the page and calls follow, which places, raises
 * and shows or hides the cover. The filter calls follow whenever the page shows, hides, moves or
 * resizes.
 */
#include "admin/ui/CoverMask.h"

#include <QEvent>
#include <QPainter>

namespace zax::admin {

CoverMask::CoverMask(QWidget* consolePage)
    : QAbstractButton(consolePage->parentWidget() ? consolePage->parentWidget() : consolePage), m_console(consolePage)
{
    setObjectName("imgMask");
    setAccessibleName(tr("控制台已锁定"));
    setAccessibleDescription(tr("按下后输入管理密码，解锁控制台"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ForbiddenCursor);
    consolePage->installEventFilter(this);
    hide();
}

void CoverMask::setLocked(bool locked)
{
    m_locked = locked;
    // m_console is a QPointer and turns null once the page is destroyed, so both steps then skip
    // it.
    if (m_console)
        m_console->setEnabled(!locked);
    follow();
}

void CoverMask::follow()
{
    if (!m_console)
        return;
    const bool show = m_locked && !m_console->isHidden();
    if (show) {
        // As a sibling, the page's geometry is already in the shared parent's coordinates; as a
        // child, the cover takes the page's own rect.
        setGeometry(parentWidget() == m_console ? m_console->rect() : m_console->geometry());
        // Raising keeps the cover above the page among its siblings, so clicks land on the cover.
        raise();
    }
    setVisible(show);
}

bool CoverMask::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_console) {
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            follow();
            break;
        default:
            break;
        }
    }
    // The filter only observes: every event still reaches the page.
    return QAbstractButton::eventFilter(watched, e);
}

void CoverMask::paintEvent(QPaintEvent*)
{
    // Picture-less: the console shows through; only keyboard focus is drawn.
    if (hasFocus()) {
        QPainter p(this);
        p.setPen(QPen(QColor(0, 200, 200), 2, Qt::DashLine));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

} // namespace zax::admin
