// The window's side of the fleet page: the page gets the application's registry, opens a device
// in the console through the window's link, and copies compared fields onto a device through the
// window's edit path, so that the copy is one group the console's undo takes back.

#include "app/TForm1.h"

#include "app/HeaderBar.h"
#include "app/MessageTable.h"
#include "app/pages/ConnectPage.h"
#include "changes/ui/ChangeWords.h"
#include "fleet/ui/FleetPage.h"
#include "platform/TextCodec.h"

#include <QStackedWidget>

namespace zax::app {

void TForm1::addFleetPage()
{
    fleet::FleetPageServices services{
        m_registry,
        [this](const std::string& mac) { openFromFleet(mac); },
        [](const link::Problem& p) { return MessageTable::text(p); },
        [](std::string_view key) { return changes::ChangeWords::key(key); },
        [](changes::KeyChannel c) { return changes::ChangeWords::channel(c); },
        [this](const std::string& mac, std::vector<FieldDifference> fields) { copyOntoDevice(mac, std::move(fields)); },
        [this](const QString& text) { tell(text); },
        [this](const QString& text) { announce(text); },
    };
    m_pages.fleet = new fleet::FleetPage(std::move(services), m_pageHost);
    m_pages.pages[static_cast<std::size_t>(PageCode::Fleet)] = m_pages.fleet;
    m_pages.connect->openFleet = [this] { openPage(PageCode::Fleet); };
}

void TForm1::openFromFleet(const std::string& mac)
{
    const link::DeviceData* row = m_registry.device(mac);
    if (!row)
        return;
    const auto& open = m_runtime->actions().connectedDevice();
    if (!(open && open->mac == mac && m_runtime->actions().status().socketActive)) {
        const link::Outcome linked = m_runtime->actions().connect(*row);
        if (!linked) {
            m_services->report(linked.problem());
            return;
        }
    }
    openPage(PageCode::Console);
}

void TForm1::copyOntoDevice(const std::string& mac, std::vector<FieldDifference> fields)
{
    const link::DeviceData* row = m_registry.device(mac);
    if (!row || fields.empty())
        return;
    m_pendingCopy = PendingCopy{mac, std::move(fields)};
    const auto& open = m_runtime->actions().connectedDevice();
    const link::LinkStatus status = m_runtime->actions().status();
    if (open && open->mac == mac && status.linked && !status.presetReadPending) {
        applyPendingCopy();
        return;
    }
    // The device is linked in the window first; the copy follows once its state is read.
    const link::Outcome linked = m_runtime->actions().connect(*row);
    if (!linked) {
        m_pendingCopy.reset();
        m_services->report(linked.problem());
        return;
    }
    announce(tr("正在连接 %1，连接后复制").arg(platform::fromDevice(row->name)));
}

void TForm1::synchronisationComplete()
{
    applyPendingCopy();
}

void TForm1::linkUp()
{
    applyPendingCopy();
}

void TForm1::applyPendingCopy()
{
    if (!m_pendingCopy)
        return;
    // The link sends once the device's state is read and it answers the keep-alives.
    const auto& open = m_runtime->actions().connectedDevice();
    const link::LinkStatus status = m_runtime->actions().status();
    if (!open || open->mac != m_pendingCopy->mac || !status.linked || status.presetReadPending
        || !m_model.configReceived)
        return;
    const PendingCopy copy = std::move(*m_pendingCopy);
    m_pendingCopy.reset();
    int sent = 0;
    {
        const auto group = m_runtime->edits().group(link::Origin::Paste, tr("比较后复制").toStdString());
        for (const FieldDifference& f : copy.fields)
            sent += m_runtime->edits().edit(f.key, f.after).sent() ? 1 : 0;
    }
    announce(tr("已向 %1 复制 %2 项（Ctrl+Z 撤销）").arg(platform::fromDevice(open->name)).arg(sent));
}

} // namespace zax::app
