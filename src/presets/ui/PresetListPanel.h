#pragma once
// The preset list of the system page: the eight presets with a tick for each one the device
// offers, the right-click (or menu-key) menu that saves the clicked preset to a file, loads one
// into it, stores the live settings in it, recalls or renames it, Enter to recall the selected
// preset, and the button that clears every preset. Ticks follow the device's configuration; a tick the user
// changes goes to the device, and the last available preset cannot be unticked.

#include "link/EventHub.h"
#include "presets/ui/PresetList.h"
#include "presets/ui/PresetServices.h"

#include <QWidget>

class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

namespace zax::presets {

class PresetCommandsUi;

class PresetListPanel : public QWidget, public link::ImageEvents {
    Q_OBJECT

public:
    PresetListPanel(PresetServices services, PresetCommandsUi& commands, link::EventHub& events,
                    QWidget* parent = nullptr);

    PresetList* list() const { return m_list; }
    QPushButton* clearButton() const { return m_clear; }
    QMenu* fileMenu() const { return m_fileMenu; }

    // Names and ticks from the configuration, sending nothing.
    void refresh();
    // The menu for item `row` (0 … 7) at global position `at`, with its captions for that item:
    // save to a file and load from one first, then store, recall and rename; `exec` false only
    // prepares it (for tests).
    void openFileMenu(int row, const QPoint& at, bool exec = true);

    void configurationReceived() override { refresh(); }
    void availablePresetsChanged() override { refresh(); }
    void liveImageReplaced() override { refresh(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QString unnamedPreset(int preset);
    void ticksChanged();
    void act(PresetListAction action, int preset);

    PresetServices m_services;
    PresetCommandsUi& m_commands;
    PresetList* m_list = nullptr;
    QPushButton* m_clear = nullptr;
    QMenu* m_fileMenu = nullptr;
    QAction* m_save = nullptr;
    QAction* m_load = nullptr;
    QAction* m_store = nullptr;
    QAction* m_recall = nullptr;
    QAction* m_rename = nullptr;
    bool m_refreshing = false;
};

} // namespace zax::presets
