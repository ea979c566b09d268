#pragma once
// The diagnostics page (`pnlMist`), reachable only on a developer machine. For now it carries the
// application's debug log; the device's debug streams and event log join it here.

#include "app/PageServices.h"
#include "widgets/BackdropPage.h"

namespace zax::app {

using widgets::BackdropPage;
using widgets::TintPlate;

class MistPage : public BackdropPage {
public:
    MistPage(PageServices& services, QWidget* parent);
};

} // namespace zax::app
