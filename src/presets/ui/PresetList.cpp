/*
 * Gives PresetList its own accessibility tree: the first list built installs a factory answering
 * with PresetListAccessible, which makes one PresetItemAccessible per row on demand. Each item
 * reports its row's text, tick and state and offers the five preset actions plus the tick toggle;
 * carrying out a preset action selects the row and calls the list's act callback with the preset
 * number. actionName, actionCaption and actionKeys supply the fixed names, translated captions and
 * key hints.
 */
#include "presets/ui/PresetList.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QPointer>

#include <array>
#include <vector>

namespace zax::presets {

namespace {

// The order of an item's action names; the toggle comes after these.
constexpr std::array kActions{PresetListAction::Recall, PresetListAction::Store, PresetListAction::Rename,
                              PresetListAction::SaveToFile, PresetListAction::LoadFromFile};

// One preset of the list as a client sees it: a checkable list item (ticked when the device
// offers the preset) with the preset's actions and the tick's toggle.
class PresetItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // An item is bound to a row, not to a QListWidgetItem, so it follows whatever item sits in
    // that row.
    PresetItemAccessible(PresetList* list, int row) : m_list(list), m_row(row) {}

    // The QPointer turns null when the list is destroyed, which makes item() null and the
    // interface invalid.
    QListWidgetItem* item() const { return m_list ? m_list->item(m_row) : nullptr; }

    bool isValid() const override { return item() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        QListWidgetItem* i = item();
        if (!i)
            return {};
        switch (t) {
        case QAccessible::Name: {
            const QString spoken = i->data(Qt::AccessibleTextRole).toString();
            // A spoken text set on the item wins over the shown text.
            return spoken.isEmpty() ? i->text() : spoken;
        }
        case QAccessible::Description:
            // The description follows the tick: checked means the device offers the preset.
            return i->checkState() == Qt::Checked ? PresetList::tr("设备提供此 Preset")
                                                  : PresetList::tr("设备不提供此 Preset");
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        QListWidgetItem* i = item();
        if (!i)
            return {};
        const QRect r = m_list->visualItemRect(i);
        // visualItemRect is in viewport coordinates; the interface reports screen coordinates.
        return QRect(m_list->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        QListWidgetItem* i = item();
        if (!i) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.selected = i->isSelected();
        s.focusable = true;
        s.focused = m_list->hasFocus() && m_list->currentRow() == m_row;
        s.checkable = true;
        s.checked = i->checkState() == Qt::Checked;
        // Visibility follows the whole list; a row scrolled out of view still counts as visible.
        s.invisible = !m_list->isVisible();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        for (const PresetListAction a : kActions)
            names << PresetList::actionName(a);
        names << toggleAction();
        return names;
    }

    void doAction(const QString& name) override
    {
        QListWidgetItem* i = item();
        // A missing row or a disabled list ignores every action.
        if (!i || !m_list->isEnabled())
            return;
        // A client acts on the item it names: that item becomes the selected one, as under the mouse.
        m_list->setCurrentRow(m_row);
        if (name == toggleAction()) {
            // The toggle only flips the tick; act is not called.
            i->setCheckState(i->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return;
        }
        for (const PresetListAction a : kActions) {
            if (name == PresetList::actionName(a) && m_list->act) {
                // Rows count from 0 and presets from 1: row 2 acts on preset 3. Without an act
                // callback, or for an unknown name, nothing happens beyond the row change.
                m_list->act(a, m_row + 1);
                return;
            }
        }
    }

    QString localizedActionName(const QString& name) const override
    {
        for (const PresetListAction a : kActions) {
            if (name == PresetList::actionName(a))
                return PresetList::actionCaption(a);
        }
        // The toggle and unknown names get the base class's localized name.
        return QAccessibleActionInterface::localizedActionName(name);
    }

    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name == toggleAction())
            return {QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText)};
        for (const PresetListAction a : kActions) {
            if (name == PresetList::actionName(a)) {
                const QString keys = PresetList::actionKeys(a, m_row + 1);
                // An empty key text becomes no binding rather than an empty one.
                return keys.isEmpty() ? QStringList{} : QStringList{keys};
            }
        }
        return {};
    }

private:
    QPointer<PresetList> m_list;
    int m_row;
};

// The list with its eight items; the items are made once and live as long as the list's interface.
class PresetListAccessible : public QAccessibleWidget {
public:
    explicit PresetListAccessible(PresetList* list) : QAccessibleWidget(list, QAccessible::List) {}
    ~PresetListAccessible() override
    {
        // child() registers each item with QAccessible; deleting these ids here ends the items
        // together with the list's interface.
        for (const QAccessible::Id id : m_ids)
            QAccessible::deleteAccessibleInterface(id);
    }

    PresetList* list() const { return static_cast<PresetList*>(widget()); }

    int childCount() const override { return list()->count(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= list()->count())
            return nullptr;
        // Items are made on demand for every row up to the one asked for, so m_ids[i] always
        // belongs to row i: a first call for row 5 registers rows 0 … 5.
        while (static_cast<int>(m_ids.size()) <= index) {
            auto* item = new PresetItemAccessible(list(), static_cast<int>(m_ids.size()));
            m_ids.push_back(QAccessible::registerAccessibleInterface(item));
        }
        return QAccessible::accessibleInterface(m_ids[static_cast<std::size_t>(index)]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (std::size_t i = 0; i < m_ids.size(); ++i) {
            if (QAccessible::accessibleInterface(m_ids[i]) == child)
                return static_cast<int>(i);
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = list()->viewport()->mapFromGlobal(QPoint(x, y));
        if (QListWidgetItem* i = list()->itemAt(local))
            return child(list()->row(i));
        return nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        return list()->hasFocus() && list()->currentRow() >= 0 ? child(list()->currentRow()) : nullptr;
    }

private:
    mutable std::vector<QAccessible::Id> m_ids;
};

QAccessibleInterface* presetListFactory(const QString& className, QObject* object)
{
    // Any other class name gets null, leaving the object to other factories.
    if (className == QLatin1String(PresetList::staticMetaObject.className()))
        return new PresetListAccessible(static_cast<PresetList*>(object));
    return nullptr;
}

} // namespace

PresetList::PresetList(QWidget* parent) : QListWidget(parent)
{
    // The function-local static runs the installation once, when the first PresetList is built,
    // however many lists follow.
    static const bool installed = [] {
        QAccessible::installFactory(&presetListFactory);
        return true;
    }();
    (void)installed;
    // StrongFocus lets the list take the focus both by tab and by click.
    setFocusPolicy(Qt::StrongFocus);
    // The keyboard's place must show: a frame around the list while it has the focus, and the
    // current item outlined.
    setStyleSheet(QStringLiteral("QListWidget#clbAvaliablePreset:focus { border: 2px solid #36E0F0; }"
                                 "QListWidget#clbAvaliablePreset::item:focus { border: 1px dotted #36E0F0; }"));
}

int PresetList::actingRow() const
{
    // The first selected item wins; with nothing selected the current row is used, -1 when there
    // is none.
    const QList<QListWidgetItem*> selected = selectedItems();
    if (!selected.isEmpty())
        return row(selected.front());
    return currentRow();
}

// Fixed, untranslated names: doAction, localizedActionName and keyBindingsForAction match on them,
// so changing one changes what a client must send.
QString PresetList::actionName(PresetListAction action)
{
    switch (action) {
    case PresetListAction::Recall:
        return QStringLiteral("Recall");
    case PresetListAction::Store:
        return QStringLiteral("Store");
    case PresetListAction::Rename:
        return QStringLiteral("Rename");
    case PresetListAction::SaveToFile:
        return QStringLiteral("Save to file");
    case PresetListAction::LoadFromFile:
        return QStringLiteral("Load from file");
    }
    return {};
}

// Translated captions a client shows in place of the names above.
QString PresetList::actionCaption(PresetListAction action)
{
    switch (action) {
    case PresetListAction::Recall:
        return tr("调用");
    case PresetListAction::Store:
        return tr("存储");
    case PresetListAction::Rename:
        return tr("重命名");
    case PresetListAction::SaveToFile:
        return tr("保存到文件");
    case PresetListAction::LoadFromFile:
        return tr("从文件载入");
    }
    return {};
}

QString PresetList::actionKeys(PresetListAction action, int preset)
{
    // Preset 3 gives Qt::Key_F1 + 2, that is F3.
    const auto f = static_cast<Qt::Key>(Qt::Key_F1 + preset - 1);
    switch (action) {
    case PresetListAction::Recall:
        // Recall lists two keys, Return and Shift with the preset's function key, joined by ", "
        // in the platform's own notation.
        return QKeySequence(Qt::Key_Return).toString(QKeySequence::NativeText) + ", "
            + QKeySequence(QKeyCombination(Qt::ShiftModifier, f)).toString(QKeySequence::NativeText);
    case PresetListAction::Store:
        // Ctrl with the preset's function key, the same keys presetShortcuts gives store-as for
        // that preset.
        return QKeySequence(QKeyCombination(Qt::ControlModifier, f)).toString(QKeySequence::NativeText);
    case PresetListAction::Rename:
    case PresetListAction::SaveToFile:
    case PresetListAction::LoadFromFile:
        // The three other actions all name the Menu key.
        return QKeySequence(Qt::Key_Menu).toString(QKeySequence::NativeText);
    }
    return {};
}

} // namespace zax::presets
