#pragma once
// The preset commands of the console: Store (Ctrl+S), Store As 1 … 8 (Ctrl+F1 … F8) and Recall
// 1 … 8 (Shift+F1 … F8) as actions of the whole window and items of the console's pop-up menu;
// renaming the current preset; saving a preset to a file and loading one; clearing all presets.

#include "presets/ui/PresetServices.h"

#include <QObject>

#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace zax::presets {

class PresetCommandsUi : public QObject {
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
    // The input box "修改名称" on the current preset's name; the new name when it changed (the
    // device gets its first 16 characters).
    std::optional<QString> rename(const QString& shownName);
    // Save preset `preset` to a file the user chooses (read from the device first when linked).
    void savePresetToFile(int preset);
    // Load a file the user chooses into preset `preset`.
    void loadPresetFromFile(int preset);
    // After the user's confirmation.
    void clearAllPresets();

signals:
    // A preset's name changed here (the preset list shows names too).
    void presetRenamed(int preset);

private:
    PresetServices m_services;
    QAction* m_store = nullptr;
    QMenu* m_storeAs = nullptr;
    QMenu* m_recall = nullptr;
    std::vector<QAction*> m_actions;
};

} // namespace zax::presets
