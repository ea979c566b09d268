#pragma once
// Conversion between the user's Unicode text and the device's GB2312 bytes. Bytes that are not
// valid GB2312 become U+FFFD; characters that GB2312 cannot hold are replaced by the converter.

#include <QString>
#include <string>

namespace zax::platform {

std::string toDevice(const QString& text);
QString fromDevice(std::string_view bytes);

} // namespace zax::platform
