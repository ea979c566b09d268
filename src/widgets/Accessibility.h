#pragma once
// Accessible interfaces of the console's own widgets, for assistive technology (AT-SPI on Linux)
// and external test clients: the flat glyph buttons report a button with its checked state and a
// press action, the header lamps whether they are lit.

class QPainter;
class QRect;
class QWidget;

namespace zax::widgets {

// Registers the factory that gives the custom widgets their interfaces. Idempotent: each custom
// widget calls it on construction, so a widget has its interface wherever it is used.
void installAccessibleFactories();

// The mark of the control that has the keyboard focus, drawn by the widgets that paint themselves:
// a bright dotted frame just inside `r`, visible on the dark console and on the light panels alike.
void paintFocusMark(QPainter& p, const QRect& r);

// A label whose text is what it shows (the device's name, a running time, a channel name): a
// client reads its accessible name ("Device name") and, as its value and description, the text.
void exposeLabelText(QWidget* label);

// The first control inside `container` that Tab reaches now (shown, enabled, taking Tab), in the
// order of the tab chain; none when there is none.
QWidget* firstTabStopIn(QWidget* container);

} // namespace zax::widgets
