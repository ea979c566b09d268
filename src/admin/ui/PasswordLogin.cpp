/*
 * Drives the administrator login through AdminSession. credential returns the remembered encoded
 * password or asks the prompt for one, and openSystemPage or a press on the console cover sends it
 * as a configuration or parameter login. loginAnswer closes the loop: an accepted login marks the
 * session and updates the cover, and a refused one queues a click on a hidden button that offers
 * re-entry. refreshCover sets the cover's lock after each accepted answer, configuration, config
 * change, state replacement or restore.
 */
#include "admin/ui/PasswordLogin.h"

#include "admin/ui/CoverMask.h"
#include "admin/ui/SystemTexts.h"
#include "link/DeviceList.h"
#include "platform/TextCodec.h"
#include "protocol/Password.h"

#include <QPushButton>

#include <algorithm>

namespace zax::admin {

// The hidden buttons belong to host; the cover exists only when the services have a console page,
// and a press on it starts a parameter login.
PasswordLogin::PasswordLogin(SystemServices& services, QWidget* host) : m_services(services)
{
    setObjectName("PasswordLogin");
    // Never visible: a refused login presses them once the answer's datagram has been handled,
    // so that the question is not asked from inside the socket's read.
    m_configError = new QPushButton(host);
    m_configError->setObjectName("btnConfigPasswordError");
    m_configError->hide();
    connect(m_configError, &QPushButton::clicked, this, &PasswordLogin::btnConfigPasswordErrorClick);
    m_parameterError = new QPushButton(host);
    m_parameterError->setObjectName("btnParameterPasswordError");
    m_parameterError->hide();
    connect(m_parameterError, &QPushButton::clicked, this, &PasswordLogin::btnParameterPasswordErrorClick);

    if (m_services.consolePage) {
        m_cover = new CoverMask(m_services.consolePage);
        connect(m_cover, &CoverMask::pressed, this, &PasswordLogin::imgMaskMouseDown);
    }
}

std::string PasswordLogin::encode(const QString& entered) const
{
    // Anything past kPasswordMaxChars is cut off before encoding, and an empty entry gives an
    // empty string without calling encodePassword.
    const QString plain = entered.left(kPasswordMaxChars);
    if (plain.isEmpty())
        return {};
    return encodePassword(platform::toDevice(plain), m_services.passwordKey);
}

void PasswordLogin::passwordChanged(const std::string& encoded)
{
    if (!encoded.empty())
        m_session.remember(encoded);
}

std::optional<std::string> PasswordLogin::askNewCredential()
{
    // Without a password prompt, or when it is cancelled, no login is sent.
    if (!m_services.prompts.password)
        return std::nullopt;
    std::optional<QString> entered = m_services.prompts.password();
    if (!entered)
        return std::nullopt;
    std::string encoded = encode(*entered);
    // The clear-text copy is overwritten with zeros as soon as it is encoded; only the encoded
    // form is remembered and returned.
    entered->fill(QChar(0));
    m_session.remember(encoded);
    return encoded;
}

std::optional<std::string> PasswordLogin::credential()
{
    // A credential the session holds is reused without asking again.
    if (m_session.hasCredential())
        return m_session.credential();
    return askNewCredential();
}

void PasswordLogin::openSystemPage()
{
    if (const auto c = credential())
        m_services.actions.login(link::LoginKind::Configuration, *c);
}

void PasswordLogin::imgMaskMouseDown()
{
    if (const auto c = credential())
        m_services.actions.login(link::LoginKind::Parameter, *c);
}

void PasswordLogin::reenter(link::LoginKind kind)
{
    // Re-entry needs a yes/no prompt and a yes; without either, the refused login simply ends.
    if (!m_services.prompts.askYesNo
        || !m_services.prompts.askYesNo(SystemTexts::wrongPasswordTitle(), SystemTexts::wrongPasswordText()))
        return;
    if (const auto c = askNewCredential())
        m_services.actions.login(kind, *c);
}

void PasswordLogin::btnConfigPasswordErrorClick()
{
    reenter(link::LoginKind::Configuration);
}

void PasswordLogin::btnParameterPasswordErrorClick()
{
    reenter(link::LoginKind::Parameter);
}

void PasswordLogin::refreshCover()
{
    if (m_cover)
        m_cover->setLocked(m_session.consoleCovered(m_services.model.config.lockParameter()));
}

void PasswordLogin::connecting(const link::DeviceData& row, std::uint16_t)
{
    m_session.deviceSelected(row.mac);
}

void PasswordLogin::linkClosed()
{
    // The cover comes back with the next refresh of the configuration, if the lock is still on.
    m_session.linkClosed();
}

void PasswordLogin::loginAnswer(link::LoginKind kind, bool accepted)
{
    if (accepted) {
        m_session.accepted();
        refreshCover();
        return;
    }
    QPushButton* b = kind == link::LoginKind::Configuration ? m_configError : m_parameterError;
    // Queued, the click and the dialogs it leads to run after the current event has returned,
    // outside the code that delivered the answer.
    QMetaObject::invokeMethod(b, &QPushButton::click, Qt::QueuedConnection);
}

void PasswordLogin::changesPublished(std::span<const link::Change> changes)
{
    // Any change under a config. key refreshes the cover, since the lock is read from the
    // configuration model.
    if (std::any_of(changes.begin(), changes.end(), [](const link::Change& c) { return c.key.starts_with("config."); }))
        refreshCover();
}

void PasswordLogin::stateReplaced(const link::StateReplaced&)
{
    refreshCover();
}

void PasswordLogin::configurationReceived()
{
    refreshCover();
}

void PasswordLogin::transferFinished(link::TransferKind kind, const link::TransferOutcome&)
{
    if (kind == link::TransferKind::Restore)
        refreshCover();
}

} // namespace zax::admin
