#pragma once
// The words of a strip copy: the pop-up menu's copy item, the question before a paste and the name
// of the paste as one step of the undo history. The rules of the copy itself live in
// console/ChannelCopy.h.

#include "console/StripLayout.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

namespace zax::console {

class ChannelCopyText {
    Q_DECLARE_TR_FUNCTIONS(ChannelCopyText)

public:
    // "Copy Input C", "Copy Output 4", or "Copy" for no strip.
    static QString copyItem(const std::optional<StripRef>& target);
    // The confirmation: "Copy Input C to Output 4".
    static QString pasteQuestion(const StripRef& source, const StripRef& target);
    // The paste as a group of changes, made when the paste starts: the undo history and its
    // buttons show it later, in the language the console runs in.
    static QString pasteGroup(const StripRef& source, const StripRef& target);
};

} // namespace zax::console
