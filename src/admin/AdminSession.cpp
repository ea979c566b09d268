/*
 * Forgets the stored credential when a different MAC is selected, and recognises the device's
 * password-required marker.
 */
#include "admin/AdminSession.h"

namespace zax::admin {

void AdminSession::deviceSelected(std::string_view mac)
{
    if (mac != m_mac)
        m_credential.clear();
    m_mac = std::string(mac);
}

bool systemPageNeedsLogin(std::string_view passwordField)
{
    return passwordField == kNeedPassword;
}

} // namespace zax::admin
