#include "widgets/Accessibility.h"

#include "widgets/LampShape.h"
#include "widgets/TSpeedButtonNoFrame.h"

#include <QAccessibleWidget>
#include <QKeySequence>

namespace zax::widgets {

namespace {

class SpeedButtonAccessible : public QAccessibleWidget {
public:
    explicit SpeedButtonAccessible(TSpeedButtonNoFrame* button) : QAccessibleWidget(button, QAccessible::Button) {}

    TSpeedButtonNoFrame* button() const { return static_cast<TSpeedButtonNoFrame*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (!button()->accessibleName().isEmpty())
            return button()->accessibleName();
        if (!button()->text().isEmpty())
            return button()->text(); // drawn as it is, without mnemonics
        // Most glyph buttons carry no caption: the tooltip is the best name left.
        return button()->toolTip();
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        s.pressed = button()->isDown();
        return s;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& name) override
    {
        if (name == pressAction())
            button()->performClick();
        else
            QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name == pressAction() && !button()->shortcut().isEmpty())
            return {button()->shortcut().toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(name);
    }
};

// A lamp reads as a label named for what it signals ("Link lamp") whose description says whether
// it is lit. The indicator role would fit better, but AT-SPI passes it on as an unknown role,
// which screen readers skip.
class LampAccessible : public QAccessibleWidget {
public:
    explicit LampAccessible(LampShape* lamp) : QAccessibleWidget(lamp, QAccessible::StaticText) {}

    LampShape* lamp() const { return static_cast<LampShape*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description || t == QAccessible::Value)
            return lamp()->lit() ? QStringLiteral("lit") : QStringLiteral("unlit");
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checked = lamp()->lit();
        return s;
    }
};

QAccessibleInterface* customWidgetFactory(const QString& className, QObject* object)
{
    // Qt asks with each class name up the object's hierarchy, most derived first: answering only
    // to these exact names lets a subclass with an interface of its own be served first.
    if (className == QLatin1String(TSpeedButtonNoFrame::staticMetaObject.className()))
        return new SpeedButtonAccessible(static_cast<TSpeedButtonNoFrame*>(object));
    if (className == QLatin1String(LampShape::staticMetaObject.className()))
        return new LampAccessible(static_cast<LampShape*>(object));
    return nullptr;
}

} // namespace

void installAccessibleFactories()
{
    static const bool installed = [] {
        QAccessible::installFactory(&customWidgetFactory);
        return true;
    }();
    (void)installed;
}

} // namespace zax::widgets
