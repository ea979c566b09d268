#include "widgets/Accessibility.h"

#include "widgets/LampShape.h"
#include "widgets/TSpeedButtonNoFrame.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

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
            return lamp()->lit() ? LampShape::tr("亮") : LampShape::tr("灭");
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checked = lamp()->lit();
        return s;
    }
};


constexpr const char* kShowsText = "zaxShowsText";

// A label that shows a value keeps its name ("Device name"); the text it shows is its value.
class LabelTextAccessible : public QAccessibleWidget {
public:
    explicit LabelTextAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QLabel* label() const { return static_cast<QLabel*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return label()->accessibleName().isEmpty() ? label()->text() : label()->accessibleName();
        case QAccessible::Value:
            return label()->text();
        case QAccessible::Description:
            return label()->accessibleDescription().isEmpty() ? label()->text() : label()->accessibleDescription();
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

// A list's choice as a client makes it: the list is named by its label, its value is the item
// shown, and setting the value (the item's index) or selecting an item of its pop-up list while
// it is closed chooses that item along the path of a user's choice (`activated`).
class ComboAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox)
    {
        addControllingSignal(QStringLiteral("activated(int)"));
        watchPopupSelection(combo);
    }

    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

    // What a user's choice does: the item is shown and the list says it was activated.
    static void choose(QComboBox* combo, int index)
    {
        if (index < 0 || index >= combo->count() || !combo->isEnabled())
            return;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        emit combo->textActivated(combo->itemText(index));
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return combo()->currentText();
        if (t == QAccessible::Description && combo()->accessibleDescription().isEmpty())
            return combo()->accessibleName();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view()->isVisible();
        return s;
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == combo()->view() ? 0 : -1;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == showMenuAction() || name == pressAction())
            combo()->showPopup();
    }

    QVariant currentValue() const override { return combo()->currentIndex(); }
    void setCurrentValue(const QVariant& value) override { choose(combo(), value.toInt()); }
    QVariant maximumValue() const override { return std::max(0, combo()->count() - 1); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    static void watchPopupSelection(QComboBox* combo)
    {
        if (combo->property("zaxWatchesSelection").toBool() || !combo->view() || !combo->view()->selectionModel())
            return;
        combo->setProperty("zaxWatchesSelection", true);
        QAbstractItemView* view = combo->view();
        QPointer<QComboBox> guard(combo);
        QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, combo,
                         [guard, view](const QItemSelection& selected) {
                             // While the list is open, the combo box takes the user's choice itself.
                             if (!guard || view->isVisible() || selected.indexes().isEmpty())
                                 return;
                             const int row = selected.indexes().first().row();
                             if (row != guard->currentIndex())
                                 choose(guard, row);
                         });
    }
};

// A text field as a client sees it. A text set from outside (the value, or an edit of its
// characters) is followed by Enter, as if typed: the field commits it along its own path, and a
// field that refuses it shows what the device holds again. Fields of dialogs keep the text until
// the user confirms the dialog.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText)
    {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shownText();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        setFromOutside(text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !edit()->isReadOnly();
        s.readOnly = edit()->isReadOnly();
        s.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        s.selectableText = true;
        return s;
    }

    // QAccessibleTextInterface
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index == 0 && edit()->hasSelectedText()) {
            *start = edit()->selectionStart();
            *end = *start + edit()->selectedText().size();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { edit()->deselect(); }
    void setSelection(int, int start, int end) override { edit()->setSelection(start, end - start); }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int start, int end) const override { return shownText().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(shownText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }

    // QAccessibleEditableTextInterface
    void deleteText(int start, int end) override { setFromOutside(edit()->text().remove(start, end - start)); }
    void insertText(int offset, const QString& text) override { setFromOutside(edit()->text().insert(offset, text)); }
    void replaceText(int start, int end, const QString& text) override
    {
        setFromOutside(edit()->text().replace(start, end - start, text));
    }

private:
    // A password field never says what it holds.
    QString shownText() const
    {
        return edit()->echoMode() == QLineEdit::Normal ? edit()->text() : QString(edit()->text().size(), QChar('*'));
    }

    void setFromOutside(const QString& text)
    {
        QLineEdit* e = edit();
        if (e->isReadOnly() || !e->isEnabled())
            return;
        e->setText(text.left(e->maxLength()));
        e->setModified(true);
        if (qobject_cast<QDialog*>(e->window()))
            return;
        // Enter, as the keyboard gives it: the field's own key handling (or its owner's filter)
        // commits. A field that leaves Enter unhandled must not pass it on to its window.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        EnterStop stop(e);
        QCoreApplication::sendEvent(e, &press);
        QCoreApplication::sendEvent(e, &release);
    }

    // Stops the synthetic Enter at the field: an ignored key event would travel up to its parents.
    class EnterStop : public QObject {
    public:
        explicit EnterStop(QLineEdit* edit) : m_parent(edit->parentWidget())
        {
            if (m_parent)
                m_parent->installEventFilter(this);
        }
        ~EnterStop() override
        {
            if (m_parent)
                m_parent->removeEventFilter(this);
        }

    protected:
        bool eventFilter(QObject*, QEvent* e) override
        {
            return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
        }

    private:
        QPointer<QWidget> m_parent;
    };
};

QAccessibleInterface* customWidgetFactory(const QString& className, QObject* object)
{
    // Qt asks with each class name up the object's hierarchy, most derived first: answering only
    // to these exact names lets a subclass with an interface of its own be served first.
    if (className == QLatin1String(TSpeedButtonNoFrame::staticMetaObject.className()))
        return new SpeedButtonAccessible(static_cast<TSpeedButtonNoFrame*>(object));
    if (className == QLatin1String(LampShape::staticMetaObject.className()))
        return new LampAccessible(static_cast<LampShape*>(object));
    if (className == QLatin1String("QLabel") && object->property(kShowsText).toBool())
        return new LabelTextAccessible(static_cast<QLabel*>(object));
    if (className == QLatin1String("QComboBox"))
        return new ComboAccessible(static_cast<QComboBox*>(object));
    // The line edits inside composite controls (spin boxes, editable lists) keep Qt's interface.
    if (className == QLatin1String("QLineEdit")) {
        QObject* owner = object->parent();
        if (qobject_cast<QAbstractSpinBox*>(owner) || qobject_cast<QComboBox*>(owner))
            return nullptr;
        return new LineEditAccessible(static_cast<QLineEdit*>(object));
    }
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

void paintFocusMark(QPainter& p, const QRect& r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(QPen(QColor(255, 230, 0), 1, Qt::DotLine));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.restore();
}

QWidget* firstTabStopIn(QWidget* container)
{
    if (!container)
        return nullptr;
    for (QWidget* w = container->nextInFocusChain(); w && w != container; w = w->nextInFocusChain()) {
        if (container->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !w->focusProxy())
            return w;
    }
    return nullptr;
}

void exposeLabelText(QWidget* label)
{
    installAccessibleFactories();
    label->setProperty(kShowsText, true);
    // An interface made before (naming a label makes one when a client listens) is made again.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace zax::widgets
