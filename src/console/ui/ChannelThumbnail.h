#pragma once
// The 40 × 40 curve of a channel's equaliser on its strip, evaluated from the live image: +18 dB
// at the top, −18 dB at the bottom, on a dark disc.

#include "protocol/ParameterImage.h"

#include <QWidget>

namespace zax {
class ThumbnailCurves;
}

namespace zax::console {

class ChannelThumbnail : public QWidget {
    Q_OBJECT

public:
    // `curves` is shared by all thumbnails of the page; `image` is the live image.
    ChannelThumbnail(const ConfigMap& image, ThumbnailCurves& curves, ChannelSide side, int channel,
                     QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    const ConfigMap& m_image;
    ThumbnailCurves& m_curves;
    ChannelSide m_side;
    int m_channel;
};

} // namespace zax::console
