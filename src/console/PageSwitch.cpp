/*
 * Decides from a header button press which page to show, whether to ask for the login or read the
 * event log, and whether the diagnostics page goes away; pageByName looks a page up by its exact
 * name.
 */
#include "console/PageSwitch.h"

#include <utility>

namespace zax::console {

PageSwitchAction pageSwitch(const PageSwitchInput& in)
{
    // Console tag 0 plus 4 is the diagnostics code; right clicks elsewhere give 5 to 7 and fall to
    // default.
    const int code = in.tag + (in.rightButton ? 4 : 0);
    PageSwitchAction a;
    switch (code) {
    case 0:
    case 1:
    case 3:
        a.show = static_cast<PageCode>(code);
        break;
    case 2:
        if (in.systemNeedsPassword)
            a.runLogin = true;
        else
            a.show = PageCode::System;
        break;
    // Without developer mode this press changes nothing, not even the diagnostics page.
    case 4:
        if (in.developerMode) {
            a.show = PageCode::Diagnostics;
            a.readEventLog = in.eventLogEmpty && in.socketActive && !in.eventLogReading;
        }
        break;
    default:
        break; // right clicks on the other buttons
    }
    // Every press except the one that opens it takes the diagnostics page away.
    a.hideDiagnostics = code != 4;
    return a;
}

std::optional<PageCode> pageByName(std::string_view name)
{
    static constexpr std::pair<std::string_view, PageCode> names[] = {
        {"console", PageCode::Console}, {"monitor", PageCode::Monitor},         {"system", PageCode::System},
        {"devices", PageCode::Devices}, {"diagnostics", PageCode::Diagnostics}, {"fleet", PageCode::Fleet}};
    for (const auto& [n, code] : names) {
        if (name == n)
            return code;
    }
    return std::nullopt;
}

} // namespace zax::console
