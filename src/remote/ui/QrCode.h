#pragma once
// A text as a QR code: its square of modules, as libqrencode lays them out (byte mode, error
// correction level M, the smallest version that holds the text), and its picture with the quiet
// zone a reader needs around it.

#include <QImage>
#include <QPixmap>
#include <QString>

#include <vector>

namespace zax::remote {

class QrCode {
public:
    // The code of `text` (as UTF-8); a null code when libqrencode cannot hold it (empty, too long).
    static QrCode encode(const QString& text);

    bool isNull() const { return m_width == 0; }
    // Modules on a side (21 for version 1, four more per version).
    int width() const { return m_width; }
    // Whether the module in column x, row y is dark; outside the square nothing is.
    bool dark(int x, int y) const;

private:
    int m_width = 0;
    std::vector<bool> m_dark; // row by row
};

// Modules of white kept around the code, as the standard asks of a reader's surroundings.
inline constexpr int kQrQuietZone = 4;

// Black modules on white, `moduleSize` pixels each, with the quiet zone; a null image for a null code.
QImage qrImage(const QrCode& code, int moduleSize);
QPixmap qrPixmap(const QrCode& code, int moduleSize, qreal devicePixelRatio = 1.0);

} // namespace zax::remote
