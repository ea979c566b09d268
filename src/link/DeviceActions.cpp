/*
 * Builds the link status a page sees from the channel, the transfer and the reader, and sends the
 * administrative commands: logins, reboot and factory reset once and untracked, the display flash
 * through the echo-tracked queue.
 */
#include "link/DeviceActions.h"

#include "protocol/Commands.h"
#include "protocol/Message.h"

namespace zax::link {

LinkStatus DeviceActions::status() const
{
    const ControlChannel& ch = m_link.channel();
    LinkStatus s;
    s.socketActive = ch.socketActive();
    // The channel's linked flag alone is not enough: a lost link or a closed socket reports not
    // linked even while the flag is still set.
    s.linked = ch.linked() && !ch.lost() && ch.socketActive();
    s.userDisconnected = ch.userDisconnected();
    s.transferBusy = m_link.transfer().busy();
    s.presetReadPending = !m_link.reader().empty();
    s.commandsPending = ch.queue().size();
    s.controlPort = m_link.controlPort();
    return s;
}

void DeviceActions::login(LoginKind kind, const std::string& encodedCredential)
{
    const char* key = kind == LoginKind::Configuration ? "config.admin" : "parameter.admin";
    // A direct send is not kept for an echo, so a login the device never hears is not retried.
    m_link.channel().directSend(keyCommand(key, encodedCredential));
}

void DeviceActions::reboot()
{
    // The irreversible step is published before the command goes out, so the feed records it
    // whether or not the device reacts.
    m_link.changes().publishIrreversible(Irreversible::Reboot);
    m_link.channel().directSend(actionCommand("reboot"));
}

void DeviceActions::factoryReset()
{
    m_link.changes().publishIrreversible(Irreversible::FactoryReset);
    m_link.channel().directSend(actionCommand("init"));
}

void DeviceActions::flashDisplay()
{
    // Unlike reboot, this goes through the queue: it is kept until echoed and resent on silence.
    m_link.channel().queuedSend(actionCommand("flash_oled"));
}

bool DeviceActions::awaitingEcho(std::string_view key) const
{
    // An empty value still yields a full command, so commandKey() extracts the key in the same
    // form the queued commands carry.
    const std::string command = keyCommand(key, "");
    return m_link.channel().awaitingEcho(commandKey(command));
}

} // namespace zax::link
