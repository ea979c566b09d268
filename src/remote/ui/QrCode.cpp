#include "remote/ui/QrCode.h"

#include <qrencode.h>

#include <QPainter>

#include <memory>

namespace zax::remote {

QrCode QrCode::encode(const QString& text)
{
    QrCode code;
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return code;
    // Byte mode with case kept: an address and its token travel exactly as written.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> qr(
        QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!qr || qr->width <= 0)
        return code;
    code.m_width = qr->width;
    code.m_dark.resize(static_cast<std::size_t>(qr->width) * static_cast<std::size_t>(qr->width));
    for (std::size_t i = 0; i < code.m_dark.size(); ++i)
        code.m_dark[i] = (qr->data[i] & 1) != 0; // the other bits say what the module is for
    return code;
}

bool QrCode::dark(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_width)
        return false;
    return m_dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
}

QImage qrImage(const QrCode& code, int moduleSize)
{
    if (code.isNull() || moduleSize <= 0)
        return {};
    const int side = (code.width() + 2 * kQrQuietZone) * moduleSize;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = 0; y < code.width(); ++y)
        for (int x = 0; x < code.width(); ++x)
            if (code.dark(x, y))
                p.fillRect((x + kQrQuietZone) * moduleSize, (y + kQrQuietZone) * moduleSize, moduleSize, moduleSize,
                           Qt::black);
    return image;
}

QPixmap qrPixmap(const QrCode& code, int moduleSize, qreal devicePixelRatio)
{
    // Whole device pixels per module keep the edges sharp on a scaled screen.
    const int devicePixels = std::max(1, qRound(moduleSize * devicePixelRatio));
    QPixmap pixmap = QPixmap::fromImage(qrImage(code, devicePixels));
    if (!pixmap.isNull())
        pixmap.setDevicePixelRatio(static_cast<qreal>(devicePixels) / moduleSize);
    return pixmap;
}

} // namespace zax::remote
