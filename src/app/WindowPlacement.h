#pragma once
// Where the main window opens: where it was when it last closed, if that place is still on a
// screen (a monitor unplugged since, a smaller desktop); otherwise at its natural size, made to
// fit the screen.

#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

namespace zax::app {

// The natural size: the whole row of strips at its widest, as the window always opened.
inline constexpr QSize kNaturalWindowSize{1664, 778};
// The smallest window: a 1,280 × 720 screen.
inline constexpr QSize kMinimumWindowSize{1280, 720};

// The kept geometry (inside of the window, without its frame) if its top band, where the title
// bar is grabbed, lies on one of `screens` (their available areas) for at least 100 pixels; the
// size grows to `minimum` where it is smaller. Nothing for an empty rectangle or one off every
// screen.
std::optional<QRect> restorableGeometry(const QRect& kept, const QList<QRect>& screens, QSize minimum);

// The natural size, shrunk to the available area of the screen, never below `minimum`; on a
// screen smaller than `minimum` (or none) the natural size.
QSize openingSize(const QRect& available, QSize natural, QSize minimum);

} // namespace zax::app
