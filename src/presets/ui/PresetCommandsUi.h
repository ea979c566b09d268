#pragma once
// The preset commands of the console: Store (Ctrl+S), Store As 1 … 8 (Ctrl+F1 … F8) and Recall
// 1 … 8 (Shift+F1 … F8) as actions of the whole window and items of the console's pop-up menu;
// renaming the current preset; saving a preset to a file and loading one; clearing all presets.

#include "link/LinkEvents.h"
#include "presets/ui/PresetServices.h"

#include <QObject>

#include <optional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace zax::presets {

class PresetCommandsUi : public QObject, public link::ImageEvents {
    Q_OBJECT

public:
    // The actions' shortcuts work anywhere in `window`.
    PresetCommandsUi(PresetServices services, QWidget* window);

    // "Store   Ctrl+S", "Store As" (1 … 8) and "Recall" (1 … 8), for the pop-up menu.
    QAction* storeAction() const { return m_store; }
    QMenu* storeAsMenu() const { return m_storeAs; }
    QMenu* recallMenu() const { return m_recall; }
    const std::vector<QAction*>& actions() const { return m_actions; }

    void store();
    void storeAs(int preset);
    void recall(int preset);
    // The box "修改名称" on the current preset's name; the new name when it changed (the device
    // gets its first 16 bytes).
    std::optional<QString> rename(const QString& shownName);
    // The same for any preset, starting from the name the device keeps for it.
    std::optional<QString> renamePreset(int preset);
    // Save preset `preset` to a file the user chooses (read from the device first when linked).
    void savePresetToFile(int preset);
    // Load a file the user chooses into preset `preset`.
    void loadPresetFromFile(int preset);
    // After the user's confirmation.
    void clearAllPresets();

    // A recall sent to the device ends when the device's preset has been read back.
    void synchronisationComplete() override;

signals:
    // A preset's name changed here, to `typed` as the user left it (the preset list shows the
    // names the device keeps, the console page the current preset's name as typed).
    void presetRenamed(int preset, const QString& typed);

private:
    std::optional<QString> renameAs(int preset, const QString& shownName);

    PresetServices m_services;
    QAction* m_store = nullptr;
    QMenu* m_storeAs = nullptr;
    QMenu* m_recall = nullptr;
    std::vector<QAction*> m_actions;
    // A recall the device is still carrying out.
    std::optional<int> m_recalling;
};

} // namespace zax::presets
