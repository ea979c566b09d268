#include "app/PageSwitch.h"

namespace zax::app {

PageSwitchAction pageSwitch(const PageSwitchInput& in)
{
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
    case 4:
        if (in.developerMode) {
            a.show = PageCode::Diagnostics;
            a.readEventLog = in.eventLogEmpty && in.socketActive;
        }
        break;
    default:
        break; // right clicks on the other buttons
    }
    // Every press except the one that opens it takes the diagnostics page away.
    a.hideDiagnostics = code != 4;
    return a;
}

} // namespace zax::app
