/*
 * Builds the diagnostics page: a tinted plate, inset by 24 pixels, holding the shared debug log
 * widget from the services, or left empty when none is given.
 */
#include "app/pages/MistPage.h"

#include "app/DebugLogPanel.h"

#include <QVBoxLayout>

namespace zax::app {

using namespace zax::widgets;

MistPage::MistPage(PageServices& services, QWidget* parent) : BackdropPage("pnlMist", parent)
{
    auto* plate = new TintPlate("pnlDebugLog", this);
    auto* plateLayout = new QVBoxLayout(plate);
    plateLayout->setContentsMargins(12, 12, 12, 12);
    if (services.debugLog)
        plateLayout->addWidget(services.debugLog);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(plate);
}

} // namespace zax::app
