#pragma once
// F6 and Ctrl+Shift+F6: the keyboard moves between the window's areas, forward and back, as with
// F6 and Shift+F6 in the desktop's own applications (here Shift+F6 recalls preset 6). The areas are the header, then the page in front; on the console page the page is
// three areas (inputs, master section, outputs) and a fourth while a panel is open over the
// strips. The focus goes to the first control of the next area that has one.

namespace zax::app {

class TForm1;

void installAreaKeys(TForm1& form);
// One press of F6 (forward) or Ctrl+Shift+F6.
void moveToNextArea(TForm1& form, bool forward);

} // namespace zax::app
