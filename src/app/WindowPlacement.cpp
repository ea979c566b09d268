#include "app/WindowPlacement.h"

namespace zax::app {

namespace {
constexpr int kTitleBand = 40;
constexpr int kGripWidth = 100;
} // namespace

std::optional<QRect> restorableGeometry(const QRect& kept, const QList<QRect>& screens, QSize minimum)
{
    if (!kept.isValid())
        return std::nullopt;
    const QRect placed(kept.topLeft(), kept.size().expandedTo(minimum));
    const QRect band(placed.x(), placed.y(), placed.width(), kTitleBand);
    for (const QRect& screen : screens) {
        const QRect onScreen = band.intersected(screen);
        if (onScreen.width() >= kGripWidth && onScreen.height() == kTitleBand)
            return placed;
    }
    return std::nullopt;
}

QSize openingSize(const QRect& available, QSize natural, QSize minimum)
{
    // A screen smaller than the smallest window cannot hold it whatever its size; the whole row
    // of strips is then the more useful of the two.
    if (!available.isValid() || available.width() < minimum.width() || available.height() < minimum.height())
        return natural.expandedTo(minimum);
    return natural.boundedTo(available.size()).expandedTo(minimum);
}

} // namespace zax::app
