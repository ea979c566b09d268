#pragma once
// The preset commands as the console offers them: the keyboard shortcuts and menu captions of
// store, store-as and recall, and the names a typed file name is completed to.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zax {

enum class PresetCommand { Store, StoreAs, Recall };

struct PresetShortcut {
    PresetCommand command;
    int preset;            // 1 … 8; 0 for Store (the current preset)
    std::string keys;      // "Ctrl+S", "Ctrl+F3", "Shift+F3"
    std::string menuText;  // "Store   Ctrl+S", "3    Ctrl+F3"
    std::string name;      // the action's name: "aStore", "s3", "r3"
};

// Store, then store as 1 … 8, then recall 1 … 8.
const std::vector<PresetShortcut>& presetShortcuts();

// A file name as typed in a save dialog: without an extension it gets `extension` (".preset",
// ".zax"); a name that has one keeps it.
std::string withExtension(std::string_view path, std::string_view extension);

} // namespace zax
