#include "remote/ui/RemoteAccessOptions.h"

#include <algorithm>

namespace zax::remote {

ServerOptions serverOptions(const platform::RemoteAccessSettings& settings, ServerOptions base)
{
    // Every address, IPv4 and IPv6, for the network; the server then asks for the token.
    base.address = settings.network ? QHostAddress(QHostAddress::Any) : QHostAddress(QHostAddress::LocalHost);
    base.port = static_cast<quint16>(std::clamp(settings.httpPort, 0, 65535));
    base.oscPort = static_cast<quint16>(std::clamp(settings.oscPort, 0, 65535));
    return base;
}

} // namespace zax::remote
