#include "widgets/StatusLine.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace zax::widgets {

namespace {

// A notification whose name is the message, so that a reader speaks the news itself; the
// description says what the object is.
class StatusLineAccessible : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(StatusLine* line) : QAccessibleWidget(line, QAccessible::Notification) {}

    StatusLine* line() const { return static_cast<StatusLine*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return line()->message().isEmpty() ? StatusLine::tr("状态") : line()->message();
        if (t == QAccessible::Description)
            return StatusLine::tr("状态栏");
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }
};

QAccessibleInterface* statusLineFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(StatusLine::staticMetaObject.className()))
        return new StatusLineAccessible(static_cast<StatusLine*>(object));
    return nullptr;
}

} // namespace

StatusLine::StatusLine(QWidget* parent) : QLabel(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(&statusLineFactory);
        return true;
    }();
    (void)installed;
    setTextFormat(Qt::PlainText); // messages may carry a device's name
    setWordWrap(true);
}

void StatusLine::announce(const QString& message)
{
    if (message.isEmpty()) {
        // Cleared quietly: nothing happened that a reader should hear.
        if (!text().isEmpty()) {
            setText(QString());
        }
        return;
    }
    const bool same = message == text();
    setText(message);
    if (same) {
        // The label sends nothing for an unchanged text; the news is new all the same.
        QAccessibleEvent renamed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
    if (isVisible()) {
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

} // namespace zax::widgets
