#include "platform/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace zax::platform {

std::string toDevice(const QString& text)
{
    QStringEncoder enc("GB2312", QStringConverter::Flag::Stateless);
    if (!enc.isValid()) {
        // Without a GB2312 converter only ASCII can be represented faithfully.
        std::string out;
        for (QChar c : text)
            out += c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?';
        return out;
    }
    const QByteArray bytes = enc.encode(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString fromDevice(std::string_view bytes)
{
    QStringDecoder dec("GB2312", QStringConverter::Flag::Stateless);
    const QByteArray in(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (!dec.isValid())
        return QString::fromLatin1(in);
    QString text = dec.decode(in);
    // The converter marks undecodable bytes with SUB (U+001A) or passes stray high bytes through
    // as C1 controls; neither is text a device sends, so both become the replacement character.
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u == 0x1A || (u >= 0x80 && u <= 0x9F))
            c = QChar(0xFFFD);
    }
    return text;
}

} // namespace zax::platform
