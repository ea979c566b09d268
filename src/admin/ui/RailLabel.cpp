/*
 * Gives the rail label its click behaviour and its accessibility interface. A left mouse press, or
 * Space, Return or Enter, calls click(), which emits the label's row; other buttons and keys go on
 * to QLabel. The first label constructed installs one factory with Qt's accessibility for the
 * whole process, and that factory wraps each RailLabel in an interface that reports a checkable
 * button, checked while charted() is true, whose press action also ends in click().
 */
#include "admin/ui/RailLabel.h"

#include "widgets/QuietUpdates.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>

namespace zax::admin {

namespace {

class RailLabelAccessible : public QAccessibleWidget {
public:
    explicit RailLabelAccessible(RailLabel* label) : QAccessibleWidget(label, QAccessible::Button) {}

    RailLabel* label() const { return static_cast<RailLabel*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return label()->text().trimmed();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        // Checked mirrors m_charted, which changes only when something calls setCharted.
        s.checked = label()->charted();
        return s;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& name) override
    {
        // The press action takes the same path as a mouse click, so assistive technology charts
        // the rail exactly as a user would.
        if (name == pressAction())
            label()->click();
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* railLabelFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(RailLabel::staticMetaObject.className()))
        return new RailLabelAccessible(static_cast<RailLabel*>(object));
    // Any other class gets null, so Qt goes on to its other factories and its built-in interfaces.
    return nullptr;
}

void installFactory()
{
    // The static local runs the installation once, however many labels are built.
    static const bool installed = [] {
        QAccessible::installFactory(&railLabelFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

RailLabel::RailLabel(int row, QWidget* parent) : QLabel(parent), m_row(row)
{
    installFactory();
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void RailLabel::setReading(const QString& text)
{
    setText(text);
    // An empty or all-space reading clears the description instead of announcing a bare " V".
    widgets::describeWhenShown(this, text.trimmed().isEmpty() ? QString() : tr("%1 V").arg(text.trimmed()));
}

void RailLabel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        click();
        return;
    }
    QLabel::mousePressEvent(e);
}

void RailLabel::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QLabel::keyPressEvent(e);
}

} // namespace zax::admin
