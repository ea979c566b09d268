#include "app/AreaKeys.h"

#include "app/HeaderBar.h"
#include "app/TForm1.h"
#include "console/ui/OperatorPage.h"
#include "widgets/Accessibility.h"

#include <QApplication>
#include <QShortcut>

namespace zax::app {

using console::FocusArea;

namespace {

// Off the console page the page in front is one area, which goes by the inputs' place.
QWidget* areaEntry(TForm1& form, FocusArea area)
{
    if (area == FocusArea::Header)
        return widgets::firstTabStopIn(&form.header());
    if (form.frontPage() == PageCode::Console)
        return form.operatorPage().areaEntry(area);
    return area == FocusArea::Inputs ? widgets::firstTabStopIn(form.page(form.frontPage())) : nullptr;
}

std::optional<FocusArea> areaOf(TForm1& form, const QWidget* focused)
{
    if (!focused)
        return std::nullopt;
    if (form.header().isAncestorOf(focused))
        return FocusArea::Header;
    if (form.frontPage() == PageCode::Console)
        return form.operatorPage().areaOf(focused);
    if (form.page(form.frontPage())->isAncestorOf(focused))
        return FocusArea::Inputs;
    return std::nullopt;
}

} // namespace

void moveToNextArea(TForm1& form, bool forward)
{
    const bool consolePage = form.frontPage() == PageCode::Console;
    const auto areas = console::focusAreas(consolePage, consolePage && form.operatorPage().panelOpen());
    FocusArea area = console::nextFocusArea(areas, areaOf(form, QApplication::focusWidget()), forward);
    // An area without a control the keyboard reaches now is passed over; one round at most.
    for (std::size_t i = 0; i < areas.size(); ++i) {
        if (QWidget* target = areaEntry(form, area)) {
            target->setFocus(Qt::TabFocusReason);
            return;
        }
        area = console::nextFocusArea(areas, area, forward);
    }
}

void installAreaKeys(TForm1& form)
{
    auto* next = new QShortcut(QKeySequence(Qt::Key_F6), &form);
    QObject::connect(next, &QShortcut::activated, &form, [&form] { moveToNextArea(form, true); });
    // Shift+F6 recalls preset 6 and Ctrl+F6 stores it, as Shift and Ctrl with F1 … F8 do: the way
    // back takes both modifiers.
    auto* previous = new QShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F6)), &form);
    QObject::connect(previous, &QShortcut::activated, &form, [&form] { moveToNextArea(form, false); });
}

} // namespace zax::app
