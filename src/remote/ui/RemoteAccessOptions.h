#pragma once
// What ZAX.ini's remote section means to the server: where it listens and on which ports. The
// rest (where the token is kept, how long a write waits for the device) comes from `base`.

#include "platform/AppSettings.h"
#include "remote/RemoteServer.h"

namespace zax::remote {

static_assert(platform::kDefaultRemoteHttpPort == kDefaultHttpPort, "ZAX.ini's default port is the server's");

ServerOptions serverOptions(const platform::RemoteAccessSettings& settings, ServerOptions base = {});

} // namespace zax::remote
