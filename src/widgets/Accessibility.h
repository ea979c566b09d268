#pragma once
// Accessible interfaces of the console's own widgets, for assistive technology (AT-SPI on Linux)
// and external test clients: the flat glyph buttons report a button with its checked state and a
// press action, the header lamps whether they are lit.

namespace zax::widgets {

// Registers the factory that gives the custom widgets their interfaces. Idempotent: each custom
// widget calls it on construction, so a widget has its interface wherever it is used.
void installAccessibleFactories();

} // namespace zax::widgets
