#pragma once
// The gain-range menus of the strip headers draw their own items: each 34 pixels wide, its caption
// bold cyan and centred both ways, on the headers' dark blue, teal while selected.

class QMenu;
class QWidget;

namespace zax::console {

// An empty gain-range menu with the header look; the page adds the items.
QMenu* makeGainRangeMenu(QWidget* parent);

} // namespace zax::console
