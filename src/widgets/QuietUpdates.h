#pragma once
// Setters that stay silent when nothing changes, or when nobody can see the widget. Qt sends an
// accessibility event for every accessible description or memo text it is given, equal or not,
// shown or not; the device's status arrives every second with readings that mostly stay the same
// and pages that are not in front, and a screen reader would hear each of them.

#include <QEvent>
#include <QObject>
#include <QPlainTextEdit>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace zax::widgets {

inline void setDescriptionIfChanged(QWidget* w, const QString& description)
{
    if (w->accessibleDescription() != description)
        w->setAccessibleDescription(description);
}

// The memo keeps its scroll position: nothing is replaced when the text is the same.
inline void setPlainTextIfChanged(QPlainTextEdit* memo, const QString& text)
{
    if (memo->toPlainText() != text)
        memo->setPlainText(text);
}

namespace detail {
inline constexpr const char* kPendingDescription = "zaxPendingDescription";

// Gives a widget the description it was last handed when it is shown.
class PendingDescriptions : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            if (auto* w = qobject_cast<QWidget*>(watched))
                setDescriptionIfChanged(w, w->property(kPendingDescription).toString());
        }
        return false;
    }
};
} // namespace detail

// Describes a reading on a page that may be hidden: at once when the widget is shown, else when it
// is shown next.
inline void describeWhenShown(QWidget* w, const QString& description)
{
    static detail::PendingDescriptions pending;
    if (!w->property(detail::kPendingDescription).isValid())
        w->installEventFilter(&pending);
    w->setProperty(detail::kPendingDescription, description);
    if (w->isVisible())
        setDescriptionIfChanged(w, description);
}

} // namespace zax::widgets
