#include "widgets/WheelRouting.h"

#include <QApplication>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

#include <cstdlib>

namespace zax::widgets {

namespace {

QPointer<QWidget>& wheelHolder()
{
    static QPointer<QWidget> holder;
    return holder;
}

// Sees every wheel event of the application before its receiver does, and takes those over its
// window that belong to a holder or to the focused field.
class WheelRouter : public QObject {
public:
    explicit WheelRouter(QWidget* window) : QObject(window), m_window(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::Wheel)
            return false;
        auto* receiver = qobject_cast<QWidget*>(watched);
        if (!receiver || receiver->window() != m_window)
            return false;
        auto* wheel = static_cast<QWheelEvent*>(e);

        QWidget* holder = wheelHolder();
        if (holder && holder->window() == m_window && holder->isVisible()) {
            if (receiver == holder)
                return false; // its own turn, delivered as usual
            const QPointF at = holder->mapFromGlobal(wheel->globalPosition());
            QWheelEvent moved(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                              wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
            QCoreApplication::sendEvent(holder, &moved);
            return true;
        }

        QWidget* focus = QApplication::focusWidget();
        auto* field = dynamic_cast<WheelStepped*>(focus);
        if (!field || focus->window() != m_window || !focus->isEnabled() || !focus->isVisible())
            return false;
        const int dy = wheel->angleDelta().y();
        if (dy == 0)
            return false;
        // Fine-grained wheels send parts of a notch: they add up to one step per notch.
        if (focus != m_lastField)
            m_pending = 0;
        m_lastField = focus;
        m_pending += dy;
        for (; std::abs(m_pending) >= 120; m_pending -= m_pending > 0 ? 120 : -120)
            field->wheelStep(m_pending > 0);
        wheel->accept();
        return true;
    }

private:
    QWidget* m_window;
    QPointer<QWidget> m_lastField;
    int m_pending = 0;
};

} // namespace

void routeWheelToFocus(QWidget* window)
{
    new WheelRouter(window);
}

void grabWheel(QWidget* holder)
{
    wheelHolder() = holder;
}

void releaseWheel(QWidget* holder)
{
    if (wheelHolder() == holder)
        wheelHolder() = nullptr;
}

} // namespace zax::widgets
