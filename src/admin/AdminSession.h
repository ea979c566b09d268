#pragma once
// The administrator login as the console keeps it for one device: the credential last entered
// (encoded, in memory only, never in a file), and whether the device has accepted it on the
// current link. The device decides; this only remembers what it said.

#include <string>
#include <string_view>

namespace zax::admin {

// What a device whose password is set reports in place of the password.
inline constexpr std::string_view kNeedPassword = "need password";
// Characters of a password as entered; the dialog and the page's edit take no more.
inline constexpr int kPasswordMaxChars = 12;

class AdminSession {
public:
    const std::string& credential() const { return m_credential; }
    bool hasCredential() const { return !m_credential.empty(); }
    void remember(std::string encoded) { m_credential = std::move(encoded); }

    // A connection starts to the device with this MAC address: the credential of another device
    // is forgotten; the same device keeps it and is logged in again silently.
    void deviceSelected(std::string_view mac);

    bool parametersUnlocked() const { return m_unlocked; }
    // The device accepted the credential (either login).
    void accepted() { m_unlocked = true; }
    // The link is closed: the device forgets the login, so does the console.
    void linkClosed() { m_unlocked = false; }

    // Whether the console is covered: the device locks its parameters and has not accepted the
    // credential on this link.
    bool consoleCovered(bool lockField) const { return lockField && !m_unlocked; }

private:
    std::string m_credential;
    std::string m_mac;
    bool m_unlocked = false;
};

// The system page needs the login first while the device's password field says so.
bool systemPageNeedsLogin(std::string_view passwordField);

} // namespace zax::admin
