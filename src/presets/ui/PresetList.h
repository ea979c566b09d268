#pragma once
// The list of the eight presets on the system page. Besides the tick of each preset the device
// offers, each item offers what the keyboard and the menu do with a preset, as actions an
// assistive client can list and invoke: recall, store, rename, save to a file, load from a file.

#include <QListWidget>

#include <functional>

namespace zax::presets {

enum class PresetListAction { Recall, Store, Rename, SaveToFile, LoadFromFile };

class PresetList : public QListWidget {
    Q_OBJECT

public:
    explicit PresetList(QWidget* parent = nullptr);

    // Carries out `action` on preset `preset` (1 … 8); set by the panel.
    std::function<void(PresetListAction action, int preset)> act;

    // The row the commands act on: the selected one (what a client or a screen-reader user picks),
    // else the current one; -1 when there is none.
    int actingRow() const;

    // The names of the actions, as a client lists and invokes them (not translated, like Qt's own).
    static QString actionName(PresetListAction action);
    // The action as a screen reader names it to the user.
    static QString actionCaption(PresetListAction action);
    // The keys that do the same from the keyboard, for preset `preset`.
    static QString actionKeys(PresetListAction action, int preset);
};

} // namespace zax::presets
