/*
 * Gives the strip headers' gain-range menus their own look through a shared proxy style. The style
 * narrows every menu item to a fixed width, removes the menu margins and paints the panel, the
 * frame and normal items itself, while separators and other item kinds keep the base style.
 * makeGainRangeMenu hands out an empty menu using that one style.
 */
#include "console/ui/GainRangeMenu.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace zax::console {

namespace {

const QColor kBackground{44, 58, 74};
const QColor kSelected{0, 128, 128};
const QColor kCaption{0, 255, 255};
// Every item is given this width whatever its caption, so the caption font is shrunk to fit it
// instead.
constexpr int kItemWidth = 34;

class GainItemStyle : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        // Only item sizes change; the base style's height for the item is kept.
        if (type == CT_MenuItem)
            s.setWidth(kItemWidth);
        return s;
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_MenuHMargin:
        case PM_MenuVMargin: return 0;
        // A one-pixel panel matches the one-pixel border drawn in drawPrimitive.
        case PM_MenuPanelWidth: return 1;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* p,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelMenu || element == PE_FrameMenu) {
            p->fillRect(option->rect, kBackground);
            if (element == PE_FrameMenu) {
                p->setPen(QColor(15, 20, 25));
                // The rectangle is shrunk by one on the right and bottom because drawRect with a
                // one-pixel pen draws past the rectangle's right and bottom edges.
                p->drawRect(option->rect.adjusted(0, 0, -1, -1));
            }
            return;
        }
        QProxyStyle::drawPrimitive(element, option, p, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* p,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuEmptyArea) {
            p->fillRect(option->rect, kBackground);
            return;
        }
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // Separators and other non-normal items, and anything without menu-item options, are drawn
        // by the base style.
        if (element != CE_MenuItem || !item || item->menuItemType != QStyleOptionMenuItem::Normal) {
            QProxyStyle::drawControl(element, option, p, widget);
            return;
        }
        // A disabled item never takes the selected colour, even while hovered.
        const bool selected = item->state.testFlag(State_Selected) && item->state.testFlag(State_Enabled);
        p->fillRect(item->rect, selected ? kSelected : kBackground);
        // The caption only (an item's shortcut text follows a tab), in one bold font for the whole
        // menu, small enough for its widest caption to fit the narrow items.
        const QString caption = item->text.section(QLatin1Char('\t'), 0, 0);
        QFont font = item->font;
        font.setBold(true);
        // Every visible action's text is measured along with this caption, so all items end up in
        // the same font size.
        QStringList captions{caption};
        if (const auto* menu = qobject_cast<const QMenu*>(widget))
            for (const QAction* a : menu->actions())
                if (a->isVisible())
                    captions << a->text();
        auto widest = [&captions](const QFont& f) {
            int w = 0;
            for (const QString& c : captions)
                w = std::max(w, QFontMetrics(f).horizontalAdvance(c));
            return w;
        };
        // Shrinks in half-point steps until the widest caption fits the item width less two
        // pixels, and never below 5 points; for example, a widest caption of 40 pixels in a
        // 34-pixel item keeps shrinking until it is at most 32.
        while (widest(font) > item->rect.width() - 2 && font.pointSizeF() > 5)
            font.setPointSizeF(font.pointSizeF() - 0.5);
        p->setFont(font);
        p->setPen(kCaption);
        p->drawText(item->rect, Qt::AlignCenter | Qt::TextSingleLine, caption);
    }
};

// One style for every such menu, kept by the application: a widget's style must outlive it.
QStyle* gainItemStyle()
{
    // The QPointer goes back to null if the style is destroyed, so a fresh one is made on the next
    // call instead of handing out a dangling pointer.
    static QPointer<GainItemStyle> style;
    if (!style) {
        style = new GainItemStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

} // namespace

// The parent owns the menu; the style is shared by all such menus and stays owned by the
// application.
QMenu* makeGainRangeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setStyle(gainItemStyle());
    return menu;
}

} // namespace zax::console
