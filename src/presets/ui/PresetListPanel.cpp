/*
 * Builds the system page's preset panel: eight checkable rows, a clear-all button and one context
 * menu whose five actions are re-captioned for the row they act on. Every route to a command (menu
 * entries, unmodified Enter, and the accessible actions PresetList forwards through its act hook)
 * ends in act(), which takes a 1-based preset number and calls the matching PresetCommandsUi
 * command. Display state always comes from the model's configuration through refresh(), which hub
 * events, renames and tick edits all call. m_refreshing marks refresh's own item edits so that
 * itemChanged sends only user ticks to the device.
 */
#include "presets/ui/PresetListPanel.h"

#include "platform/TextCodec.h"
#include "presets/PresetCommands.h"
#include "presets/ui/PresetCommandsUi.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace zax::presets {

namespace {
// Rows are created once for 1 … kPresets, and refresh and ticksChanged index item(n - 1) assuming
// exactly this many exist.
constexpr int kPresets = 8;
} // namespace

PresetListPanel::PresetListPanel(PresetServices services, PresetCommandsUi& commands, link::EventHub& events,
                                 QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_commands(commands)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new PresetList(this);
    m_list->setObjectName("clbAvaliablePreset");
    m_list->setAccessibleName(tr("可用的 Preset"));
    m_list->setAccessibleDescription(
        tr("勾选的 Preset 由设备提供；回车键调用所选的 Preset，菜单键可将其存储、调用、重命名、保存或载入"));
    // An assistive client that invokes an action on the list takes the same path as the menu and
    // the keyboard.
    m_list->act = [this](PresetListAction action, int preset) { act(action, preset); };
    for (int n = 1; n <= kPresets; ++n) {
        auto* item = new QListWidgetItem(unnamedPreset(n), m_list);
        // No Qt::ItemIsEditable: the user can change only the tick here, and a name changes only
        // through the rename command.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(m_list);
    m_clear = new QPushButton(tr("清除PRESET"), this);
    m_clear->setObjectName("btnClearAllPreset");
    m_clear->setAccessibleName(m_clear->text());
    layout->addWidget(m_clear);

    m_fileMenu = new QMenu(this);
    m_fileMenu->setObjectName("pmPresetSaveLoad");
    m_save = m_fileMenu->addAction(QString());
    m_save->setObjectName("SavePresetAs");
    m_load = m_fileMenu->addAction(QString());
    m_load->setObjectName("LoadPreset");
    m_fileMenu->addSeparator();
    m_store = m_fileMenu->addAction(QString());
    m_store->setObjectName("StorePresetHere");
    m_recall = m_fileMenu->addAction(QString());
    m_recall->setObjectName("RecallPresetHere");
    m_rename = m_fileMenu->addAction(QString());
    m_rename->setObjectName("RenamePresetHere");
    const std::pair<QAction*, PresetListAction> entries[] = {{m_save, PresetListAction::SaveToFile},
                                                             {m_load, PresetListAction::LoadFromFile},
                                                             {m_store, PresetListAction::Store},
                                                             {m_recall, PresetListAction::Recall},
                                                             {m_rename, PresetListAction::Rename}};
    for (const auto& [action, what] : entries) {
        // The row is read when the entry fires, not when it was added; openFileMenu has just made
        // it current, and row 0 becomes preset 1.
        connect(action, &QAction::triggered, this, [this, what = what] {
            if (const int row = m_list->actingRow(); row >= 0)
                act(what, row + 1);
        });
    }

    // itemChanged also fires for the text, tick and data changes refresh makes; without the
    // m_refreshing check every refresh would send the ticks back to the device.
    connect(m_list, &QListWidget::itemChanged, this, [this] {
        if (!m_refreshing)
            ticksChanged();
    });
    connect(&m_commands, &PresetCommandsUi::presetRenamed, this, [this] { refresh(); });
    connect(m_clear, &QPushButton::clicked, &m_commands, &PresetCommandsUi::clearAllPresets);
    // Mouse presses arrive at the viewport, keys and context-menu events at the list itself, so
    // both are filtered.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    events.subscribe(static_cast<link::ImageEvents*>(this));
    // Fills names and ticks from whatever configuration the model already holds, before any hub
    // event arrives.
    refresh();
}

// A preset without a name is listed by its number, as the device's own display shows it.
QString PresetListPanel::unnamedPreset(int preset)
{
    // Preset 3 with an empty name is shown as "PRESET3".
    return tr("PRESET%1").arg(preset);
}

void PresetListPanel::refresh()
{
    m_refreshing = true;
    const GlobalConfig& config = m_services.model.config;
    for (int n = 1; n <= kPresets; ++n) {
        QListWidgetItem* item = m_list->item(n - 1);
        const std::string name = config.presetName(n);
        // An empty device name falls back to the number form, and device text is decoded with
        // platform::fromDevice.
        item->setText(name.empty() ? unnamedPreset(n) : platform::fromDevice(name));
        item->setCheckState(config.availablePreset(n) ? Qt::Checked : Qt::Unchecked);
        // The accessible text always carries the number, so a named preset is still read out with
        // its slot, e.g. "Preset 2：" followed by the name.
        item->setData(Qt::AccessibleTextRole, tr("Preset %1：%2").arg(QString::number(n), item->text()));
    }
    m_refreshing = false;
}

void PresetListPanel::ticksChanged()
{
    // ticks[0] is preset 1; every entry is read from the current check state, including the one
    // just clicked.
    std::array<bool, kPresets> ticks{};
    for (int n = 0; n < kPresets; ++n)
        ticks[static_cast<std::size_t>(n)] = m_list->item(n)->checkState() == Qt::Checked;
    // The link refuses to leave no preset available and reports the stored flags again, which
    // puts the tick back.
    (void)m_services.actions.setAvailablePresets(ticks);
    // Redraws from the configuration, so the list shows what the model holds after the call rather
    // than the raw click.
    refresh();
}

void PresetListPanel::act(PresetListAction action, int preset)
{
    switch (action) {
    case PresetListAction::Recall:
        m_commands.recall(preset);
        break;
    case PresetListAction::Store:
        m_commands.storeAs(preset);
        break;
    case PresetListAction::Rename:
        (void)m_commands.renamePreset(preset);
        break;
    case PresetListAction::SaveToFile:
        m_commands.savePresetToFile(preset);
        break;
    case PresetListAction::LoadFromFile:
        m_commands.loadPresetFromFile(preset);
        break;
    }
}

void PresetListPanel::openFileMenu(int row, const QPoint& at, bool exec)
{
    // Rows outside 0 … 7, such as -1, open nothing.
    if (row < 0 || row >= kPresets)
        return;
    // Making the row current lets actingRow, read when an entry fires, return this row.
    m_list->setCurrentRow(row);
    const QString text = m_list->item(row)->text();
    m_save->setText(tr("Save %1 to file...").arg(text));
    m_load->setText(tr("Load %1 from file...").arg(text));
    // Text after the tab is shown by QMenu as the shortcut column; row 2 gives preset 3 with its
    // store keys from PresetList::actionKeys.
    m_store->setText(tr("将当前设置存入 Preset %1").arg(row + 1) + "\t"
                     + PresetList::actionKeys(PresetListAction::Store, row + 1));
    // Recall shows Return in the platform's spelling, matching the Enter handling in eventFilter.
    m_recall->setText(tr("调用 Preset %1").arg(row + 1) + "\t" + QKeySequence(Qt::Key_Return).toString(QKeySequence::NativeText));
    m_rename->setText(tr("重命名 Preset %1…").arg(row + 1));
    // popup does not block; with exec false the captions are set but nothing is shown.
    if (exec)
        m_fileMenu->popup(at);
}

bool PresetListPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::RightButton) {
            // Only a click on an item opens the menu; the clicked item becomes the selected one.
            if (QListWidgetItem* item = m_list->itemAt(e->position().toPoint()))
                openFileMenu(m_list->row(item), e->globalPosition().toPoint());
            // The press is consumed even over empty space, so a right click never reaches the
            // list's own handling.
            return true;
        }
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* e = static_cast<QKeyEvent*>(event);
        const int row = m_list->actingRow();
        // Only an unmodified Return or Enter with an acting row recalls; any other key falls
        // through to the list's normal navigation.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier && row >= 0) {
            act(PresetListAction::Recall, row + 1);
            return true;
        }
    }
    if (watched == m_list && event->type() == QEvent::ContextMenu) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        // Only keyboard-raised menus are handled here, since right presses are already consumed on
        // the viewport; the menu opens at the bottom-left of the acting item, mapped from viewport
        // to global coordinates.
        if (e->reason() == QContextMenuEvent::Keyboard && m_list->actingRow() >= 0) {
            const int row = m_list->actingRow();
            const QRect r = m_list->visualItemRect(m_list->item(row));
            openFileMenu(row, m_list->viewport()->mapToGlobal(r.bottomLeft()));
            return true;
        }
    }
    // Every event not handled above goes on unchanged.
    return QWidget::eventFilter(watched, event);
}

} // namespace zax::presets
