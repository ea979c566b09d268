// The window's side of the remote API: one server on the device the window shows, through the
// same edit path, actions and reports as the pages, so that remote edits are changes of their own
// origin that undo takes back; the header's button opens its settings.

#include "app/TForm1.h"

#include "app/HeaderBar.h"
#include "remote/RemoteServer.h"
#include "remote/ui/RemoteAccessDialog.h"
#include "remote/ui/RemoteAccessOptions.h"

#include <QKeySequence>
#include <QShortcut>

namespace zax::app {

void TForm1::addRemoteAccess()
{
    platform::DeviceContext& device = m_registry.selected();
    m_remote = std::make_unique<remote::RemoteServer>(remote::DeviceBinding{
        device.model(), device.runtime().edits(), device.runtime().actions(), device.events()});
    connect(m_header->remoteAccessButton(), &QPushButton::clicked, this, &TForm1::openRemoteAccess);
    auto* keys = new QShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_R)), this);
    connect(keys, &QShortcut::activated, this, &TForm1::openRemoteAccess);
}

void TForm1::startRemoteAccess()
{
    const platform::RemoteAccessSettings settings = m_settings.remoteAccess();
    if (!settings.enabled || m_remote->running())
        return;
    // ZAX.ini keeps the user's wish; a port taken today is said, and the dialog says it again.
    if (!m_remote->start(remote::serverOptions(settings)))
        announce(tr("远程访问未能开启：%1").arg(m_remote->problem()));
}

void TForm1::openRemoteAccess()
{
    if (!m_remoteDialog)
        m_remoteDialog = new remote::RemoteAccessDialog(*m_remote, m_settings, this);
    m_remoteDialog->show();
    m_remoteDialog->raise();
    m_remoteDialog->activateWindow();
}

} // namespace zax::app
