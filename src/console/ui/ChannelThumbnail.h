#pragma once
// The 40 × 40 curve of a channel's equaliser on its strip, evaluated from the live image: +18 dB
// at the top, −18 dB at the bottom, on a dark disc.

#include "protocol/ParameterImage.h"

#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <vector>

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

    // The image may have changed: a repaint is asked for only when the curve's bytes did.
    void refresh();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void render();

    const ConfigMap& m_image;
    ThumbnailCurves& m_curves;
    ChannelSide m_side;
    int m_channel;
    QPixmap m_picture;
    std::vector<std::uint8_t> m_key; // what the picture was drawn from
    std::vector<std::uint8_t> m_asked; // the bytes of the curve the last repaint was asked for
};

} // namespace zax::console
