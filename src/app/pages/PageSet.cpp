#include "app/pages/PageSet.h"

#include "app/pages/BackdropPage.h"
#include "app/pages/ConnectPage.h"
#include "app/pages/MistPage.h"

namespace zax::app {

PageSet createPages(ShellContext& context, QWidget* parent)
{
    PageSet set;
    // The console strips, the power monitor and the system settings arrive as pages of their own.
    set.pages[static_cast<std::size_t>(PageCode::Console)] = new BackdropPage("pnlOperator", parent);
    set.pages[static_cast<std::size_t>(PageCode::Monitor)] = new BackdropPage("pnlMonitor", parent);
    set.pages[static_cast<std::size_t>(PageCode::System)] = new BackdropPage("pnlSystem", parent);
    auto* connect = new ConnectPage(context, parent);
    set.pages[static_cast<std::size_t>(PageCode::Devices)] = connect;
    set.observers.push_back(connect);
    set.connect = connect;
    set.pages[static_cast<std::size_t>(PageCode::Diagnostics)] = new MistPage(context, parent);
    return set;
}

} // namespace zax::app
