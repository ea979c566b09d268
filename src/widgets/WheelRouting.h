#pragma once
// The wheel goes where the keyboard is. Qt gives a wheel turn to the widget under the pointer; in
// this console a turn anywhere in the window steps the focused level edit or band field as its Up
// and Down keys do, so that a value just typed can be nudged without aiming at its field. A
// widget that holds the wheel for a gesture of its own (a dragged equaliser marker) comes first;
// with neither, the widget under the pointer has the turn as usual (a fader, a list).

class QWidget;

namespace zax::widgets {

// A field that takes the wheel as its arrow keys.
class WheelStepped {
public:
    virtual ~WheelStepped() = default;
    // One notch: the Up key (up) or the Down key.
    virtual void wheelStep(bool up) = 0;

protected:
    WheelStepped() = default;
    WheelStepped(const WheelStepped&) = default;
    WheelStepped& operator=(const WheelStepped&) = default;
};

// Routes the wheel turns over `window`'s own widgets (not its pop-ups or dialogs) for as long as
// the window lives.
void routeWheelToFocus(QWidget* window);

// Between these two calls every wheel turn over the holder's window goes to the holder.
void grabWheel(QWidget* holder);
void releaseWheel(QWidget* holder);

} // namespace zax::widgets
