#pragma once
// The five pages below the header bar, by page code. Each page is a widget of its own; a page
// that grows its own folder replaces one line of PageSet.cpp and nothing else.

#include "app/PageSwitch.h"
#include "app/ShellContext.h"
#include "link/LinkObserver.h"

#include <QWidget>

#include <array>
#include <vector>

namespace zax::app {

class ConnectPage;

struct PageSet {
    std::array<QWidget*, kPageCount> pages{};
    // Pages that show what the link reports.
    std::vector<link::LinkObserver*> observers;
    ConnectPage* connect = nullptr;

    QWidget* page(PageCode code) const { return pages[static_cast<std::size_t>(code)]; }
};

PageSet createPages(ShellContext& context, QWidget* parent);

} // namespace zax::app
