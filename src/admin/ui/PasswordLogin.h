#pragma once
// The administrator login of the linked device: the system page opens only after the device has
// accepted the password when it asks for one, and a device that locks its parameters has the
// console covered until it accepts. The password is asked for in a dialog, encoded at once and
// remembered, encoded, for the rest of the run while the same device stays selected; the clear
// text is never kept, logged or shown.

#include "admin/AdminSession.h"
#include "admin/ui/SystemServices.h"
#include "link/LinkEvents.h"

#include <QObject>

#include <optional>

class QPushButton;

namespace zax::admin {

class CoverMask;

class PasswordLogin : public QObject,
                      public link::LinkStateEvents,
                      public link::ImageEvents,
                      public link::TransferEvents,
                      public link::ChangeListener {
    Q_OBJECT

public:
    // `host` carries the two hidden buttons that a refused login presses; the cover goes over
    // the services' console page when there is one.
    PasswordLogin(SystemServices& services, QWidget* host);

    // The system page was picked while the device asks for a password: "config.admin=" with the
    // remembered credential, after the dialog when none is remembered. The page opens on "ok".
    void openSystemPage();
    // `imgMaskMouseDown`: "parameter.admin=" with the credential, asked for when none is kept.
    void imgMaskMouseDown();
    // The re-entry flows after "error", run by the hidden buttons.
    void btnConfigPasswordErrorClick();
    void btnParameterPasswordErrorClick();

    // The cover in front when the lock field is set and the device has not accepted us.
    void refreshCover();

    // The encoded form of a password as entered (at most 12 characters).
    std::string encode(const QString& entered) const;
    // A password the user has just set on the device becomes the credential to log in with.
    void passwordChanged(const std::string& encoded);

    const AdminSession& session() const { return m_session; }
    CoverMask* cover() const { return m_cover; }
    QPushButton* configErrorButton() const { return m_configError; }
    QPushButton* parameterErrorButton() const { return m_parameterError; }

    // --- the link's events ------------------------------------------------------------------
    void connecting(const link::DeviceData& row, std::uint16_t controlPort) override;
    void linkClosed() override;
    void loginAnswer(link::LoginKind kind, bool accepted) override;
    void configurationReceived() override;
    void transferFinished(link::TransferKind kind, const link::TransferOutcome& outcome) override;
    // --- the change feed: the cover follows the parameter lock
    void changesPublished(std::span<const link::Change> changes) override;
    void stateReplaced(const link::StateReplaced& r) override;

private:
    // The remembered credential, or one asked for now; nothing when the dialog was cancelled.
    std::optional<std::string> credential();
    std::optional<std::string> askNewCredential();
    void reenter(link::LoginKind kind);

    SystemServices& m_services;
    AdminSession m_session;
    CoverMask* m_cover = nullptr;
    QPushButton* m_configError = nullptr;
    QPushButton* m_parameterError = nullptr;
};

} // namespace zax::admin
