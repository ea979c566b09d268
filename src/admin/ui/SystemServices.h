#pragma once
// What the system page needs from the window: a read-only view of the device model, the one edit
// path, the device actions, the link's events, the key that encodes passwords, the console page
// that the parameter lock covers, and the ways to ask and tell the user something. The three
// questions of its own (password, yes/no, MAC) open the real dialogs unless a caller replaces them.

#include "link/DeviceActions.h"
#include "link/EventHub.h"
#include "link/LinkPorts.h"
#include "link/ParameterEdits.h"
#include "protocol/DeviceModel.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace zax::admin {

struct SystemPrompts {
    // The password dialog, emptied before it shows; the text entered, nothing on cancel.
    std::function<std::optional<QString>()> password;
    // A Yes/No question; true for Yes.
    std::function<bool(const QString& title, const QString& text)> askYesNo;
    // The MAC dialog with both halves; the variable half as typed, nothing on cancel.
    std::function<std::optional<QString>(const QString& fixed, const QString& variable)> mac;
};

struct SystemServices {
    const DeviceModel& model;
    link::ParameterEdits& edits;
    link::DeviceActions& actions;
    link::EventHub& events;
    link::DebugLog& log;
    // The rotation key of the password encoding (a setting).
    std::string passwordKey;
    // Shows a text to the user (a message box in the window).
    std::function<void(const QString&)> showMessage;
    // An OK/Cancel warning; true for OK.
    std::function<bool(const QString& title, const QString& text)> confirm;
    // The console page, covered and disabled while the device locks its parameters.
    QWidget* consolePage = nullptr;
    SystemPrompts prompts;
    // The device's LED check is offered to developers only.
    bool developerMode = false;
};

} // namespace zax::admin
