/*
 * Holds the fixed preset shortcut list, built once in the order Store, store-as 1…8, recall 1…8,
 * and completes typed file names with an extension, judging only the part after the last '/'.
 */
#include "presets/PresetCommands.h"

namespace zax {

const std::vector<PresetShortcut>& presetShortcuts()
{
    // Built by the lambda on the first call and kept in a function-local static, so every caller
    // shares one vector.
    static const std::vector<PresetShortcut> all = [] {
        std::vector<PresetShortcut> v;
        v.push_back({PresetCommand::Store, 0, "Ctrl+S", "Store   Ctrl+S", "aStore"});
        for (int n = 1; n <= 8; ++n) {
            const std::string f = "F" + std::to_string(n);
            v.push_back({PresetCommand::StoreAs, n, "Ctrl+" + f, std::to_string(n) + "    Ctrl+" + f, "s" + std::to_string(n)});
        }
        for (int n = 1; n <= 8; ++n) {
            const std::string f = "F" + std::to_string(n);
            v.push_back({PresetCommand::Recall, n, "Shift+" + f, std::to_string(n) + "    Shift+" + f, "r" + std::to_string(n)});
        }
        return v;
    }();
    return all;
}

std::string withExtension(std::string_view path, std::string_view extension)
{
    const auto slash = path.find_last_of('/');
    const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = file.find_last_of('.');
    // A dot that starts or ends the name is no extension: "a/b.x" is kept as it is, ".zax" becomes
    // ".zax.zax" and "name." becomes "name.zax".
    if (dot != std::string_view::npos && dot != 0 && dot + 1 < file.size())
        return std::string(path);
    std::string out(path);
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    return out + std::string(extension);
}

} // namespace zax
