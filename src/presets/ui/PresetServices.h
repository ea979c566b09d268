#pragma once
// What the preset commands need from the window: the model to read, the device actions, the edit
// path, and the dialogs (file choice, a line of text, a question, a message), which tests replace.

#include "link/DeviceActions.h"
#include "link/ParameterEdits.h"
#include "link/Problem.h"
#include "protocol/DeviceModel.h"

#include <QString>

#include <functional>
#include <optional>

namespace zax::presets {

struct PresetServices {
    const DeviceModel& model;
    link::DeviceActions& actions;
    link::ParameterEdits& edits;
    // Tells the user about a problem in the console's words.
    std::function<void(const link::Problem&)> report;
    // A file chosen in a save (`save` true) or open dialog with a filter ("preset|*.preset");
    // empty when cancelled.
    std::function<QString(bool save, const QString& filter)> chooseFile;
    // The rename box for preset `preset` (1 … 8) holding `name`: the name as left, or nothing when
    // cancelled.
    std::function<std::optional<QString>(int preset, const QString& name)> askName;
    // An OK/Cancel question; true for OK.
    std::function<bool(const QString& title, const QString& text)> confirm;
    // Tells the user (and a screen reader) that a command was done; may be empty.
    std::function<void(const QString&)> announce;

    void say(const QString& message) const
    {
        if (announce)
            announce(message);
    }
};

// The first `size` bytes of a file the user chose; a file that cannot be opened or is shorter is
// reported (`tooShort` names the kind of file) and gives nothing. With `tooLong`, a longer file is
// refused as well (`tooLong` says so) and at most size + 1 bytes are read.
std::optional<Bytes> readChosenFile(const PresetServices& services, const QString& path, std::size_t size,
                                    link::ProblemCode tooShort, std::optional<link::ProblemCode> tooLong = std::nullopt);

} // namespace zax::presets
