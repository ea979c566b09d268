#pragma once
// Which page a press on a header page button shows. The buttons carry the page code as their tag;
// the right mouse button adds 4, which only the console button uses (the diagnostics page, and
// only on a developer machine).

#include <optional>
#include <string_view>

namespace zax::console {

// The fleet page has no header button: the device list page opens it.
enum class PageCode { Console = 0, Monitor = 1, System = 2, Devices = 3, Diagnostics = 4, Fleet = 5 };
inline constexpr int kPageCount = 6;

struct PageSwitchInput {
    int tag = 0;
    bool rightButton = false;
    bool developerMode = false;
    bool systemNeedsPassword = false; // the configuration's password field reads "need password"
    bool eventLogEmpty = true;
    bool socketActive = false;
    bool eventLogReading = false; // a reading is on its way: its pages will fill the list
};

struct PageSwitchAction {
    std::optional<PageCode> show;  // page to show and bring to the front
    bool runLogin = false;         // the system page waits for the administrator login
    bool readEventLog = false;     // the diagnostics page opens with an empty log on a link, none on its way
    bool hideDiagnostics = false;

    bool operator==(const PageSwitchAction&) const = default;
};

PageSwitchAction pageSwitch(const PageSwitchInput& in);

// A page by the name the command line uses ("console", "monitor", "system", "devices",
// "diagnostics", "fleet").
std::optional<PageCode> pageByName(std::string_view name);

} // namespace zax::console
